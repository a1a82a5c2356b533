#include "files/bank_import.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "doc/console.h"
#include "files/image_rgb.h"
#include "files/bank_tiles.h"
#include "platform/hot_loop.h"
#include "ui/colors.h"

namespace {

constexpr int CELL = 8;
constexpr int CELLS = PAGE_SIZE / CELL;   // a row of cells
constexpr int SLOTS = 16;                 // a bank's colours; slot 0 is the shared colour
constexpr int COLOUR_ROUNDS = 3;          // refits of the colours and the tiles in turn after merging
constexpr int FEATURE = 6;                // a cell's grouping key: its darker and brighter halves
constexpr int GROUP_ROUNDS = 24;          // Lloyd passes of the first grouping
constexpr int REFINE_ROUNDS = 40;         // at most, of moving cells and refitting banks
constexpr int PATIENCE = 1;               // rounds without a gain before the refinement stops
constexpr double MIN_GAIN = 1e-3;         // the least share of the error a round must take off to count
constexpr int FIT_PASSES = 2;             // Lloyd passes of a bank's colours in each round
constexpr int SPLIT_ROUNDS = 4;           // rounds of moving cells between the two halves of a split
constexpr int SPLIT_PASSES = 2;           // Lloyd passes of the two banks in each of those
constexpr int SUMMARY = 16;               // the most colours of a cell the search works with
constexpr int SUMMARY_PASSES = 3;         // Lloyd passes of a cell's colours to those
constexpr int RESPLITS = 3;               // tries at emptying one bank to split the worst-served one
constexpr int DITHER_REACH = 2;           // the farthest two colours mixed, in level steps a component
constexpr double DITHER_COST = 0.25;      // the most a mix may add to a pixel's error, as a share of it

// The console's levels of one component: the 8-bit value each shows, for every 8-bit value the
// nearest of those, and for each shown value its level.
struct Levels {
    int depth, steps;   // bits, and the top level 2^depth - 1
    int nearest[256];
    int level[256];
    explicit Levels(int bits) : depth(bits), steps((1 << bits) - 1) {
        for (int x = 0; x < 256; x++) {
            int t = (x * steps + 127) / 255;
            nearest[x] = shown(t);
            level[x] = -1;
        }
        for (int t = 0; t <= steps; t++) level[shown(t)] = t;
    }
    int shown(int t) const { return (t * 255 + steps / 2) / steps; }
    // The page's 6-bit value of level t: the 5-bit value whose top bits are t and whose low bits
    // repeat it, doubled.
    int page_value(int t) const {
        int v = 0;
        for (int bit = 5 - depth; bit > -depth; bit -= depth) v |= bit >= 0 ? t << bit : t >> -bit;
        return 2 * (v & 31);
    }
};

// A set of colours with the pixels of each, structure of arrays for the distance loops.
struct Colors {
    std::vector<float> r, g, b;
    std::vector<int> n;
    size_t size() const { return n.size(); }
    void add(float cr, float cg, float cb, int count) {
        r.push_back(cr), g.push_back(cg), b.push_back(cb), n.push_back(count);
    }
};

// A bank's colours in 8-bit units, in full precision while they are fitted and on the console's
// levels once snapped; slot 0 is the shared colour.
struct Bank {
    alignas(32) float r[SLOTS];
    alignas(32) float g[SLOTS];
    alignas(32) float b[SLOTS];
};

float distance(float r0, float g0, float b0, float r1, float g1, float b1) {
    return (r0 - r1) * (r0 - r1) + (g0 - g1) * (g0 - g1) + (b0 - b1) * (b0 - b1);
}

// Eight slots at once: the distance loops run on the compiler's vectors of eight floats (two
// halves where the processor has no wider ones). Each lane's sum is worked the same way whatever
// the width, so every processor gives the same page.
typedef float Eight __attribute__((vector_size(32)));
typedef int EightInts __attribute__((vector_size(32)));
constexpr int OCTS = SLOTS / 8;

// The distances from a colour to the 16 slots.
inline __attribute__((always_inline)) void slot_distances(const Bank& bank, float r, float g, float b, Eight* d) {
    const Eight* br = reinterpret_cast<const Eight*>(bank.r);
    const Eight* bg = reinterpret_cast<const Eight*>(bank.g);
    const Eight* bb = reinterpret_cast<const Eight*>(bank.b);
    for (int q = 0; q < OCTS; q++) {
        Eight dr = br[q] - r, dg = bg[q] - g, db = bb[q] - b;
        d[q] = dr * dr + dg * dg + db * db;
    }
}

inline __attribute__((always_inline)) float smallest(const Eight* d) {
    Eight m = d[0] < d[1] ? d[0] : d[1];
    float best = m[0];
    for (int lane = 1; lane < 8; lane++) best = std::min(best, m[lane]);
    return best;
}

// The slot nearest to a colour (ties to the lower slot) and its distance. A distance is never
// negative, so its bits order as an int does: with the slot in its four lowest bits (below a
// 2^-19 share of it, which keeps every whole distance apart) one int minimum finds both.
inline __attribute__((always_inline)) int nearest_slot(const Bank& bank, float r, float g, float b, float* d) {
    Eight all[OCTS];
    slot_distances(bank, r, g, b, all);
    EightInts low = (__builtin_bit_cast(EightInts, all[0]) & ~15) | EightInts{0, 1, 2, 3, 4, 5, 6, 7};
    EightInts high = (__builtin_bit_cast(EightInts, all[1]) & ~15) | EightInts{8, 9, 10, 11, 12, 13, 14, 15};
    EightInts m = low < high ? low : high;
    int best = m[0];
    for (int lane = 1; lane < 8; lane++) best = std::min(best, m[lane]);
    int j = best & 15;
    *d = all[j / 8][j % 8];
    return j;
}

// The picture cut into cells: each cell's distinct colours with their pixels, and where it lies.
struct CellPicture {
    Colors colors;
    std::vector<int> first;   // cell c's colours are [first[c], first[c + 1])
    std::vector<int> where;   // the page cell: row * CELLS + column
    int cells() const { return static_cast<int>(where.size()); }
};

// The sum over a cell's pixels of the squared distance to the nearest colour of the bank.
// Stops as soon as the sum reaches `limit`, returning what it has then.
HOT_LOOP double cell_error(const CellPicture& picture, int cell, const Bank& bank, double limit) {
    double error = 0;
    const Colors& c = picture.colors;
    Eight all[OCTS];
    for (int u = picture.first[cell]; u < picture.first[cell + 1]; u++) {
        slot_distances(bank, c.r[u], c.g[u], c.b[u], all);
        error += double{smallest(all)} * c.n[u];
        if (error >= limit) break;
    }
    return error;
}

// The Lloyd passes of one bank over `points`, slot 0 held at the shared colour. Unless `warm`,
// the slots start from the points farthest from those already chosen (weighted by pixels); a slot
// that no point takes moves to the point served worst. With `snap` the colours are the console's
// levels after each pass; without, they are the pixels' means. `zero`, where given, gains the
// sums of r, g, b and the pixels of the points the first pass gives the shared colour.
HOT_LOOP void bank_fit(const Colors& points, bool warm, int passes, const Levels* snap, Bank* bank, double* zero = nullptr) {
    size_t count = points.size();
    std::vector<double> worst(count);
    auto worst_point = [&]() {
        size_t pick = 0;
        for (size_t p = 1; p < count; p++)
            if (worst[p] > worst[pick]) pick = p;
        return pick;
    };
    if (!warm) {
        for (size_t p = 0; p < count; p++)
            worst[p] = double{distance(points.r[p], points.g[p], points.b[p], bank->r[0], bank->g[0], bank->b[0])} * points.n[p];
        for (int j = 1; j < SLOTS; j++) {
            size_t pick = count ? worst_point() : 0;
            bank->r[j] = count ? points.r[pick] : bank->r[0];
            bank->g[j] = count ? points.g[pick] : bank->g[0];
            bank->b[j] = count ? points.b[pick] : bank->b[0];
            for (size_t p = 0; p < count; p++)
                worst[p] = std::min(worst[p], double{distance(points.r[p], points.g[p], points.b[p], bank->r[j], bank->g[j], bank->b[j])} *
                                                  points.n[p]);
        }
    }
    auto level = [&](float v) { return snap ? static_cast<float>(snap->nearest[std::lround(v)]) : v; };
    for (int pass = 0; pass < passes; pass++) {
        double sum[SLOTS][3] = {}, pixels[SLOTS] = {};
        for (size_t p = 0; p < count; p++) {
            float d;
            int j = nearest_slot(*bank, points.r[p], points.g[p], points.b[p], &d);
            sum[j][0] += double{points.r[p]} * points.n[p];
            sum[j][1] += double{points.g[p]} * points.n[p];
            sum[j][2] += double{points.b[p]} * points.n[p];
            pixels[j] += points.n[p];
            worst[p] = double{d} * points.n[p];
        }
        if (zero && pass == 0)
            for (int a = 0; a < 3; a++) zero[a] += sum[0][a];
        if (zero && pass == 0) zero[3] += pixels[0];
        for (int j = 1; j < SLOTS; j++) {
            if (pixels[j] == 0) {
                if (count == 0) continue;
                size_t pick = worst_point();
                if (worst[pick] == 0) continue;
                bank->r[j] = points.r[pick], bank->g[j] = points.g[pick], bank->b[j] = points.b[pick];
                worst[pick] = 0;
                continue;
            }
            auto mean = [&](int a) { return level(static_cast<float>(sum[j][a] / pixels[j])); };
            bank->r[j] = mean(0), bank->g[j] = mean(1), bank->b[j] = mean(2);
        }
    }
    for (int j = 1; j < SLOTS; j++)   // a point taken over unrounded keeps its rounding
        bank->r[j] = level(bank->r[j]), bank->g[j] = level(bank->g[j]), bank->b[j] = level(bank->b[j]);
}

// The colours of every cell given to `bank`, gathered as the points of its fit.
Colors bank_points(const CellPicture& picture, const std::vector<int>& bank_of, int bank) {
    Colors points;
    const Colors& c = picture.colors;
    for (int cell = 0; cell < picture.cells(); cell++) {
        if (bank_of[cell] != bank) continue;
        for (int u = picture.first[cell]; u < picture.first[cell + 1]; u++) points.add(c.r[u], c.g[u], c.b[u], c.n[u]);
    }
    return points;
}

// 1. The picture's RGB over black, cell by cell: each cell's distinct colours with their pixels.
CellPicture picture_cells(const Image& image, std::vector<uint8_t>* rgb, int w, int h) {
    image_rgb(image, w, h, rgb);
    CellPicture picture;
    for (int cy = 0; cy * CELL < h; cy++)
        for (int cx = 0; cx * CELL < w; cx++) {
            int packed[CELL * CELL], n = 0;
            for (int y = cy * CELL; y < std::min(h, cy * CELL + CELL); y++)
                for (int x = cx * CELL; x < std::min(w, cx * CELL + CELL); x++) {
                    const uint8_t* p = &(*rgb)[(static_cast<size_t>(y) * PAGE_SIZE + x) * 3];
                    packed[n++] = p[0] << 16 | p[1] << 8 | p[2];
                }
            std::sort(packed, packed + n);
            picture.first.push_back(static_cast<int>(picture.colors.size()));
            picture.where.push_back(cy * CELLS + cx);
            for (int i = 0; i < n;) {
                int j = i;
                while (j < n && packed[j] == packed[i]) j++;
                picture.colors.add(packed[i] >> 16, packed[i] >> 8 & 255, packed[i] & 255, j - i);
                i = j;
            }
        }
    picture.first.push_back(static_cast<int>(picture.colors.size()));
    return picture;
}

// 1b. The picture for the search: each cell's colours, where they are more than SUMMARY, clustered
// into SUMMARY (Lloyd's passes over its pixels from the colours farthest from those already
// chosen), each cluster its pixels' mean with their count.
CellPicture cells_summary(const CellPicture& picture) {
    CellPicture out;
    out.where = picture.where;
    const Colors& c = picture.colors;
    for (int cell = 0; cell < picture.cells(); cell++) {
        out.first.push_back(static_cast<int>(out.colors.size()));
        int first = picture.first[cell], count = picture.first[cell + 1] - first;
        if (count <= SUMMARY) {
            for (int u = first; u < first + count; u++) out.colors.add(c.r[u], c.g[u], c.b[u], c.n[u]);
            continue;
        }
        float cr[SUMMARY], cg[SUMMARY], cb[SUMMARY];
        std::vector<float> far(count, HUGE_VALF);
        std::vector<int> of(count, 0);
        int pick = 0;
        for (int m = 0; m < SUMMARY; m++) {
            cr[m] = c.r[first + pick], cg[m] = c.g[first + pick], cb[m] = c.b[first + pick];
            for (int i = 0; i < count; i++) {
                float d = distance(c.r[first + i], c.g[first + i], c.b[first + i], cr[m], cg[m], cb[m]) * c.n[first + i];
                if (d < far[i]) far[i] = d, of[i] = m;
            }
            pick = static_cast<int>(std::max_element(far.begin(), far.end()) - far.begin());
        }
        double sum[SUMMARY][4];
        for (int pass = 0; pass <= SUMMARY_PASSES; pass++) {
            if (pass > 0)
                for (int i = 0; i < count; i++) {
                    float best = HUGE_VALF;
                    for (int m = 0; m < SUMMARY; m++) {
                        float d = distance(c.r[first + i], c.g[first + i], c.b[first + i], cr[m], cg[m], cb[m]);
                        if (d < best) best = d, of[i] = m;
                    }
                }
            std::memset(sum, 0, sizeof sum);
            for (int i = 0; i < count; i++) {
                int u = first + i, m = of[i];
                sum[m][0] += double{c.r[u]} * c.n[u], sum[m][1] += double{c.g[u]} * c.n[u], sum[m][2] += double{c.b[u]} * c.n[u];
                sum[m][3] += c.n[u];
            }
            for (int m = 0; m < SUMMARY; m++)
                if (sum[m][3] > 0)
                    cr[m] = static_cast<float>(sum[m][0] / sum[m][3]), cg[m] = static_cast<float>(sum[m][1] / sum[m][3]),
                    cb[m] = static_cast<float>(sum[m][2] / sum[m][3]);
        }
        for (int m = 0; m < SUMMARY; m++)
            if (sum[m][3] > 0) out.colors.add(cr[m], cg[m], cb[m], static_cast<int>(sum[m][3]));
    }
    out.first.push_back(static_cast<int>(out.colors.size()));
    return out;
}

// 2. The shared colour to start from: the picture's most common colour at the console's levels
// (ties to the lowest).
void shared_start(const CellPicture& picture, const Levels& levels, Bank* shared) {
    int span = levels.steps + 1;
    std::vector<int> pixels(span * span * span, 0);
    const Colors& c = picture.colors;
    auto at = [&](float v) { return levels.level[levels.nearest[static_cast<int>(v)]]; };
    for (size_t u = 0; u < c.size(); u++) pixels[(at(c.r[u]) * span + at(c.g[u])) * span + at(c.b[u])] += c.n[u];
    int best = static_cast<int>(std::max_element(pixels.begin(), pixels.end()) - pixels.begin());
    shared->r[0] = levels.shown(best / span / span), shared->g[0] = levels.shown(best / span % span);
    shared->b[0] = levels.shown(best % span);
}

// 3. The first grouping of cells: Lloyd's k-means over each cell's mean colours of its darker and
// brighter halves, started from the cells farthest from the centres already chosen.
std::vector<int> cells_group(const CellPicture& picture, int groups) {
    int cells = picture.cells();
    const Colors& c = picture.colors;
    std::vector<int> key(static_cast<size_t>(cells) * FEATURE);
    for (int cell = 0; cell < cells; cell++) {
        int first = picture.first[cell], last = picture.first[cell + 1];
        int total = 0;
        std::vector<std::pair<int, int>> by_luma;
        for (int u = first; u < last; u++) by_luma.push_back({2 * c.r[u] + 4 * c.g[u] + c.b[u], u}), total += c.n[u];
        std::sort(by_luma.begin(), by_luma.end());
        double sum[2][3] = {}, pixels[2] = {};
        int seen = 0;
        for (auto [luma, u] : by_luma) {
            int half = 2 * seen + c.n[u] > total ? 1 : 0;   // the pixel in the middle goes up
            sum[half][0] += double{c.r[u]} * c.n[u], sum[half][1] += double{c.g[u]} * c.n[u], sum[half][2] += double{c.b[u]} * c.n[u];
            pixels[half] += c.n[u];
            seen += c.n[u];
        }
        for (int half = 0; half < 2; half++)
            for (int a = 0; a < 3; a++) {
                int from = pixels[half] ? half : 1 - half;
                key[cell * FEATURE + half * 3 + a] = static_cast<int>(sum[from][a] / pixels[from]);
            }
    }
    auto key_distance = [&](int cell, const int* centre) {
        double d = 0;
        for (int f = 0; f < FEATURE; f++) d += static_cast<double>(key[cell * FEATURE + f] - centre[f]) * (key[cell * FEATURE + f] - centre[f]);
        return d;
    };
    std::vector<int> centres(static_cast<size_t>(groups) * FEATURE);
    std::vector<double> far(cells, HUGE_VAL);
    int pick = 0;
    for (int g = 0; g < groups; g++) {
        std::copy_n(&key[pick * FEATURE], FEATURE, &centres[g * FEATURE]);
        for (int cell = 0; cell < cells; cell++) far[cell] = std::min(far[cell], key_distance(cell, &centres[g * FEATURE]));
        pick = static_cast<int>(std::max_element(far.begin(), far.end()) - far.begin());
    }
    std::vector<int> group_of(cells, 0);
    for (int round = 0; round < GROUP_ROUNDS; round++) {
        bool moved = false;
        for (int cell = 0; cell < cells; cell++) {
            int best = 0;
            double best_d = HUGE_VAL;
            for (int g = 0; g < groups; g++) {
                double d = key_distance(cell, &centres[g * FEATURE]);
                if (d < best_d) best_d = d, best = g;
            }
            moved |= best != group_of[cell];
            group_of[cell] = best;
        }
        if (!moved && round > 0) break;
        std::vector<double> sum(static_cast<size_t>(groups) * FEATURE, 0), members(groups, 0);
        for (int cell = 0; cell < cells; cell++) {
            members[group_of[cell]]++;
            for (int f = 0; f < FEATURE; f++) sum[group_of[cell] * FEATURE + f] += key[cell * FEATURE + f];
        }
        for (int g = 0; g < groups; g++)
            if (members[g])
                for (int f = 0; f < FEATURE; f++) centres[g * FEATURE + f] = static_cast<int>(sum[g * FEATURE + f] / members[g]);
    }
    return group_of;
}

// Which cells share each bank, the banks, and the error of the picture they give.
struct Banking {
    std::vector<int> bank_of;
    std::vector<Bank> banks;
    double total;
};

// 3b. One bank split in two: its worst-served cell seeds bank `made`, and the cells of the two
// move to the one that serves them better while both are refitted. `error` is each cell's error
// and is kept up to date.
void bank_split(const CellPicture& picture, int split, int made, Banking* banking, std::vector<double>* error) {
    std::vector<int>& bank_of = banking->bank_of;
    std::vector<Bank>& banks = banking->banks;
    int cells = picture.cells();
    int worst = -1;
    for (int cell = 0; cell < cells; cell++)
        if (bank_of[cell] == split && (worst < 0 || (*error)[cell] > (*error)[worst])) worst = cell;
    if (worst < 0) return;
    bank_of[worst] = made;
    bank_fit(bank_points(picture, bank_of, made), false, SPLIT_PASSES, nullptr, &banks[made]);
    for (int pass = 0; pass < SPLIT_ROUNDS; pass++) {
        for (int cell = 0; cell < cells; cell++) {
            int k = bank_of[cell];
            if (k != split && k != made) continue;
            double a = cell_error(picture, cell, banks[split], HUGE_VAL), b = cell_error(picture, cell, banks[made], HUGE_VAL);
            bank_of[cell] = b < a ? made : split;
            (*error)[cell] = std::min(a, b);
        }
        bank_fit(bank_points(picture, bank_of, split), true, SPLIT_PASSES, nullptr, &banks[split]);
        bank_fit(bank_points(picture, bank_of, made), true, SPLIT_PASSES, nullptr, &banks[made]);
    }
    for (int cell = 0; cell < cells; cell++) {
        int k = bank_of[cell];
        if (k == split || k == made) (*error)[cell] = cell_error(picture, cell, banks[k], HUGE_VAL);
    }
}

// The bank whose cells are reproduced worst, among those of more than one cell; -1 when none is
// or every bank is exact.
int worst_bank(const std::vector<int>& bank_of, const std::vector<double>& error, int banks) {
    std::vector<double> total(banks, 0);
    std::vector<int> members(banks, 0);
    for (size_t cell = 0; cell < bank_of.size(); cell++) total[bank_of[cell]] += error[cell], members[bank_of[cell]]++;
    int split = -1;
    for (int k = 0; k < banks; k++)
        if (members[k] > 1 && (split < 0 || total[k] > total[split])) split = k;
    return split >= 0 && total[split] > 0 ? split : -1;
}

// 3c. Banks by splitting: from one bank of every cell, the bank whose cells are reproduced worst
// is split in two until there are `banks_wanted` of them.
void banks_split(const CellPicture& picture, int banks_wanted, Banking* banking) {
    int cells = picture.cells();
    banking->bank_of.assign(cells, 0);
    bank_fit(bank_points(picture, banking->bank_of, 0), false, SPLIT_PASSES, nullptr, &banking->banks[0]);
    std::vector<double> error(cells);
    for (int cell = 0; cell < cells; cell++) error[cell] = cell_error(picture, cell, banking->banks[0], HUGE_VAL);
    for (int made = 1; made < banks_wanted; made++) {
        int split = worst_bank(banking->bank_of, error, made);
        if (split < 0) break;
        bank_split(picture, split, made, banking, &error);
    }
}

// The shared colour as the mean at the console's levels of the pixels that take it, from their
// sums (r, g, b, pixels); unchanged when none does.
void shared_fit(const double* zero, const Levels& levels, std::vector<Bank>* banks) {
    if (zero[3] == 0) return;
    auto level = [&](int a) { return static_cast<float>(levels.nearest[std::lround(zero[a] / zero[3])]); };
    float r = level(0), g = level(1), b = level(2);
    for (Bank& bank : *banks) bank.r[0] = r, bank.g[0] = g, bank.b[0] = b;
}

// Every cell's error with its bank, and their sum.
double banking_errors(const CellPicture& picture, const Banking& banking, std::vector<double>* error) {
    double total = 0;
    error->resize(picture.cells());
    for (int cell = 0; cell < picture.cells(); cell++)
        total += (*error)[cell] = cell_error(picture, cell, banking.banks[banking.bank_of[cell]], HUGE_VAL);
    return total;
}

// 4. Each round gives every cell the bank that reproduces it best, gives an empty bank the cell
// reproduced worst, and refits the shared colour and the banks (at the levels with `snap`), as
// long as the error falls; the best round is kept.
void refine(const CellPicture& picture, const Levels& levels, const Levels* snap, Banking* banking) {
    int cells = picture.cells();
    int banks_count = static_cast<int>(banking->banks.size());
    std::vector<int>& bank_of = banking->bank_of;
    std::vector<Bank>& banks = banking->banks;
    std::vector<double> error(cells);
    Banking best = {bank_of, banks, HUGE_VAL};
    int stale = 0;
    for (int round = 0; round < REFINE_ROUNDS; round++) {
        for (int cell = 0; cell < cells; cell++) {
            double best_error = cell_error(picture, cell, banks[bank_of[cell]], HUGE_VAL);
            for (int k = 0; k < banks_count; k++) {
                if (k == bank_of[cell]) continue;
                double e = cell_error(picture, cell, banks[k], best_error);
                if (e < best_error) best_error = e, bank_of[cell] = k;
            }
            error[cell] = best_error;
        }
        std::vector<int> members(banks_count, 0);
        for (int k : bank_of) members[k]++;
        for (int k = 0; k < banks_count; k++) {
            if (members[k]) continue;
            int worst = -1;
            for (int cell = 0; cell < cells; cell++)
                if (members[bank_of[cell]] > 1 && error[cell] > 0 && (worst < 0 || error[cell] > error[worst])) worst = cell;
            if (worst < 0) break;
            members[bank_of[worst]]--, members[k]++;
            bank_of[worst] = k;
            bank_fit(bank_points(picture, bank_of, k), false, FIT_PASSES, snap, &banks[k]);
            error[worst] = cell_error(picture, worst, banks[k], HUGE_VAL);
        }
        double total = 0;
        for (double e : error) total += e;
        bool gained = total < best.total * (1 - MIN_GAIN);
        if (total < best.total) best = {bank_of, banks, total};
        if (gained) {
            stale = 0;
        } else if (++stale == PATIENCE) {
            break;
        }
        if (total == 0) break;
        double zero[4] = {};
        for (int k = 0; k < banks_count; k++) bank_fit(bank_points(picture, bank_of, k), true, FIT_PASSES, snap, &banks[k], zero);
        shared_fit(zero, levels, &banks);
    }
    *banking = best;
}

// 5. Moves out of a refinement's rest: the bank whose cells the other banks take over at the least
// cost is emptied into them and the worst-served bank split in two, then refined again; kept when
// the error falls.
void resplit(const CellPicture& picture, const Levels& levels, Banking* banking) {
    int cells = picture.cells();
    int banks_count = static_cast<int>(banking->banks.size());
    if (banks_count < 3) return;
    for (int attempt = 0; attempt < RESPLITS; attempt++) {
        Banking trial = *banking;
        std::vector<double> error;
        banking_errors(picture, trial, &error);
        // The cost of emptying each bank: each of its cells to its next-best bank.
        std::vector<double> cost(banks_count, 0);
        std::vector<int> next(cells, 0);
        for (int cell = 0; cell < cells; cell++) {
            double best = HUGE_VAL;
            for (int k = 0; k < banks_count; k++) {
                if (k == trial.bank_of[cell]) continue;
                double e = cell_error(picture, cell, trial.banks[k], best);
                if (e < best) best = e, next[cell] = k;
            }
            cost[trial.bank_of[cell]] += best - error[cell];
        }
        int emptied = static_cast<int>(std::min_element(cost.begin(), cost.end()) - cost.begin());
        for (int cell = 0; cell < cells; cell++)
            if (trial.bank_of[cell] == emptied) {
                trial.bank_of[cell] = next[cell];
                error[cell] = cell_error(picture, cell, trial.banks[next[cell]], HUGE_VAL);
            }
        int split = worst_bank(trial.bank_of, error, banks_count);
        if (split < 0 || split == emptied) return;
        bank_split(picture, split, emptied, &trial, &error);
        refine(picture, levels, nullptr, &trial);
        if (trial.total >= banking->total) return;
        *banking = trial;
    }
}

// The 8x8 Bayer matrix, 0..63.
constexpr uint8_t BAYER[64] = {0,  32, 8,  40, 2,  34, 10, 42, 48, 16, 56, 24, 50, 18, 58, 26, 12, 44, 4,  36, 14, 46,
                               6,  38, 60, 28, 52, 20, 62, 30, 54, 22, 3,  35, 11, 43, 1,  33, 9,  41, 51, 19, 59, 27,
                               49, 17, 57, 25, 15, 47, 7,  39, 13, 45, 5,  37, 63, 31, 55, 23, 61, 29, 53, 21};

// The slot for one pixel: the nearest colour, or with dithering the one of the pair around the
// pixel (the nearest and the partner on whose segment it lies closest) that the threshold picks.
// A pixel whose nearest colour is the picture's rounded to the console's levels is not dithered, and
// only colours within DITHER_REACH levels of each other are mixed, so edges and flat areas stay clean.
int pixel_slot(const Bank& bank, const Levels& levels, const uint8_t* p, bool dither, int threshold) {
    float d;
    int a = nearest_slot(bank, p[0], p[1], p[2], &d);
    if (!dither) return a;
    if (bank.r[a] == levels.nearest[p[0]] && bank.g[a] == levels.nearest[p[1]] && bank.b[a] == levels.nearest[p[2]]) return a;
    int reach = DITHER_REACH * 255 / levels.steps + 1;
    double best_residual = -1, best_t = 0, best_len = 0;
    int partner = a;
    for (int j = 0; j < SLOTS; j++) {
        double e[3] = {static_cast<double>(bank.r[j] - bank.r[a]), static_cast<double>(bank.g[j] - bank.g[a]),
                       static_cast<double>(bank.b[j] - bank.b[a])};
        double q[3] = {static_cast<double>(p[0] - bank.r[a]), static_cast<double>(p[1] - bank.g[a]),
                       static_cast<double>(p[2] - bank.b[a])};
        if (std::abs(e[0]) > reach || std::abs(e[1]) > reach || std::abs(e[2]) > reach) continue;
        double len = e[0] * e[0] + e[1] * e[1] + e[2] * e[2];
        if (len == 0) continue;
        double t = std::clamp((q[0] * e[0] + q[1] * e[1] + q[2] * e[2]) / len, 0.0, 1.0);
        double residual = 0;
        for (int k = 0; k < 3; k++) residual += (q[k] - t * e[k]) * (q[k] - t * e[k]);
        if (best_residual < 0 || residual < best_residual) best_residual = residual, best_t = t, best_len = len, partner = j;
    }
    if (best_residual < 0 || best_residual >= d) return a;   // no pair holds it closer than the nearest colour
    // Mixed in the share t of the pixels, the pair's squared error is on average
    // t (1 - t) len + residual where the nearest colour's is t^2 len + residual: the mix is kept to
    // those pixels where that adds at most DITHER_COST of the nearest colour's error, so over the
    // threshold pattern the picture's PSNR drops by about 10 log10(1 + DITHER_COST) dB at most.
    if (best_t * (1 - 2 * best_t) * best_len > DITHER_COST * d) return a;
    return best_t * 64 > threshold + 0.5 ? partner : a;
}

// The slots of a bank after the shared one in the order of their luma (then r, g, b), so that
// tiles of different banks that merge hold their darker and lighter pixels alike.
void slots_by_luma(Bank* bank) {
    std::array<std::array<float, 4>, SLOTS - 1> order;
    for (int j = 1; j < SLOTS; j++) order[j - 1] = {2 * bank->r[j] + 4 * bank->g[j] + bank->b[j], bank->r[j], bank->g[j], bank->b[j]};
    std::sort(order.begin(), order.end());
    for (int j = 1; j < SLOTS; j++) bank->r[j] = order[j - 1][1], bank->g[j] = order[j - 1][2], bank->b[j] = order[j - 1][3];
}

// Once tiles have merged, each colour as the mean, at the console's levels, of the picture's
// pixels that now take it (colour 0 over every bank, as it is shared); a colour no pixel takes, or
// one that would become the shared colour, stays. `shown` holds the 8-bit r, g, b of entry i at 3i.
void colours_refit(const uint8_t* rgb, int w, int h, const uint8_t* page, const Levels& levels, std::vector<int>* shown) {
    int entries = static_cast<int>(shown->size() / 3);
    std::vector<std::array<int64_t, 4>> sums(entries, {0, 0, 0, 0});
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            int i = page[y * PAGE_SIZE + x];
            if (i % SLOTS == 0) i = 0;
            const uint8_t* p = &rgb[(static_cast<size_t>(y) * PAGE_SIZE + x) * 3];
            for (int a = 0; a < 3; a++) sums[i][a] += p[a];
            sums[i][3]++;
        }
    auto mean = [&](int i, int a) { return levels.nearest[(2 * sums[i][a] + sums[i][3]) / (2 * sums[i][3])]; };
    if (sums[0][3])
        for (int i = 0; i < entries; i += SLOTS)
            for (int a = 0; a < 3; a++) (*shown)[3 * i + a] = mean(0, a);
    for (int i = 0; i < entries; i++) {
        if (i % SLOTS == 0 || sums[i][3] == 0) continue;
        int c[3] = {mean(i, 0), mean(i, 1), mean(i, 2)};
        if (c[0] == (*shown)[0] && c[1] == (*shown)[1] && c[2] == (*shown)[2]) continue;
        for (int a = 0; a < 3; a++) (*shown)[3 * i + a] = c[a];
    }
}

