#include "files/bank_tiles.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <map>
#include <queue>
#include <vector>

#include "files/export_cells.h"
#include "files/picture.h"
#include "platform/hot_loop.h"

namespace {

constexpr int CELL = 8;
constexpr int CELLS = PAGE_SIZE / CELL;   // a row of cells
constexpr int CELL_COUNT = CELLS * CELLS;
constexpr int PIXELS = CELL * CELL;
constexpr int SLOTS = 16;
constexpr int NEIGHBOURS = 24;            // the tiles a tile may merge with at first, nearest by their looks
constexpr int WINDOW = 160;               // the tiles either side in the order of brightness looked at for those
constexpr int OUTSIDE = 1 << 20;          // the cost of a slot other than 0 beyond the picture
constexpr int REFIT_ROUNDS = 8;           // rounds of refitting the kept tiles and moving cells among them

using Pattern = CellPixels;   // a tile's slots (flipped by tile_flipped, FLIP_H as bit 0)
using Sums = std::array<int64_t, PIXELS * SLOTS>;   // a tile's cost for each slot at each pixel

// Pixel p of a cell that shows a tile flipped by f (bit 0 left-right, bit 1 up-down) is the
// tile's pixel flip_at(p, f); the same holds the other way round.
int flip_at(int p, int f) {
    int r = p / CELL, c = p % CELL;
    return ((f & 2) ? CELL - 1 - r : r) * CELL + ((f & 1) ? CELL - 1 - c : c);
}

// A cell's looks for finding near tiles: the luma of its 2x2 blocks of the picture.
using Looks = std::array<int, 16>;

Looks looks_flipped(const Looks& l, int f) {
    Looks out;
    for (int i = 0; i < 16; i++) {
        int r = i / 4, c = i % 4;
        out[i] = l[((f & 2) ? 3 - r : r) * 4 + ((f & 1) ? 3 - c : c)];
    }
    return out;
}

struct Choice {
    int tile, flip;
    int64_t cost;
};

struct Fit {
    std::vector<int> cost;   // cell c, pixel p, slot j at (c * PIXELS + p) * SLOTS + j
    // For the full search: each cell's picture flipped by f at (c * 4 + f) * PIXELS * 3, the sum of
    // its squares, its bank among `banks`, and whether the picture covers it whole.
    std::vector<int16_t> picture;
    std::vector<int64_t> squares;
    std::vector<int> bank;
    std::vector<bool> whole;
    std::vector<int> banks;   // the page's banks in use
    const int* shown = nullptr;
    std::vector<Pattern> tiles;
    std::vector<bool> alive;
    std::vector<Choice> at;                   // each cell's tile
    std::vector<std::vector<Choice>> near;    // each cell's candidates
    std::vector<std::vector<int>> members;    // each tile's cells (stale entries checked against `at`)
    std::vector<std::vector<int>> neighbours;   // each tile's nearest tiles by their looks
    std::vector<std::vector<int>> neighbour_flips;   // the flip of each of those that suits it best

