#include "files/bank_import.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "platform/dac.h"
#include "ui/colors.h"

namespace {

constexpr int CELL = 8;
constexpr int CELLS = PAGE_SIZE / CELL;   // a row of cells
constexpr int SLOTS = 16;                 // a bank's colours; slot 0 is the shared colour
constexpr int FEATURE = 6;                // a cell's grouping key: its darker and brighter halves
constexpr int GROUP_ROUNDS = 24;          // Lloyd passes of the first grouping
constexpr int REFINE_ROUNDS = 40;         // at most, of moving cells and refitting banks
constexpr int PATIENCE = 3;               // rounds without a gain before the refinement stops
constexpr int FIT_PASSES = 6;             // Lloyd passes of a bank's colours in each round
constexpr int SPLIT_ROUNDS = 4;           // rounds of moving cells between the two halves of a split
constexpr int SPLIT_PASSES = 2;           // Lloyd passes of the two banks in each of those
constexpr int DITHER_REACH = 40;          // the farthest two colours mixed, in 8-bit units

// The 8-bit value the window shows for 5-bit level v, which the palette keeps as 2v.
int shown(int v) { return component_8bit(static_cast<uint8_t>(2 * v)); }

// For every 8-bit value, the nearest shown value (the rounding of a mean to 5 bits), and for
// every shown value its level.
struct Levels {
    int nearest[256];
    int level[256];
    Levels() {
        for (int x = 0; x < 256; x++) {
            int best = 0;
            for (int v = 1; v < 32; v++)
                if (std::abs(shown(v) - x) < std::abs(shown(best) - x)) best = v;
            nearest[x] = shown(best);
            level[x] = -1;
        }
        for (int v = 0; v < 32; v++) level[shown(v)] = v;
    }
};
const Levels levels;

// A set of colours with the pixels of each, structure of arrays for the distance loops.
struct Colors {
    std::vector<int> r, g, b, n;
    size_t size() const { return n.size(); }
    void add(int cr, int cg, int cb, int count) {
        r.push_back(cr), g.push_back(cg), b.push_back(cb), n.push_back(count);
    }
};

// A bank's colours as the window shows them; slot 0 is the shared colour.
struct Bank {
    int r[SLOTS], g[SLOTS], b[SLOTS];
};

int distance(int r0, int g0, int b0, int r1, int g1, int b1) {
    return (r0 - r1) * (r0 - r1) + (g0 - g1) * (g0 - g1) + (b0 - b1) * (b0 - b1);
}

// The slot nearest to a colour (ties to the lower slot) and its distance.
int nearest_slot(const Bank& bank, int r, int g, int b, int* d) {
    int best = 0, best_d = INT_MAX;
    for (int j = 0; j < SLOTS; j++) {
        int dj = distance(r, g, b, bank.r[j], bank.g[j], bank.b[j]);
        if (dj < best_d) best_d = dj, best = j;
    }
    *d = best_d;
    return best;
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
int64_t cell_error(const CellPicture& picture, int cell, const Bank& bank, int64_t limit) {
    int64_t error = 0;
    const Colors& c = picture.colors;
    for (int u = picture.first[cell]; u < picture.first[cell + 1]; u++) {
        int best = INT_MAX;
        for (int j = 0; j < SLOTS; j++) best = std::min(best, distance(c.r[u], c.g[u], c.b[u], bank.r[j], bank.g[j], bank.b[j]));
        error += int64_t{best} * c.n[u];
        if (error >= limit) break;
    }
    return error;
}

// The Lloyd passes of one bank over `points`, slot 0 held at the shared colour. Unless `warm`,
// the slots start from the points farthest from those already chosen (weighted by pixels); a slot
// that no point takes moves to the point served worst.
void bank_fit(const Colors& points, bool warm, int passes, Bank* bank) {
    size_t count = points.size();
    std::vector<int64_t> worst(count);
    auto worst_point = [&]() {
        size_t pick = 0;
        for (size_t p = 1; p < count; p++)
            if (worst[p] > worst[pick]) pick = p;
        return pick;
    };
    if (!warm) {
        for (size_t p = 0; p < count; p++)
            worst[p] = int64_t{distance(points.r[p], points.g[p], points.b[p], bank->r[0], bank->g[0], bank->b[0])} * points.n[p];
        for (int j = 1; j < SLOTS; j++) {
            size_t pick = count ? worst_point() : 0;
            bank->r[j] = count ? points.r[pick] : bank->r[0];
            bank->g[j] = count ? points.g[pick] : bank->g[0];
            bank->b[j] = count ? points.b[pick] : bank->b[0];
            for (size_t p = 0; p < count; p++)
                worst[p] = std::min(worst[p], int64_t{distance(points.r[p], points.g[p], points.b[p], bank->r[j], bank->g[j], bank->b[j])} *
                                                  points.n[p]);
        }
    }
    for (int pass = 0; pass < passes; pass++) {
        int64_t sum[SLOTS][3] = {}, pixels[SLOTS] = {};
        for (size_t p = 0; p < count; p++) {
            int d, j = nearest_slot(*bank, points.r[p], points.g[p], points.b[p], &d);
            sum[j][0] += int64_t{points.r[p]} * points.n[p];
            sum[j][1] += int64_t{points.g[p]} * points.n[p];
            sum[j][2] += int64_t{points.b[p]} * points.n[p];
            pixels[j] += points.n[p];
            worst[p] = int64_t{d} * points.n[p];
        }
        for (int j = 1; j < SLOTS; j++) {
            if (pixels[j] == 0) {
                if (count == 0) continue;
                size_t pick = worst_point();
                if (worst[pick] == 0) continue;
                bank->r[j] = points.r[pick], bank->g[j] = points.g[pick], bank->b[j] = points.b[pick];
                worst[pick] = 0;
                continue;
            }
            auto mean = [&](int a) { return levels.nearest[(2 * sum[j][a] + pixels[j]) / (2 * pixels[j])]; };
            bank->r[j] = mean(0), bank->g[j] = mean(1), bank->b[j] = mean(2);
        }
    }
    for (int j = 1; j < SLOTS; j++) {   // a point taken over unrounded keeps its rounding
        bank->r[j] = levels.nearest[bank->r[j]];
        bank->g[j] = levels.nearest[bank->g[j]];
        bank->b[j] = levels.nearest[bank->b[j]];
    }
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
    int entries = static_cast<int>(image.palette.size() / 3);
    rgb->assign(static_cast<size_t>(PAGE_SIZE) * PAGE_SIZE * 3, 0);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            uint8_t* out = &(*rgb)[(static_cast<size_t>(y) * PAGE_SIZE + x) * 3];
            if (image.indexed) {
                int i = image.pixels[static_cast<size_t>(y) * image.width + x];
                if (i < entries) std::memcpy(out, &image.palette[3 * i], 3);
            } else {
                const uint8_t* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
                for (int a = 0; a < 3; a++) out[a] = static_cast<uint8_t>((p[a] * p[3] + 127) / 255);
            }
        }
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

// 2. The shared colour to start from: the picture's most common colour at 5 bits (ties to the
// lowest), as shown.
void shared_start(const CellPicture& picture, Bank* shared) {
    std::vector<int> pixels(1 << 15, 0);
    const Colors& c = picture.colors;
    for (size_t u = 0; u < c.size(); u++)
        pixels[levels.level[levels.nearest[c.r[u]]] << 10 | levels.level[levels.nearest[c.g[u]]] << 5 |
               levels.level[levels.nearest[c.b[u]]]] += c.n[u];
    int best = static_cast<int>(std::max_element(pixels.begin(), pixels.end()) - pixels.begin());
    shared->r[0] = shown(best >> 10), shared->g[0] = shown(best >> 5 & 31), shared->b[0] = shown(best & 31);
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
        int64_t sum[2][3] = {}, pixels[2] = {};
        int seen = 0;
        for (auto [luma, u] : by_luma) {
            int half = 2 * seen + c.n[u] > total ? 1 : 0;   // the pixel in the middle goes up
            sum[half][0] += int64_t{c.r[u]} * c.n[u], sum[half][1] += int64_t{c.g[u]} * c.n[u], sum[half][2] += int64_t{c.b[u]} * c.n[u];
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
        int64_t d = 0;
        for (int f = 0; f < FEATURE; f++) d += int64_t{key[cell * FEATURE + f] - centre[f]} * (key[cell * FEATURE + f] - centre[f]);
        return d;
    };
    std::vector<int> centres(static_cast<size_t>(groups) * FEATURE);
    std::vector<int64_t> far(cells, INT64_MAX);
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
            int64_t best_d = INT64_MAX;
            for (int g = 0; g < groups; g++) {
                int64_t d = key_distance(cell, &centres[g * FEATURE]);
                if (d < best_d) best_d = d, best = g;
            }
            moved |= best != group_of[cell];
            group_of[cell] = best;
        }
        if (!moved && round > 0) break;
        std::vector<int64_t> sum(static_cast<size_t>(groups) * FEATURE, 0), members(groups, 0);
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

// 3b. Banks by splitting: from one bank of every cell, the bank whose cells are reproduced worst
// gives its worst cell to a new bank, and the cells of the two move to the one that serves them
// better, until there are `banks` of them.
void banks_split(const CellPicture& picture, int banks_wanted, std::vector<int>* bank_of, std::vector<Bank>* banks) {
    int cells = picture.cells();
    bank_of->assign(cells, 0);
    bank_fit(bank_points(picture, *bank_of, 0), false, SPLIT_PASSES, &(*banks)[0]);
    std::vector<int64_t> error(cells);
    for (int cell = 0; cell < cells; cell++) error[cell] = cell_error(picture, cell, (*banks)[0], INT64_MAX);
    for (int made = 1; made < banks_wanted; made++) {
        std::vector<int64_t> total(made, 0);
        std::vector<int> members(made, 0);
        for (int cell = 0; cell < cells; cell++) total[(*bank_of)[cell]] += error[cell], members[(*bank_of)[cell]]++;
        int split = -1;
        for (int k = 0; k < made; k++)
            if (members[k] > 1 && (split < 0 || total[k] > total[split])) split = k;
        if (split < 0 || total[split] == 0) break;
        int worst = -1;
        for (int cell = 0; cell < cells; cell++)
            if ((*bank_of)[cell] == split && (worst < 0 || error[cell] > error[worst])) worst = cell;
        (*bank_of)[worst] = made;
        bank_fit(bank_points(picture, *bank_of, made), false, SPLIT_PASSES, &(*banks)[made]);
        for (int pass = 0; pass < SPLIT_ROUNDS; pass++) {
            for (int cell = 0; cell < cells; cell++) {
                int k = (*bank_of)[cell];
                if (k != split && k != made) continue;
                int64_t a = cell_error(picture, cell, (*banks)[split], INT64_MAX), b = cell_error(picture, cell, (*banks)[made], INT64_MAX);
                (*bank_of)[cell] = b < a ? made : split;
                error[cell] = std::min(a, b);
            }
            bank_fit(bank_points(picture, *bank_of, split), true, SPLIT_PASSES, &(*banks)[split]);
            bank_fit(bank_points(picture, *bank_of, made), true, SPLIT_PASSES, &(*banks)[made]);
        }
        for (int cell = 0; cell < cells; cell++) {
            int k = (*bank_of)[cell];
            if (k == split || k == made) error[cell] = cell_error(picture, cell, (*banks)[k], INT64_MAX);
        }
    }
}

// The shared colour as the mean of every pixel that takes it, at 5 bits; unchanged when none does.
void shared_fit(const CellPicture& picture, const std::vector<int>& bank_of, std::vector<Bank>* banks) {
    int64_t sum[3] = {}, pixels = 0;
    const Colors& c = picture.colors;
    for (int cell = 0; cell < picture.cells(); cell++)
        for (int u = picture.first[cell]; u < picture.first[cell + 1]; u++) {
            int d;
            if (nearest_slot((*banks)[bank_of[cell]], c.r[u], c.g[u], c.b[u], &d) != 0) continue;
            sum[0] += int64_t{c.r[u]} * c.n[u], sum[1] += int64_t{c.g[u]} * c.n[u], sum[2] += int64_t{c.b[u]} * c.n[u];
            pixels += c.n[u];
        }
    if (pixels == 0) return;
    int r = levels.nearest[(2 * sum[0] + pixels) / (2 * pixels)];
    int g = levels.nearest[(2 * sum[1] + pixels) / (2 * pixels)];
    int b = levels.nearest[(2 * sum[2] + pixels) / (2 * pixels)];
    for (Bank& bank : *banks) bank.r[0] = r, bank.g[0] = g, bank.b[0] = b;
}

// Which cells share each bank, the banks, and the error of the picture they give.
struct Banking {
    std::vector<int> bank_of;
    std::vector<Bank> banks;
    int64_t total;
};

// 4. Each round gives every cell the bank that reproduces it best, gives an empty bank the cell
// reproduced worst, and refits the shared colour and the banks, as long as the error falls; the
// best round is kept.
void refine(const CellPicture& picture, Banking* banking) {
    int cells = picture.cells();
    std::vector<int>& bank_of = banking->bank_of;
    std::vector<Bank>& banks = banking->banks;
    std::vector<int64_t> error(cells);
    Banking best = {bank_of, banks, INT64_MAX};
    int stale = 0;
    for (int round = 0; round < REFINE_ROUNDS; round++) {
        for (int cell = 0; cell < cells; cell++) {
            int64_t best_error = cell_error(picture, cell, banks[bank_of[cell]], INT64_MAX);
            for (int k = 0; k < IMPORT_BANKS; k++) {
                if (k == bank_of[cell]) continue;
                int64_t e = cell_error(picture, cell, banks[k], best_error);
                if (e < best_error) best_error = e, bank_of[cell] = k;
            }
            error[cell] = best_error;
        }
        std::vector<int> members(IMPORT_BANKS, 0);
        for (int k : bank_of) members[k]++;
        for (int k = 0; k < IMPORT_BANKS; k++) {
            if (members[k]) continue;
            int worst = -1;
            for (int cell = 0; cell < cells; cell++)
                if (members[bank_of[cell]] > 1 && error[cell] > 0 && (worst < 0 || error[cell] > error[worst])) worst = cell;
            if (worst < 0) break;
            members[bank_of[worst]]--, members[k]++;
            bank_of[worst] = k;
            bank_fit(bank_points(picture, bank_of, k), false, FIT_PASSES, &banks[k]);
            error[worst] = cell_error(picture, worst, banks[k], INT64_MAX);
        }
        int64_t total = 0;
        for (int64_t e : error) total += e;
        if (total < best.total) {
            best = {bank_of, banks, total};
            stale = 0;
        } else if (++stale == PATIENCE) {
            break;
        }
        if (total == 0) break;
        shared_fit(picture, bank_of, &banks);
        for (int k = 0; k < IMPORT_BANKS; k++) bank_fit(bank_points(picture, bank_of, k), true, FIT_PASSES, &banks[k]);
    }
    *banking = best;
}

// The 8x8 Bayer matrix, 0..63.
constexpr uint8_t BAYER[64] = {0,  32, 8,  40, 2,  34, 10, 42, 48, 16, 56, 24, 50, 18, 58, 26, 12, 44, 4,  36, 14, 46,
                               6,  38, 60, 28, 52, 20, 62, 30, 54, 22, 3,  35, 11, 43, 1,  33, 9,  41, 51, 19, 59, 27,
                               49, 17, 57, 25, 15, 47, 7,  39, 13, 45, 5,  37, 63, 31, 55, 23, 61, 29, 53, 21};

// The slot for one pixel: the nearest colour, or with dithering the one of the pair around the
// pixel (the nearest and the partner on whose segment it lies closest) that the threshold picks.
// Only colours within DITHER_REACH of each other are mixed, so edges and flat areas stay clean.
int pixel_slot(const Bank& bank, const uint8_t* p, bool dither, int threshold) {
    int d, a = nearest_slot(bank, p[0], p[1], p[2], &d);
    if (!dither || d == 0) return a;
    double best_residual = -1, best_t = 0;
    int partner = a;
    for (int j = 0; j < SLOTS; j++) {
        double e[3] = {static_cast<double>(bank.r[j] - bank.r[a]), static_cast<double>(bank.g[j] - bank.g[a]),
                       static_cast<double>(bank.b[j] - bank.b[a])};
        double q[3] = {static_cast<double>(p[0] - bank.r[a]), static_cast<double>(p[1] - bank.g[a]),
                       static_cast<double>(p[2] - bank.b[a])};
        double len = e[0] * e[0] + e[1] * e[1] + e[2] * e[2];
        if (len == 0 || len > DITHER_REACH * DITHER_REACH) continue;
        double t = std::clamp((q[0] * e[0] + q[1] * e[1] + q[2] * e[2]) / len, 0.0, 1.0);
        double residual = 0;
        for (int k = 0; k < 3; k++) residual += (q[k] - t * e[k]) * (q[k] - t * e[k]);
        if (best_residual < 0 || residual < best_residual) best_residual = residual, best_t = t, partner = j;
    }
    if (best_residual < 0 || best_residual >= d) return a;   // no pair holds it closer than the nearest colour
    return best_t * 64 > threshold + 0.5 ? partner : a;
}

}  // namespace

void bank_import(const Image& image, bool dither, Picture* page) {
    std::memset(page->pixels, 0, sizeof page->pixels);
    page->reduced = 0;
    page->renumbered = true;
    int w = std::min(image.width, PAGE_SIZE), h = std::min(image.height, PAGE_SIZE);
    std::vector<uint8_t> rgb;
    CellPicture picture = picture_cells(image, &rgb, w, h);
    int cells = picture.cells();

    std::vector<Bank> banks(IMPORT_BANKS);
    shared_start(picture, &banks[0]);
    for (Bank& bank : banks) bank.r[0] = banks[0].r[0], bank.g[0] = banks[0].g[0], bank.b[0] = banks[0].b[0];
    // Both first groupings are refined; the better is kept.
    Banking best = {std::vector<int>(), banks, INT64_MAX};
    if (cells) {
        Banking grouped = {cells_group(picture, std::min(IMPORT_BANKS, cells)), banks, 0};
        for (int k = 0; k < IMPORT_BANKS; k++) bank_fit(bank_points(picture, grouped.bank_of, k), false, FIT_PASSES, &grouped.banks[k]);
        refine(picture, &grouped);
        Banking split = {std::vector<int>(), banks, 0};
        banks_split(picture, IMPORT_BANKS, &split.bank_of, &split.banks);
        refine(picture, &split);
        best = split.total < grouped.total ? split : grouped;
    }
    std::vector<int> bank_of = best.bank_of;
    banks = best.banks;

    // 5. The pixels and the colours: slot j of bank k is entry 16k + j.
    // A cell the picture only partly covers shows its bank's colour 0 beyond the picture's edge.
    std::vector<int> bank_at(CELLS * CELLS, 0);
    for (int cell = 0; cell < cells; cell++) {
        int where = picture.where[cell];
        bank_at[where] = bank_of[cell];
        for (int y = 0; y < CELL; y++)
            std::memset(&page->pixels[(where / CELLS * CELL + y) * PAGE_SIZE + where % CELLS * CELL], SLOTS * bank_of[cell], CELL);
    }
    std::vector<uint8_t> seen(1 << 18, 0);   // 1: a 6-bit colour of the picture, 2: not kept exactly
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const uint8_t* p = &rgb[(static_cast<size_t>(y) * PAGE_SIZE + x) * 3];
            int k = bank_at[(y / CELL) * CELLS + x / CELL];
            const Bank& bank = banks[k];
            int j = pixel_slot(bank, p, dither, BAYER[(y & 7) * 8 + (x & 7)]);
            page->pixels[y * PAGE_SIZE + x] = static_cast<uint8_t>(16 * k + j);
            uint8_t& mark = seen[(p[0] >> 2) << 12 | (p[1] >> 2) << 6 | p[2] >> 2];
            bool exact = 2 * levels.level[bank.r[j]] == p[0] >> 2 && 2 * levels.level[bank.g[j]] == p[1] >> 2 &&
                         2 * levels.level[bank.b[j]] == p[2] >> 2;
            mark |= exact ? 1 : 3;
        }
    for (uint8_t mark : seen) page->reduced += mark == 3;
    for (int k = 0; k < IMPORT_BANKS; k++)
        for (int j = 0; j < SLOTS; j++) {
            uint8_t* entry = page->colors + 3 * (SLOTS * k + j);
            entry[0] = static_cast<uint8_t>(2 * levels.level[banks[k].r[j]]);
            entry[1] = static_cast<uint8_t>(2 * levels.level[banks[k].g[j]]);
            entry[2] = static_cast<uint8_t>(2 * levels.level[banks[k].b[j]]);
        }
    std::memcpy(page->colors + 3 * SLOTS * IMPORT_BANKS, ui_colors, sizeof ui_colors);
}