// 6-7. The page of one banking: its pixels (256 x 256 entries) and the 8-bit colours it shows
// (r, g, b of entry i at 3i). Whether tiles merged to fit the console's.
bool banking_page(const Banking& best, const CellPicture& picture, const std::vector<uint8_t>& rgb_picture, int w, int h,
                  const Levels& levels, const std::vector<int>& bank_no, const Console& target, bool dither, uint8_t* pixels,
                  std::vector<int>* shown_out) {
    const uint8_t* rgb = rgb_picture.data();
    std::vector<int> bank_of = best.bank_of;
    std::vector<Bank> banks = best.banks;
    int banks_count = static_cast<int>(banks.size()), cells = picture.cells();
    for (Bank& bank : banks) slots_by_luma(&bank);

    // 6. The pixels and the colours: slot j of bank k is entry 16k + j.
    // A cell the picture only partly covers shows its bank's colour 0 beyond the picture's edge.
    // Cells beyond the picture are colour 0 of the first bank.
    std::memset(pixels, SLOTS * bank_no[0], PAGE_SIZE * PAGE_SIZE);
    std::vector<int> bank_at(CELLS * CELLS, 0);
    for (int cell = 0; cell < cells; cell++) {
        int where = picture.where[cell];
        bank_at[where] = bank_of[cell];
        for (int y = 0; y < CELL; y++)
            std::memset(&pixels[(where / CELLS * CELL + y) * PAGE_SIZE + where % CELLS * CELL], SLOTS * bank_no[bank_of[cell]], CELL);
    }
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const uint8_t* p = &rgb[(static_cast<size_t>(y) * PAGE_SIZE + x) * 3];
            int k = bank_at[(y / CELL) * CELLS + x / CELL];
            int j = pixel_slot(banks[k], levels, p, dither, BAYER[(y & 7) * 8 + (x & 7)]);
            pixels[y * PAGE_SIZE + x] = static_cast<uint8_t>(16 * bank_no[k] + j);
        }
    // 7. Where the console holds fewer tiles than the page would need, the nearest tiles merge.
    std::vector<int>& shown = *shown_out;
    shown.assign(3 * SLOTS * IMPORT_BANKS, 0);
    for (int k = 0; k < banks_count; k++)
        for (int j = 0; j < SLOTS; j++)
            for (int a = 0; a < 3; a++)
                shown[3 * (16 * bank_no[k] + j) + a] = static_cast<int>((a == 0 ? banks[k].r : a == 1 ? banks[k].g : banks[k].b)[j]);
    // Every bank's colour 0 is the shared one, those of banks not fitted too.
    for (int e = 0; e < SLOTS * IMPORT_BANKS; e += SLOTS)
        for (int a = 0; a < 3; a++) shown[3 * e + a] = shown[3 * SLOTS * bank_no[0] + a];
    if (!bank_tiles_fit(rgb, w, h, shown.data(), target.hflip_bit >= 0, target.tile_limit, pixels)) return false;
    colours_refit(rgb, w, h, pixels, levels, &shown);
    return true;
}

