#include "files/export.h"

#include <array>
#include <bit>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "files/export_text.h"
#include "files/map_bin.h"
#include "ui/cell_banks.h"

namespace {

constexpr int SIDE = 256, CELLS = 32, CELL_COUNT = CELLS * CELLS, MAP_SIDE = 512;
constexpr int NO_BANK = -1;

// A cell's 64 pixel values (0..15), row by row.
using CellPixels = std::array<uint8_t, 64>;

struct CellPixelsHash {
    size_t operator()(const CellPixels& p) const {
        uint64_t h = 1469598103934665603ull;
        for (int i = 0; i < 64; i += 8) {
            uint64_t w;
            std::memcpy(&w, p.data() + i, 8);
            h = (h ^ w) * 1099511628211ull;
            h ^= h >> 29;
        }
        return (size_t)h;
    }
};

// What the steps hand on: the cells' pixels and banks, the tiles, each cell's entry.
struct Work {
    std::vector<CellPixels> pixels = std::vector<CellPixels>(CELL_COUNT);
    int bank[CELL_COUNT];
    std::vector<int> tiles;   // the cell each tile is taken from; -1 for the blank tile
    HardwareEntry entry[CELL_COUNT];
    HardwareEntry blank;      // an entry that shows nothing
    ExportSummary summary;
};

[[gnu::format(printf, 1, 2)]] std::string text_of(const char* fmt, ...) {
    char text[240];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    return text;
}

void refuse(ExportResult* result, int kind, std::string reason, std::string brief) {
    result->refusal = kind;
    result->reason = std::move(reason);
    result->brief = std::move(brief);
}

// The place of a refusal: the cell at (cx, cy) and those of its pixels that `marked` picks.
template <class Pred>
void refuse_at(ExportResult* result, const uint8_t* page, int cx, int cy, Pred marked) {
    result->cell_x = cx * 8;
    result->cell_y = cy * 8;
    for (int i = 0; i < 64; i++)
        if (marked(page[(cy * 8 + i / 8) * SIDE + cx * 8 + i % 8])) result->marks |= uint64_t{1} << i;
}

CellPixels flipped(const CellPixels& p, int flips) {
    CellPixels out;
    for (int r = 0; r < 8; r++)
        for (int c = 0; c < 8; c++)
            out[r * 8 + c] = p[((flips & FLIP_V) ? 7 - r : r) * 8 + ((flips & FLIP_H) ? 7 - c : c)];
    return out;
}

// The region names map cells and, on the Mega Drive, fits a plane row of 64 entries.
bool region_check(const ExportOptions& o, ExportResult* result) {
    if (!o.region) return true;
    std::string place = text_of("BAD REGION %d,%d,%d,%d", o.region_x, o.region_y, o.region_w, o.region_h);
    bool inside = o.region_x >= 0 && o.region_y >= 0 && o.region_w >= 1 && o.region_h >= 1 &&
                  o.region_x + o.region_w <= MAP_SIDE && o.region_y + o.region_h <= MAP_SIDE;
    if (!o.map)
        refuse(result, REFUSE_REGION, place + " (a region is one of a map, and no map is exported)", "NO MAP");
    else if (!inside)
        refuse(result, REFUSE_REGION, place + " (it must lie inside the map's 512 x 512 cells)", "BAD REGION");
    else if (o.target == TARGET_MD && o.region_w > 32)
        refuse(result, REFUSE_REGION, place + " (a Mega Drive plane row holds 64 entries: W at most 32)",
               "BAD REGION");
    else
        return true;
    return false;
}

// Step 1: each cell's pixel values and bank, row of cells by row of cells as the bank check goes.
// The first cell with a UI colour or a second bank refuses, naming its place; the pixels marked
// are the ones the cell rule says offend.
bool cells_scan(const uint8_t* page, Work* w, ExportResult* result) {
    for (int cy = 0; cy < CELLS; cy++)
        for (int cx = 0; cx < CELLS; cx++) {
            int n = cy * CELLS + cx;
            const uint8_t* top_left = page + cy * 8 * SIDE + cx * 8;
            for (int i = 0; i < 64; i++) {
                uint8_t v = top_left[i / 8 * SIDE + i % 8];
                w->pixels[n][i] = v & 15;
                if (color_clear(v)) w->summary.backdrop_pixels[color_bank(v)]++;
            }
            CellBanks cell = cell_banks(top_left, SIDE);
            if (cell.ui) {
                int i = 0;
                while (!color_ui(top_left[i / 8 * SIDE + i % 8])) i++;
                int x = cx * 8 + i % 8, y = cy * 8 + i / 8;
                refuse(result, REFUSE_UI,
                       text_of("UI COLOUR %d,%d (page pixel %d,%d is colour %d, one of the UI colours 240..255)",
                               x, y, x, y, top_left[i / 8 * SIDE + i % 8]),
                       text_of("UI %d,%d", x, y));
            } else if (cell.mixed()) {
                std::string banks;
                for (int b = 0, left = std::popcount(cell.banks); b <= BANK_LAST_USER; b++)
                    if (cell.banks >> b & 1) banks += text_of(--left == 0 ? " and %d" : banks.empty() ? " %d" : ", %d", b);
                std::string brief = text_of("MIXED %d,%d", cx, cy);
                if (brief.size() > 10) brief = text_of("MIX %d,%d", cx, cy);
                refuse(result, REFUSE_MIXED,
                       text_of("MIXED BANKS %d,%d (the cell at page pixel %d,%d holds colours of banks%s)", cx, cy,
                               cx * 8, cy * 8, banks.c_str()),
                       brief);
            } else {
                w->bank[n] = cell.banks ? cell.majority : NO_BANK;
                if (!cell.banks) w->summary.blank_cells++;
                continue;
            }
            refuse_at(result, page, cx, cy, [&cell](uint8_t v) { return pixel_offends(v, cell); });
            return false;
        }
    return true;
}

// Step 2: banks to palettes. Bank k is palette k while every used bank has a palette of that
// number; otherwise the used banks take the palettes in ascending order.
bool banks_assign(Work* w, int target, ExportResult* result) {
    ExportSummary& s = w->summary;
    for (int b : w->bank)
        if (b != NO_BANK) s.banks_used |= (uint16_t)(1u << b);
    int palettes = export_targets[target].palettes, banks = std::popcount(s.banks_used);
    s.packed = s.banks_used >> palettes != 0;
    if (s.packed && banks > palettes) {
        std::string list;
        for (int k = 0; k < 16; k++)
            if (s.banks_used >> k & 1) list += text_of(" %d", k);
        refuse(result, REFUSE_BANKS,
               text_of("TOO MANY BANKS (%d are used:%s; the %s has %d palettes)", banks, list.c_str(),
                       export_targets[target].name, palettes),
               text_of("BANKS > %d", palettes));
        return false;
    }
    int next = 0;
    for (int k = 0; k < 16; k++)
        if (s.banks_used >> k & 1) s.bank_palette[k] = (uint8_t)(s.packed ? next++ : k);
    return true;
}

// Step 3: the tiles and each cell's entry. With dedupe tile 0 is blank and a cell takes the tile
// it equals, or one it is a flip of (with flip), or else a new tile; without, tile n is cell n.
bool tiles_build(const uint8_t* page, const ExportOptions& o, Work* w, ExportResult* result) {
    const ExportTargetInfo& t = export_targets[o.target];
    ExportSummary& s = w->summary;
    if (!o.dedupe) {
        if (o.target == TARGET_MD && o.tile_base == 0 && w->bank[0] != NO_BANK) {
            refuse(result, REFUSE_CELL0,
                   "CELL 0 NOT BLANK (the Mega Drive shows tile 0 where a plane is empty, and without dedupe "
                   "tile 0 is cell 0)",
                   "CELL 0");
            refuse_at(result, page, 0, 0, [](uint8_t p) { return (p & 15) != 0; });
            return false;
        }
        int first_blank = -1;
        for (int n = 0; n < CELL_COUNT; n++) {
            w->tiles.push_back(n);
            int bank = w->bank[n];
            w->entry[n] = {(uint16_t)(o.tile_base + n), bank == NO_BANK ? uint8_t{0} : s.bank_palette[bank], 0};
            if (bank == NO_BANK && first_blank < 0) first_blank = n;
        }
        s.no_blank_tile = first_blank < 0;
        w->blank = {(uint16_t)(o.tile_base + (first_blank < 0 ? 0 : first_blank)), 0, 0};
    } else {
        std::unordered_map<CellPixels, int, CellPixelsHash> index;
        index.reserve(4 * CELL_COUNT);
        index.emplace(CellPixels{}, 0);
        w->tiles.push_back(-1);
        w->blank = {(uint16_t)o.tile_base, 0, 0};
        for (int n = 0; n < CELL_COUNT; n++) {
            if (w->bank[n] == NO_BANK) {
                w->entry[n] = w->blank;
                continue;
            }
            HardwareEntry e{0, s.bank_palette[w->bank[n]], 0};
            auto found = index.find(w->pixels[n]);
            for (int f = 1; o.flip && found == index.end() && f < 4; f++) {
                found = index.find(flipped(w->pixels[n], f));
                e.flips = (uint8_t)f;
            }
            if (found == index.end()) {
                e.flips = 0;
                found = index.emplace(w->pixels[n], (int)w->tiles.size()).first;
                w->tiles.push_back(n);
            }
            e.tile = (uint16_t)(o.tile_base + found->second);
            w->entry[n] = e;
        }
    }
    int count = (int)w->tiles.size();
    if (o.tile_base + count > t.tiles) {
        refuse(result, REFUSE_TILES,
               text_of("TOO MANY TILES (%d tiles from tile base %d; the %s's entries name tiles 0..%d)", count,
                       o.tile_base, t.name, t.tiles - 1),
               text_of("TILES>%d", t.tiles));
        return false;
    }
    return true;
}

void entry_append(int target, HardwareEntry e, std::string* out) { word_append(target, entry_pack(target, e), out); }

// The four entries of pattern p (top-left, top-right, bottom-left, bottom-right), unflipped.
void pattern_entries(const Work& w, int p, HardwareEntry* quad) {
    int n = (p / 16) * 2 * CELLS + (p % 16) * 2;
    quad[0] = w.entry[n];
    quad[1] = w.entry[n + 1];
    quad[2] = w.entry[n + CELLS];
    quad[3] = w.entry[n + CELLS + 1];
}

std::string chr_file(const Work& w, int target) {
    std::string out;
    out.reserve(w.tiles.size() * 32);
    CellPixels blank{};
    for (int n : w.tiles) tile_append(target, n < 0 ? blank.data() : w.pixels[n].data(), &out);
    return out;
}

// The target's palettes: bank k's colours in bank k's palette, the other palettes black (when
// bank k is palette k, every bank the page may use later keeps its colours too). Entry 0 of
// palette 0 is the backdrop: page colour 0.
std::string pal_file(const uint8_t* palette, const ExportSummary& s, int target) {
    int palettes = export_targets[target].palettes, bank_of[16];
    for (int p = 0; p < 16; p++) bank_of[p] = !s.packed && p < 15 ? p : NO_BANK;
    for (int k = 0; k < 16 && s.packed; k++)
        if (s.banks_used >> k & 1) bank_of[s.bank_palette[k]] = k;
    std::string out;
    for (int p = 0; p < palettes; p++)
        for (int i = 0; i < 16; i++) {
            int colour = p == 0 && i == 0 ? 0 : bank_of[p] * 16 + i;
            word_append(target, bank_of[p] == NO_BANK && colour != 0 ? 0 : colour_pack(target, palette + 3 * colour),
                        &out);
        }
    return out;
}

std::string scr_file(const Work& w, int target) {
    std::string out;
    for (const HardwareEntry& e : w.entry) entry_append(target, e, &out);
    return out;
}

std::string mtl_file(const Work& w, int target) {
    std::string out;
    HardwareEntry quad[4];
    for (int p = 0; p < 256; p++) {
        if (p == 0)
            std::fill(quad, quad + 4, w.blank);
        else
            pattern_entries(w, p, quad);
        for (const HardwareEntry& e : quad) entry_append(target, e, &out);
    }
    return out;
}

// The region as 2W x 2H entries: each map cell its pattern's four entries, swapped and flipped by
// the cell's flip bits; an empty cell four blank ones. Then laid out as the target's map memory
// takes a plane: 32 x 32-entry blocks, block after block, padded with blank entries (GBA, SNES),
// or rows of a 64-entry plane (Mega Drive).
std::string reg_file(const Work& w, const ExportOptions& o) {
    int ew = 2 * o.region_w, eh = 2 * o.region_h;
    std::vector<HardwareEntry> grid((size_t)ew * eh);
    for (int y = 0; y < o.region_h; y++)
        for (int x = 0; x < o.region_w; x++) {
            uint16_t v = o.map[(o.region_x + x) * MAP_SIDE + o.region_y + y];
            HardwareEntry quad[4];
            if (v == 0) {
                std::fill(quad, quad + 4, w.blank);
            } else {
                pattern_entries(w, v & 255, quad);
                if (v & MAP_FLIP_H) {
                    std::swap(quad[0], quad[1]);
                    std::swap(quad[2], quad[3]);
                    for (HardwareEntry& e : quad) e.flips ^= FLIP_H;
                }
                if (v & MAP_FLIP_V) {
                    std::swap(quad[0], quad[2]);
                    std::swap(quad[1], quad[3]);
                    for (HardwareEntry& e : quad) e.flips ^= FLIP_V;
                }
            }
            for (int i = 0; i < 4; i++) grid[(size_t)(2 * y + i / 2) * ew + 2 * x + i % 2] = quad[i];
        }
    auto at = [&](int x, int y) { return x < ew && y < eh ? grid[(size_t)y * ew + x] : w.blank; };
    std::string out;
    if (o.target == TARGET_MD) {
        for (int y = 0; y < eh; y++)
            for (int x = 0; x < 64; x++) entry_append(o.target, at(x, y), &out);
    } else {
        for (int by = 0; by < (eh + 31) / 32; by++)
            for (int bx = 0; bx < (ew + 31) / 32; bx++)
                for (int y = 0; y < 32; y++)
                    for (int x = 0; x < 32; x++) entry_append(o.target, at(bx * 32 + x, by * 32 + y), &out);
    }
    return out;
}

// The warnings NAME.TXT gives: pixels that will show the backdrop in another colour, map cells
// the metatiles show otherwise than the editor, blank entries that are not blank.
void warnings_find(const uint8_t* palette, const ExportOptions& o, Work* w) {
    ExportSummary& s = w->summary;
    uint16_t backdrop = colour_pack(o.target, palette);
    for (int k = 1; k < 15; k++)
        if (s.backdrop_pixels[k] && colour_pack(o.target, palette + 48 * k) != backdrop)
            s.warnings.push_back(text_of("colour %d (colour 0 of bank %d) differs from colour 0: its %d %s "
                                         "the backdrop, colour 0",
                                         16 * k, k, s.backdrop_pixels[k],
                                         s.backdrop_pixels[k] == 1 ? "pixel shows" : "pixels show"));
    if (o.map) {
        int wrapped = 0;
        for (int i = 0; i < MAP_SIDE * MAP_SIDE; i++)
            if (o.map[i] != 0 && (o.map[i] & 255) == 0) wrapped++;
        if (wrapped)
            s.warnings.push_back(text_of("%d map cells name pattern 0 by a value of 256 or more: .MTL's "
                                         "pattern 0 is blank, the editor (and .REG) shows the page's "
                                         "top-left pattern there",
                                         wrapped));
    }
    if (s.no_blank_tile)
        s.warnings.push_back("no cell is blank: the blank entries (pattern 0 of .MTL, the padding of .REG) "
                             "name tile 0, cell 0");
}

}  // namespace