    int64_t cost_of(int cell, int tile, int f) const {
        const int* d = &cost[static_cast<size_t>(cell) * PIXELS * SLOTS];
        const Pattern& t = tiles[tile];
        int64_t sum = 0;
        for (int p = 0; p < PIXELS; p++) sum += d[p * SLOTS + t[flip_at(p, f)]];
        return sum;
    }
    // The cheapest candidate of `cell` on a living tile other than `not_tile`.
    const Choice* alternative(int cell, int not_tile) const {
        const Choice* best = nullptr;
        for (const Choice& c : near[cell])
            if (alive[c.tile] && c.tile != not_tile && (!best || c.cost < best->cost)) best = &c;
        return best;
    }
    // What taking the cells of `tile` away to their alternatives costs.
    int64_t removal(int tile) const {
        int64_t sum = 0;
        for (int cell : members[tile])
            if (at[cell].tile == tile) sum += alternative(cell, tile)->cost - at[cell].cost;
        return sum;
    }
};

// 1. The tiles the page has now: tile 0 blank, then each distinct cell (or a flip of one), with
// each cell's tile and flip.
void fit_start(bool flips, const uint8_t* page, Fit* fit) {
    std::map<Pattern, int> index;
    fit->tiles.push_back(Pattern{});
    index[Pattern{}] = 0;
    fit->at.resize(CELL_COUNT);
    for (int n = 0; n < CELL_COUNT; n++) {
        int x0 = n % CELLS * CELL, y0 = n / CELLS * CELL;
        Pattern own;
        for (int p = 0; p < PIXELS; p++) own[p] = page[(y0 + p / CELL) * PAGE_SIZE + x0 + p % CELL] & 15;
        Choice choice = {-1, 0, 0};
        for (int f = 0; f < (flips ? 4 : 1) && choice.tile < 0; f++) {
            auto found = index.find(f ? tile_flipped(own, f) : own);
            if (found != index.end()) choice.tile = found->second, choice.flip = f;
        }
        if (choice.tile < 0) {
            choice.tile = static_cast<int>(fit->tiles.size());
            index[own] = choice.tile;
            fit->tiles.push_back(own);
        }
        fit->at[n] = choice;
    }
}

// 1b. Each pixel's cost for each slot of its cell's bank, and each cell's cost with its tile.
void fit_costs(const uint8_t* rgb, int w, int h, const int* shown, const uint8_t* page, Fit* fit) {
    fit->cost.assign(static_cast<size_t>(CELL_COUNT) * PIXELS * SLOTS, 0);
    for (int n = 0; n < CELL_COUNT; n++) {
        int x0 = n % CELLS * CELL, y0 = n / CELLS * CELL;
        int bank = page[y0 * PAGE_SIZE + x0] >> 4;
        for (int p = 0; p < PIXELS; p++) {
            int x = x0 + p % CELL, y = y0 + p / CELL;
            int* d = &fit->cost[(static_cast<size_t>(n) * PIXELS + p) * SLOTS];
            for (int j = 0; j < SLOTS; j++) {
                if (x >= w || y >= h) {
                    d[j] = j ? OUTSIDE : 0;
                    continue;
                }
                const uint8_t* s = &rgb[(static_cast<size_t>(y) * PAGE_SIZE + x) * 3];
                const int* c = &shown[3 * (SLOTS * bank + j)];
                d[j] = (s[0] - c[0]) * (s[0] - c[0]) + (s[1] - c[1]) * (s[1] - c[1]) + (s[2] - c[2]) * (s[2] - c[2]);
            }
        }
    }
    for (int n = 0; n < CELL_COUNT; n++) fit->at[n].cost = fit->cost_of(n, fit->at[n].tile, fit->at[n].flip);
    fit->alive.assign(fit->tiles.size(), true);
    fit->members.assign(fit->tiles.size(), {});
    for (int n = 0; n < CELL_COUNT; n++) fit->members[fit->at[n].tile].push_back(n);
}

// 1c. For the full search: each cell's picture in every flip, the sum of its squares and its bank.
void fit_pictures(const uint8_t* rgb, int w, int h, const int* shown, const uint8_t* page, Fit* fit) {
    fit->shown = shown;
    fit->picture.assign(static_cast<size_t>(CELL_COUNT) * 4 * PIXELS * 3, 0);
    fit->squares.assign(CELL_COUNT, 0);
    fit->bank.assign(CELL_COUNT, 0);
    fit->whole.assign(CELL_COUNT, true);
    for (int n = 0; n < CELL_COUNT; n++) {
        int x0 = n % CELLS * CELL, y0 = n / CELLS * CELL;
        int bank = page[y0 * PAGE_SIZE + x0] >> 4;
        auto found = std::find(fit->banks.begin(), fit->banks.end(), bank);
        fit->bank[n] = static_cast<int>(found - fit->banks.begin());
        if (found == fit->banks.end()) fit->banks.push_back(bank);
        fit->whole[n] = x0 + CELL <= w && y0 + CELL <= h;
        if (!fit->whole[n]) continue;
        for (int f = 0; f < 4; f++)
            for (int q = 0; q < PIXELS; q++) {
                int p = flip_at(q, f);
                const uint8_t* s = &rgb[(static_cast<size_t>(y0 + p / CELL) * PAGE_SIZE + x0 + p % CELL) * 3];
                for (int a = 0; a < 3; a++) {
                    fit->picture[((static_cast<size_t>(n) * 4 + f) * PIXELS + q) * 3 + a] = s[a];
                    if (f == 0) fit->squares[n] += s[a] * s[a];
                }
            }
    }
}

// 2. Each tile's nearest by their looks, and each cell's candidates among them, with their exact costs.
void fit_candidates(const uint8_t* rgb, bool flips, Fit* fit) {
    std::vector<Looks> looks(CELL_COUNT);
    for (int n = 0; n < CELL_COUNT; n++)
        for (int i = 0; i < 16; i++) {
            int sum = 0;
            for (int dy = 0; dy < 2; dy++)
                for (int dx = 0; dx < 2; dx++) {
                    int x = n % CELLS * CELL + i % 4 * 2 + dx, y = n / CELLS * CELL + i / 4 * 2 + dy;
                    const uint8_t* s = &rgb[(static_cast<size_t>(y) * PAGE_SIZE + x) * 3];
                    sum += 2 * s[0] + 4 * s[1] + s[2];
                }
            looks[n][i] = sum / 8;
        }
    int tiles = static_cast<int>(fit->tiles.size()), orientations = flips ? 4 : 1;
    // A tile looks as its first cell does, unflipped.
    std::vector<Looks> tile_looks(static_cast<size_t>(tiles) * orientations);
    std::vector<bool> seen(tiles, false);
    for (int n = 0; n < CELL_COUNT; n++) {
        const Choice& c = fit->at[n];
        if (seen[c.tile]) continue;
        seen[c.tile] = true;
        Looks plain = looks_flipped(looks[n], c.flip);
        for (int f = 0; f < orientations; f++) tile_looks[c.tile * orientations + f] = looks_flipped(plain, f);
    }
    // Each tile's neighbours: the nearest by their looks (in the flip that suits each best) among
    // the WINDOW tiles on either side of it in the order of their brightness, which no flip changes.
    std::vector<std::pair<int, int>> by_light;
    for (int t = 1; t < tiles; t++) {
        int light = 0;
        for (int v : tile_looks[t * orientations]) light += v;
        by_light.push_back({light, t});
    }
    std::sort(by_light.begin(), by_light.end());
    fit->neighbours.assign(tiles, {});
    std::vector<std::vector<int>>& neighbour_flips = fit->neighbour_flips;
    neighbour_flips.assign(tiles, {});
    std::vector<std::array<int64_t, 3>> order;
    int count = static_cast<int>(by_light.size());
    for (int i = 0; i < count; i++) {
        int t = by_light[i].second;
        order.clear();
        for (int k = std::max(0, i - WINDOW); k < std::min(count, i + WINDOW + 1); k++) {
            int u = by_light[k].second;
            if (u == t) continue;
            std::array<int64_t, 3> nearest = {INT64_MAX, u, 0};
            for (int f = 0; f < orientations; f++) {
                const Looks &a = tile_looks[t * orientations], &b = tile_looks[u * orientations + f];
                int64_t d = 0;
                for (int q = 0; q < 16; q++) d += int64_t{a[q] - b[q]} * (a[q] - b[q]);
                if (d < nearest[0]) nearest = {d, u, f};
            }
            order.push_back(nearest);
        }
        size_t keep = std::min(order.size(), size_t{NEIGHBOURS});
        std::partial_sort(order.begin(), order.begin() + keep, order.end());
        for (size_t k = 0; k < keep; k++) {
            fit->neighbours[t].push_back(static_cast<int>(order[k][1]));
            neighbour_flips[t].push_back(static_cast<int>(order[k][2]));
        }
    }
    // Each cell's candidates: its tile, the blank one, and its tile's neighbours as they suit it.
    fit->near.assign(CELL_COUNT, {});
    for (int n = 0; n < CELL_COUNT; n++) {
        std::vector<Choice>& near = fit->near[n];
        const Choice own = fit->at[n];
        near.push_back(own);
        near.push_back({0, 0, fit->cost_of(n, 0, 0)});
        for (size_t k = 0; own.tile && k < fit->neighbours[own.tile].size(); k++) {
            int u = fit->neighbours[own.tile][k], f = own.flip ^ neighbour_flips[own.tile][k];
            near.push_back({u, f, fit->cost_of(n, u, f)});
        }
    }
}

// 3b. Where merging ran out of pairs: tiles go, the one whose cells the others take at the least
// cost first, until `keep` are left beside the blank one. A tile's cost only rises as others go,
// so a cost found stale is put back with its new value.
void fit_drop(int living, int keep, Fit* fit) {
    using Entry = std::pair<int64_t, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
    for (int t = 1; t < static_cast<int>(fit->tiles.size()); t++)
        if (fit->alive[t]) queue.push({fit->removal(t), t});
    while (living > keep && !queue.empty()) {
        auto [cost, t] = queue.top();
        queue.pop();
        if (!fit->alive[t]) continue;
        int64_t now = fit->removal(t);
        if (now != cost) {
            queue.push({now, t});
            continue;
        }
        fit->alive[t] = false;
        living--;
        for (int cell : fit->members[t]) {
            if (fit->at[cell].tile != t) continue;
            fit->at[cell] = *fit->alternative(cell, t);
            fit->members[fit->at[cell].tile].push_back(cell);
        }
    }
}

// The slot that costs a tile's cells the least at each pixel, and what the tile then costs.
int64_t sums_cost(const Sums& sums, Pattern* tile) {
    int64_t total = 0;
    for (int q = 0; q < PIXELS; q++) {
        const int64_t* s = &sums[q * SLOTS];
        int j = static_cast<int>(std::min_element(s, s + SLOTS) - s);
        if (tile) (*tile)[q] = static_cast<uint8_t>(j);
        total += s[j];
    }
    return total;
}

// 3. Tiles merge two at a time into one that takes, pixel by pixel, the slot that costs the cells
// of both the least: first the pair (of neighbours by their looks, the second flipped as its looks
// suit) whose one tile costs the least more than the two apart, until `keep` are left beside the
// blank one. A pair whose tiles changed since its cost was found is costed again and put back.
void fit_merge(int keep, Fit* fit) {
    int tiles = static_cast<int>(fit->tiles.size());
    std::vector<Sums> sums(tiles);
    for (Sums& s : sums) s.fill(0);
    for (int n = 0; n < CELL_COUNT; n++) {
        const Choice& c = fit->at[n];
        const int* d = &fit->cost[static_cast<size_t>(n) * PIXELS * SLOTS];
        for (int q = 0; q < PIXELS; q++) {
            int p = flip_at(q, c.flip);
            for (int j = 0; j < SLOTS; j++) sums[c.tile][q * SLOTS + j] += d[p * SLOTS + j];
        }
    }
    std::vector<int64_t> own(tiles);
    for (int t = 0; t < tiles; t++) own[t] = sums_cost(sums[t], nullptr);
    std::vector<int> stamp(tiles, 0);
    struct Pair {
        int64_t rise;
        int x, y, flip, stamp_x, stamp_y;
        bool operator>(const Pair& o) const { return rise != o.rise ? rise > o.rise : x != o.x ? x > o.x : y > o.y; }
    };
    auto pair_of = [&](int x, int y, int g) {
        int64_t total = 0;
        for (int q = 0; q < PIXELS; q++) {
            const int64_t *a = &sums[x][q * SLOTS], *b = &sums[y][flip_at(q, g) * SLOTS];
            int64_t least = INT64_MAX;
            for (int j = 0; j < SLOTS; j++) least = std::min(least, a[j] + b[j]);
            total += least;
        }
        return Pair{total - own[x] - own[y], x, y, g, stamp[x], stamp[y]};
    };
    std::priority_queue<Pair, std::vector<Pair>, std::greater<Pair>> queue;
    for (int t = 1; t < tiles; t++)
        for (size_t k = 0; k < fit->neighbours[t].size(); k++) {
            int u = fit->neighbours[t][k];
            if (t < u || std::find(fit->neighbours[u].begin(), fit->neighbours[u].end(), t) == fit->neighbours[u].end())
                queue.push(pair_of(t, u, fit->neighbour_flips[t][k]));
        }
    int living = tiles - 1;
    while (living > keep && !queue.empty()) {
        Pair p = queue.top();
        queue.pop();
        if (!fit->alive[p.x] || !fit->alive[p.y]) continue;
        if (p.stamp_x != stamp[p.x] || p.stamp_y != stamp[p.y]) {
            queue.push(pair_of(p.x, p.y, p.flip));
            continue;
        }
        // y goes into x: y's pixel flip_at(q, g) is x's pixel q, and its cells' flips turn by g.
        for (int q = 0; q < PIXELS; q++)
            for (int j = 0; j < SLOTS; j++) sums[p.x][q * SLOTS + j] += sums[p.y][flip_at(q, p.flip) * SLOTS + j];
        own[p.x] = sums_cost(sums[p.x], nullptr);
        fit->alive[p.y] = false;
        stamp[p.x]++;
        living--;
        for (int n : fit->members[p.y])
            if (fit->at[n].tile == p.y) {
                fit->at[n] = {p.x, fit->at[n].flip ^ p.flip, 0};
                fit->members[p.x].push_back(n);
            }
        // x's neighbours and y's (y's flip h from y is p.flip ^ h from x), those still there.
        std::vector<int>& near = fit->neighbours[p.x];
        std::vector<int>& flips_of = fit->neighbour_flips[p.x];
        for (size_t k = 0; k < fit->neighbours[p.y].size(); k++) {
            int u = fit->neighbours[p.y][k];
            if (std::find(near.begin(), near.end(), u) != near.end()) continue;
            near.push_back(u);
            flips_of.push_back(p.flip ^ fit->neighbour_flips[p.y][k]);
        }
        size_t kept = 0;
        for (size_t k = 0; k < near.size(); k++)
            if (near[k] != p.x && fit->alive[near[k]]) near[kept] = near[k], flips_of[kept++] = flips_of[k];
        near.resize(kept), flips_of.resize(kept);
        for (size_t k = 0; k < kept; k++) queue.push(pair_of(p.x, near[k], flips_of[k]));
    }
    for (int t = 1; t < tiles; t++)
        if (fit->alive[t]) sums_cost(sums[t], &fit->tiles[t]);
    for (int n = 0; n < CELL_COUNT; n++) fit->at[n].cost = fit->cost_of(n, fit->at[n].tile, fit->at[n].flip);
    for (std::vector<Choice>& near : fit->near)
        for (Choice& c : near) c.cost = fit->cost_of(static_cast<int>(&near - fit->near.data()), c.tile, c.flip);
    if (living > keep) fit_drop(living, keep, fit);
}

// 4a. Each cell the cheapest of all the living tiles, in any flip the console has (ties to the
// lower tile, then the lower flip). A cell's cost with a tile is the sum of its squares, the
// squares of the tile's colours in the cell's bank, less twice their products with its pixels.
// The cost is at least the square of the difference of the two lengths, so the tiles are tried
// from the length nearest the cell's outwards and the search stops where that alone is more
// than the best cost found. Cells the picture covers only in part keep to their candidates.
// Whether any cell moved.
HOT_LOOP bool fit_assign(bool flips, Fit* fit) {
    int orientations = flips ? 4 : 1, banks = static_cast<int>(fit->banks.size());
    std::vector<int> living;
    for (int t = 0; t < static_cast<int>(fit->tiles.size()); t++)
        if (fit->alive[t]) living.push_back(t);
    int count = static_cast<int>(living.size());
    std::vector<int16_t> colours(static_cast<size_t>(count) * banks * PIXELS * 3);
    std::vector<int64_t> lengths(static_cast<size_t>(count) * banks, 0);
    for (int i = 0; i < count; i++)
        for (int k = 0; k < banks; k++) {
            int16_t* out = &colours[(static_cast<size_t>(i) * banks + k) * PIXELS * 3];
            for (int q = 0; q < PIXELS; q++)
                for (int a = 0; a < 3; a++) {
                    int c = fit->shown[3 * (SLOTS * fit->banks[k] + fit->tiles[living[i]][q]) + a];
                    out[q * 3 + a] = static_cast<int16_t>(c);
                    lengths[i * banks + k] += c * c;
                }
        }
    // Each bank's tiles in the order of their lengths.
    std::vector<std::vector<std::pair<double, int>>> by_length(banks);
    for (int k = 0; k < banks; k++) {
        for (int i = 0; i < count; i++) by_length[k].push_back({std::sqrt(static_cast<double>(lengths[i * banks + k])), i});
        std::sort(by_length[k].begin(), by_length[k].end());
    }
    bool moved = false;
    for (int n = 0; n < CELL_COUNT; n++) {
        if (!fit->whole[n]) continue;
        int k = fit->bank[n];
        int64_t best = INT64_MAX;
        int best_i = 0, best_flip = 0;
        auto consider = [&](int i) {
            const int16_t* c = &colours[(static_cast<size_t>(i) * banks + k) * PIXELS * 3];
            for (int f = 0; f < orientations; f++) {
                const int16_t* s = &fit->picture[(static_cast<size_t>(n) * 4 + f) * PIXELS * 3];
                int dot = 0;
                for (int e = 0; e < PIXELS * 3; e++) dot += s[e] * c[e];
                int64_t cost = fit->squares[n] + lengths[i * banks + k] - 2 * int64_t{dot};
                if (cost < best || (cost == best && (i < best_i || (i == best_i && f < best_flip))))
                    best = cost, best_i = i, best_flip = f;
            }
        };
        const std::vector<std::pair<double, int>>& order = by_length[k];
        double own = std::sqrt(static_cast<double>(fit->squares[n]));
        // A tile whose length differs from the cell's by more than `reach` costs more than the best.
        auto beyond = [&](double length) {
            double d = length - own;
            return best != INT64_MAX && d * d > static_cast<double>(best) + 0.5;
        };
        int up = static_cast<int>(std::lower_bound(order.begin(), order.end(), std::make_pair(own, -1)) - order.begin());
        int down = up - 1;
        while (up < count || down >= 0) {
            bool go_up = up < count && (down < 0 || order[up].first - own <= own - order[down].first);
            int at = go_up ? up : down;
            if (beyond(order[at].first)) {
                // Every tile farther on this side is beyond too; the other side may still hold one.
                if (go_up) up = count; else down = -1;
                continue;
            }
            consider(order[at].second);
            if (go_up) up++; else down--;
        }
        Choice& at = fit->at[n];
        if (best < at.cost) {
            at = {living[best_i], best_flip, best};
            moved = true;
        }
    }
    return moved;
}

// 4. Each kept tile takes, pixel by pixel, the slot that costs its cells the least, and each cell
// the cheapest of its candidates that is kept, and with `full` then of all the living tiles.
void fit_refit(bool flips, bool full, Fit* fit) {
    for (int round = 0; round < REFIT_ROUNDS; round++) {
        std::vector<std::array<int64_t, PIXELS * SLOTS>> sums(fit->tiles.size());
        std::vector<bool> used(fit->tiles.size(), false);
        for (int n = 0; n < CELL_COUNT; n++) {
            const Choice& c = fit->at[n];
            if (c.tile == 0) continue;
            if (!used[c.tile]) sums[c.tile].fill(0), used[c.tile] = true;
            const int* d = &fit->cost[static_cast<size_t>(n) * PIXELS * SLOTS];
            for (int q = 0; q < PIXELS; q++) {
                int p = flip_at(q, c.flip);
                for (int j = 0; j < SLOTS; j++) sums[c.tile][q * SLOTS + j] += d[p * SLOTS + j];
            }
        }
        for (size_t t = 1; t < fit->tiles.size(); t++) {
            if (!used[t]) continue;
            for (int q = 0; q < PIXELS; q++) {
                const int64_t* s = &sums[t][q * SLOTS];
                fit->tiles[t][q] = static_cast<uint8_t>(std::min_element(s, s + SLOTS) - s);
            }
        }
        bool moved = false;
        for (int n = 0; n < CELL_COUNT; n++) {
            Choice best = fit->at[n];
            best.cost = fit->cost_of(n, best.tile, best.flip);
            for (Choice& c : fit->near[n]) {
                if (!fit->alive[c.tile]) continue;
                c.cost = fit->cost_of(n, c.tile, c.flip);
                if (c.cost < best.cost) best = c;
            }
            moved |= best.tile != fit->at[n].tile || best.flip != fit->at[n].flip;
            fit->at[n] = best;
        }
        if (full) moved |= fit_assign(flips, fit);
        if (!moved) break;
    }
}

// Each cell's pixels become its chosen tile's, flipped as chosen, in the cell's own bank.
void fit_write(const Fit& fit, uint8_t* page) {
    for (int n = 0; n < CELL_COUNT; n++) {
        int x0 = n % CELLS * CELL, y0 = n / CELLS * CELL;
        int bank = page[y0 * PAGE_SIZE + x0] & 0xF0;
        const Choice& c = fit.at[n];
        for (int p = 0; p < PIXELS; p++)
            page[(y0 + p / CELL) * PAGE_SIZE + x0 + p % CELL] = static_cast<uint8_t>(bank | fit.tiles[c.tile][flip_at(p, c.flip)]);
    }
}

}  // namespace

bool bank_tiles_fit(const uint8_t* rgb, int w, int h, const int* shown, bool flips, int limit, uint8_t* page) {
    Fit fit;
    fit_start(flips, page, &fit);
    if (static_cast<int>(fit.tiles.size()) <= limit || limit < 1) return false;
    fit_costs(rgb, w, h, shown, page, &fit);
    fit_candidates(rgb, flips, &fit);
    fit_merge(limit - 1, &fit);
    if (limit < CELL_COUNT) fit_pictures(rgb, w, h, shown, page, &fit);
    // Where the console holds fewer tiles than the page has cells, tiles are shared widely and
    // a cell's best tile may be any of them; else the few merges leave the candidates enough.
    fit_refit(flips, limit < CELL_COUNT, &fit);
    fit_write(fit, page);
    return true;
}

void bank_tiles_refit(const uint8_t* rgb, int w, int h, const int* shown, bool flips, uint8_t* page) {
    Fit fit;
    fit_start(flips, page, &fit);
    fit_costs(rgb, w, h, shown, page, &fit);
    fit_pictures(rgb, w, h, shown, page, &fit);
    fit.near.assign(CELL_COUNT, {});
    fit_refit(flips, true, &fit);
    fit_write(fit, page);
}