// Where the console holds fewer tiles than the page has cells, the colours follow the merged tiles
// and the tiles the colours, a few times over.
void banking_polish(const std::vector<uint8_t>& rgb, int w, int h, const Levels& levels, const Console& target, uint8_t* pixels,
                    std::vector<int>* shown) {
    for (int round = 0; round < COLOUR_ROUNDS; round++) {
        bank_tiles_refit(rgb.data(), w, h, shown->data(), target.hflip_bit >= 0, pixels);
        colours_refit(rgb.data(), w, h, pixels, levels, shown);
    }
}

// The sum of the squared differences between the picture and the page as `shown` shows it.
int64_t page_error(const std::vector<uint8_t>& rgb, int w, int h, const uint8_t* pixels, const std::vector<int>& shown) {
    int64_t sum = 0;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const uint8_t* p = &rgb[(static_cast<size_t>(y) * PAGE_SIZE + x) * 3];
            const int* e = &shown[3 * pixels[y * PAGE_SIZE + x]];
            for (int a = 0; a < 3; a++) sum += (p[a] - e[a]) * (p[a] - e[a]);
        }
    return sum;
}

}  // namespace

int bank_import_banks(int console) { return std::min(IMPORT_BANKS, consoles[console].palettes); }

std::vector<int> bank_import_list(int console, uint16_t banks) {
    std::vector<int> list;
    for (int k = 0; k < IMPORT_BANKS; k++)
        if (banks ? (banks >> k & 1) : k < bank_import_banks(console)) list.push_back(k);
    return list;
}