void export_encode(const uint8_t* page, const uint8_t* palette, const ExportOptions& options,
                   const std::string& name, ExportResult* result) {
    *result = ExportResult{};
    Work w;
    if (!region_check(options, result) || !cells_scan(page, &w, result) ||
        !banks_assign(&w, options.target, result) || !tiles_build(page, options, &w, result))
        return;
    w.summary.tiles = (int)w.tiles.size();
    warnings_find(palette, options, &w);
    result->files.push_back({"CHR", chr_file(w, options.target)});
    result->files.push_back({"PAL", pal_file(palette, w.summary, options.target)});
    result->files.push_back({"SCR", scr_file(w, options.target)});
    result->files.push_back({"MTL", mtl_file(w, options.target)});
    if (options.map) result->files.push_back({"MAP", bin_encode(options.map, export_targets[options.target].big_endian)});
    if (options.map && options.region) result->files.push_back({"REG", reg_file(w, options)});
    result->summary = std::move(w.summary);
    result->files.push_back({"TXT", export_text(options, name, *result)});
}

std::string export_stem(const std::string& typed) {
    size_t slash = typed.find_last_of('/');
    std::string base = slash == std::string::npos ? typed : typed.substr(slash + 1);
    size_t dot = base.find_last_of('.');
    if (dot != std::string::npos && dot > 0) base.resize(dot);
    return base;
}
