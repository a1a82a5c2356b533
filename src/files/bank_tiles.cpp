#include "files/bank_tiles.h"

#include <algorithm>
#include <array>
#include <climits>
#include <map>
#include <queue>
#include <vector>

#include "files/picture.h"

namespace {

constexpr int CELL = 8;
constexpr int CELLS = PAGE_SIZE / CELL;   // a row of cells
constexpr int CELL_COUNT = CELLS * CELLS;
constexpr int PIXELS = CELL * CELL;
constexpr int SLOTS = 16;
constexpr int CANDIDATES = 24;            // the tiles a cell may merge into, nearest by their looks
constexpr int OUTSIDE = 1 << 20;          // the cost of a slot other than 0 beyond the picture
constexpr int REFIT_ROUNDS = 3;           // rounds of refitting the kept tiles and moving cells among them

using Pattern = std::array<uint8_t, PIXELS>;   // a tile's slots

// Pixel p of a cell that shows a tile flipped by f (bit 0 left-right, bit 1 up-down) is the
// tile's pixel flip_at(p, f); the same holds the other way round.
int flip_at(int p, int f) {
    int r = p / CELL, c = p % CELL;
    return ((f & 2) ? CELL - 1 - r : r) * CELL + ((f & 1) ? CELL - 1 - c : c);
}

Pattern flipped(const Pattern& tile, int f) {
    Pattern out;
    for (int p = 0; p < PIXELS; p++) out[p] = tile[flip_at(p, f)];
    return out;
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
    std::vector<Pattern> tiles;
    std::vector<bool> alive;
    std::vector<Choice> at;                   // each cell's tile
    std::vector<std::vector<Choice>> near;    // each cell's candidates
    std::vector<std::vector<int>> members;    // each tile's cells (stale entries checked against `at`)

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
            auto found = index.find(f ? flipped(own, f) : own);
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

// 2. Each cell's candidates: its own tile, the blank one, and the tiles (in each flip) whose first
// cell looks most like it, with their exact costs.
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
    fit->near.assign(CELL_COUNT, {});
    std::vector<std::pair<int64_t, int>> order;
    for (int n = 0; n < CELL_COUNT; n++) {
        order.clear();
        for (int t = 1; t < tiles; t++)
            for (int f = 0; f < orientations; f++) {
                const Looks& l = tile_looks[t * orientations + f];
                int64_t d = 0;
                for (int i = 0; i < 16; i++) d += int64_t{looks[n][i] - l[i]} * (looks[n][i] - l[i]);
                order.push_back({d, t * orientations + f});
            }
        size_t keep = std::min(order.size(), size_t{CANDIDATES});
        std::partial_sort(order.begin(), order.begin() + keep, order.end());
        std::vector<Choice>& near = fit->near[n];
        near.push_back(fit->at[n]);
        near.push_back({0, 0, fit->cost_of(n, 0, 0)});
        for (size_t i = 0; i < keep; i++) {
            int t = order[i].second / orientations, f = order[i].second % orientations;
            if (t != fit->at[n].tile) near.push_back({t, f, fit->cost_of(n, t, f)});
        }
    }
}

// 3. Tiles go, the one whose cells the others take at the least cost first, until `keep` are
// left beside the blank one. A tile's cost only rises as others go, so a cost found stale is put
// back with its new value.
void fit_merge(int keep, Fit* fit) {
    int living = static_cast<int>(fit->tiles.size()) - 1;
    using Entry = std::pair<int64_t, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
    for (int t = 1; t < static_cast<int>(fit->tiles.size()); t++) queue.push({fit->removal(t), t});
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

// 4. Each kept tile takes, pixel by pixel, the slot that costs its cells the least, and each cell
// the cheapest of its candidates that is kept.
void fit_refit(Fit* fit) {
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
            Choice best = {-1, 0, INT64_MAX};
            for (Choice& c : fit->near[n]) {
                if (!fit->alive[c.tile]) continue;
                c.cost = fit->cost_of(n, c.tile, c.flip);
                if (c.cost < best.cost) best = c;
            }
            moved |= best.tile != fit->at[n].tile || best.flip != fit->at[n].flip;
            fit->at[n] = best;
        }
        if (!moved) break;
    }
}

}  // namespace

void bank_tiles_fit(const uint8_t* rgb, int w, int h, const int* shown, bool flips, int limit, uint8_t* page) {
    Fit fit;
    fit_start(flips, page, &fit);
    if (static_cast<int>(fit.tiles.size()) <= limit || limit < 1) return;
    fit_costs(rgb, w, h, shown, page, &fit);
    fit_candidates(rgb, flips, &fit);
    fit_merge(limit - 1, &fit);
    fit_refit(&fit);
    for (int n = 0; n < CELL_COUNT; n++) {
        int x0 = n % CELLS * CELL, y0 = n / CELLS * CELL;
        int bank = page[y0 * PAGE_SIZE + x0] & 0xF0;
        const Choice& c = fit.at[n];
        for (int p = 0; p < PIXELS; p++)
            page[(y0 + p / CELL) * PAGE_SIZE + x0 + p % CELL] = static_cast<uint8_t>(bank | fit.tiles[c.tile][flip_at(p, c.flip)]);
    }
}