bool bank_import_exact(int console, uint8_t c6) {
    const Levels levels(consoles[console].colour_depth);
    return levels.page_value((c6 & 63) >> (6 - levels.depth)) == (c6 & 63);
}

int bank_import_shown(int console, uint8_t c6) {
    int depth = consoles[console].colour_depth, steps = (1 << depth) - 1;
    int t = (c6 & 63) >> (1 + 5 - depth);
    return (t * 255 + steps / 2) / steps;
}

void bank_import(const Image& image, int console, bool dither, uint16_t allowed, Picture* page) {
    std::memset(page->pixels, 0, sizeof page->pixels);
    page->reduced = 0;
    page->renumbered = true;
    const Console& target = consoles[console];
    const Levels levels(target.colour_depth);
    const std::vector<int> bank_no = bank_import_list(console, allowed);   // the k-th bank fitted is bank_no[k]
    int banks_count = static_cast<int>(bank_no.size());
    int w = std::min(image.width, PAGE_SIZE), h = std::min(image.height, PAGE_SIZE);
    std::vector<uint8_t> rgb;
    CellPicture picture = picture_cells(image, &rgb, w, h);
    int cells = picture.cells();

    std::vector<Bank> banks(banks_count);
    shared_start(picture, levels, &banks[0]);
    for (Bank& bank : banks) bank.r[0] = banks[0].r[0], bank.g[0] = banks[0].g[0], bank.b[0] = banks[0].b[0];
    // Both first groupings are refined in full precision; the better goes on, then to the levels.
    // Where the console holds fewer tiles than the picture has cells, the other goes on too, and
    // the page kept is the one whose merged tiles show the picture better (the tiles change
    // which banking serves it best).
    Banking best = {std::vector<int>(cells, 0), banks, HUGE_VAL}, second = {{}, banks, HUGE_VAL};
    if (cells) {
        CellPicture coarse = cells_summary(picture);
        Banking grouped = {cells_group(coarse, std::min(banks_count, cells)), banks, 0};
        for (int k = 0; k < banks_count; k++)
            bank_fit(bank_points(coarse, grouped.bank_of, k), false, FIT_PASSES, nullptr, &grouped.banks[k]);
        refine(coarse, levels, nullptr, &grouped);
        Banking split = {std::vector<int>(), banks, 0};
        banks_split(coarse, banks_count, &split);
        refine(coarse, levels, nullptr, &split);
        best = split.total < grouped.total ? split : grouped;
        if (target.tile_limit < cells) second = split.total < grouped.total ? grouped : split;
        resplit(coarse, levels, &best);
        for (Banking* b : {&best, &second}) {
            if (b->bank_of.empty()) continue;
            for (Bank& bank : b->banks)
                for (int j = 1; j < SLOTS; j++)
                    for (float* v : {&bank.r[j], &bank.g[j], &bank.b[j]}) *v = static_cast<float>(levels.nearest[std::lround(*v)]);
            b->total = HUGE_VAL;
            refine(picture, levels, &levels, b);
        }
    }
    // 6-7. The page of each banking; the better one has its colours and tiles polished.
    std::vector<int> shown;
    bool merged = banking_page(best, picture, rgb, w, h, levels, bank_no, target, dither, page->pixels, &shown);
    if (!second.bank_of.empty()) {
        std::vector<uint8_t> pixels(sizeof page->pixels);
        std::vector<int> other;
        bool other_merged = banking_page(second, picture, rgb, w, h, levels, bank_no, target, dither, pixels.data(), &other);
        int64_t a = page_error(rgb, w, h, page->pixels, shown), b = page_error(rgb, w, h, pixels.data(), other);
        if (b < a) std::memcpy(page->pixels, pixels.data(), pixels.size()), shown = other, merged = other_merged;
    }
    if (merged && target.tile_limit < CELLS * CELLS) banking_polish(rgb, w, h, levels, target, page->pixels, &shown);

    // Banks the import does not use keep the caller's colours when it named the banks, else 0.
    if (!allowed) std::memset(page->colors, 0, 3 * SLOTS * IMPORT_BANKS);
    for (int k : bank_no)
        for (int i = 3 * SLOTS * k; i < 3 * SLOTS * (k + 1); i++)
            page->colors[i] = static_cast<uint8_t>(levels.page_value(levels.level[shown[i]]));
    page->reduced = rgb_colours_unkept(rgb, w, h, page->pixels, shown.data());
    std::memcpy(page->colors + 3 * SLOTS * IMPORT_BANKS, ui_colors, sizeof ui_colors);
}
