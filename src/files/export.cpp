#include "files/export.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <unordered_map>

#include "files/export_cells.h"
#include "files/export_pack.h"
#include "files/export_set.h"
#include "files/export_source.h"
#include "files/export_text.h"
#include "files/map_bin.h"
#include "files/text_printf.h"
#include "ui/cell_banks.h"

namespace {

constexpr int SIDE = 256, CELLS = 32, CELL_COUNT = CELLS * CELLS, MAP_SIDE = 512;
constexpr int NO_BANK = EXPORT_NO_BANK;

using TileIndex = std::unordered_map<CellPixels, int, CellPixelsHash>;

// What the steps hand on: the cells' pixels and banks, the tiles, each cell's entry.
struct Work {
    std::vector<CellPixels> pixels = std::vector<CellPixels>(CELL_COUNT);
    int bank[CELL_COUNT];
    std::vector<CellPixels> tiles;
    std::vector<int> tile_bank;   // each tile's bank: that of the first cell that took it
    TileIndex index;          // with dedupe, each tile's pixels to its number in the file
    HardwareEntry entry[CELL_COUNT];
    HardwareEntry blank;      // an entry that shows nothing
    // On a console without flips: the tile number of cell n flipped by f (1..3), at n * 4 + f, for
    // the region's flipped map cells.
    std::unordered_map<int, uint16_t> flipped_tile;
    ExportSummary summary;
};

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

// The tile base is one the console takes.
bool base_check(const ExportOptions& o, ExportResult* result) {
    const Console& k = consoles[o.target];
    if (o.tile_base >= k.least_tile_base) return true;
    refuse(result, REFUSE_BASE,
           text_of("TILE BASE %d (%s: the tile base must be at least %d)", o.tile_base, k.base_text, k.least_tile_base),
           text_of("BASE < %d", k.least_tile_base));
    return false;
}

// The region names map cells and, where the console's plane is rows of one width, fits it.
bool region_check(const ExportOptions& o, ExportResult* result) {
    if (!o.region) return true;
    const Console& k = consoles[o.target];
    std::string place = text_of("BAD REGION %d,%d,%d,%d", o.region_x, o.region_y, o.region_w, o.region_h);
    bool inside = o.region_x >= 0 && o.region_y >= 0 && o.region_w >= 1 && o.region_h >= 1 &&
                  o.region_x + o.region_w <= MAP_SIDE && o.region_y + o.region_h <= MAP_SIDE;
    if (!o.map)
        refuse(result, REFUSE_REGION, place + " (a region is one of a map, and no map is exported)", "NO MAP");
    else if (!inside)
        refuse(result, REFUSE_REGION, place + " (it must lie inside the map's 512 x 512 cells)", "BAD REGION");
    else if (k.plane_h == 0 && 2 * o.region_w > k.plane_w)
        refuse(result, REFUSE_REGION, place + " (" + k.plane_text + ")", "BAD REGION");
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
                if (color_clear(v)) w->summary.backdrop_pixels[color_bank(v)]++;
            }
            const ExportCell scanned = export_cell(top_left, SIDE);
            const CellBanks& cell = scanned.judged;
            w->pixels[n] = scanned.pixels;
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
                w->bank[n] = scanned.bank;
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
uint16_t banks_of(const Work& w) {
    uint16_t used = 0;
    for (int b : w.bank)
        if (b != NO_BANK) used |= (uint16_t)(1u << b);
    return used;
}

bool banks_assign(Work* w, const ExportOptions& o, ExportResult* result) {
    const int target = o.target;
    ExportSummary& s = w->summary;
    s.banks_used |= banks_of(*w);
    // A region cell's palette override is a bank its entries use.
    for (int y = 0; o.attrs && o.region && y < o.region_h; y++)
        for (int x = 0; x < o.region_w; x++) {
            const size_t i = size_t(o.region_x + x) * MAP_SIDE + o.region_y + y;
            if (o.map[i] != 0 && attr_bank(o.attrs[i]) >= 0) s.banks_used |= (uint16_t)(1u << attr_bank(o.attrs[i]));
        }
    int palettes = consoles[target].palettes, banks = std::popcount(s.banks_used);
    s.packed = s.banks_used >> palettes != 0;
    if (s.packed && banks > palettes) {
        std::string list;
        for (int k = 0; k < 16; k++)
            if (s.banks_used >> k & 1) list += text_of(" %d", k);
        refuse(result, REFUSE_BANKS,
               text_of("TOO MANY BANKS (%d are used:%s; the %s has %d palettes)", banks, list.c_str(),
                       consoles[target].label, palettes),
               text_of("BANKS > %d", palettes));
        return false;
    }
    int next = 0;
    for (int k = 0; k < 16; k++)
        if (s.banks_used >> k & 1) s.bank_palette[k] = (uint8_t)(s.packed ? next++ : k);
    return true;
}

// Step 3: the tiles and each cell's entry. With dedupe tile 0 is blank and a cell takes the tile
// it equals, or one it is a flip of (with flip, where the console flips), or else a new tile;
// without, tile n is cell n.
bool tiles_build(const uint8_t* page, const ExportOptions& o, Work* w, ExportResult* result) {
    const Console& k = consoles[o.target];
    ExportSummary& s = w->summary;
    if (!o.dedupe) {
        if (k.tile_0_shown && o.tile_base == 0 && w->bank[0] != NO_BANK) {
            refuse(result, REFUSE_CELL0, std::string("CELL 0 NOT BLANK (") + k.tile_0_text + ")", "CELL 0");
            refuse_at(result, page, 0, 0, [](uint8_t p) { return (p & 15) != 0; });
            return false;
        }
        int first_blank = -1;
        for (int n = 0; n < CELL_COUNT; n++) {
            w->tiles.push_back(w->pixels[n]);
            w->tile_bank.push_back(w->bank[n]);
            int bank = w->bank[n];
            w->entry[n] = {(uint16_t)(o.tile_base + n), bank == NO_BANK ? uint8_t{0} : s.bank_palette[bank], 0};
            if (bank == NO_BANK && first_blank < 0) first_blank = n;
        }
        s.no_blank_tile = first_blank < 0;
        w->blank = {(uint16_t)(o.tile_base + (first_blank < 0 ? 0 : first_blank)), 0, 0};
    } else {
        bool flip = o.flip && console_flips(o.target);
        // The blank tile once: a picture after the first of a set finds the tiles so far here.
        if (w->tiles.empty()) {
            w->index.reserve(4 * CELL_COUNT);
            w->index.emplace(CellPixels{}, 0);
            w->tiles.push_back(CellPixels{});
            w->tile_bank.push_back(NO_BANK);
        }
        w->blank = {(uint16_t)o.tile_base, 0, 0};
        for (int n = 0; n < CELL_COUNT; n++) {
            if (w->bank[n] == NO_BANK) {
                w->entry[n] = w->blank;
                continue;
            }
            HardwareEntry e{0, s.bank_palette[w->bank[n]], 0};
            auto found = w->index.find(w->pixels[n]);
            for (int f = 1; flip && found == w->index.end() && f < 4; f++) {
                found = w->index.find(tile_flipped(w->pixels[n], f));
                e.flips = (uint8_t)f;
            }
            if (found == w->index.end()) {
                e.flips = 0;
                found = w->index.emplace(w->pixels[n], (int)w->tiles.size()).first;
                w->tiles.push_back(w->pixels[n]);
                w->tile_bank.push_back(w->bank[n]);
            }
            e.tile = (uint16_t)(o.tile_base + found->second);
            w->entry[n] = e;
        }
    }
    return true;
}

// Step 4, on a console without flips: each cell a flipped map cell of the region shows gets a
// tile of its own, flipped as the map cell is (with dedupe, an exact repeat of
// a tile takes that one; without, the flipped tiles are shared among themselves).
void flipped_tiles_build(const ExportOptions& o, Work* w) {
    if (!o.map || !o.region || console_flips(o.target)) return;
    for (int y = 0; y < o.region_h; y++)
        for (int x = 0; x < o.region_w; x++) {
            uint16_t v = o.map[(o.region_x + x) * MAP_SIDE + o.region_y + y];
            int f = (v & MAP_FLIP_H ? FLIP_H : 0) | (v & MAP_FLIP_V ? FLIP_V : 0);
            if (v == 0 || f == 0) continue;
            int p = v & 255, top_left = (p / 16) * 2 * CELLS + (p % 16) * 2;
            for (int n : {top_left, top_left + 1, top_left + CELLS, top_left + CELLS + 1}) {
                if (w->bank[n] == NO_BANK || w->flipped_tile.count(n * 4 + f)) continue;
                CellPixels pixels = tile_flipped(w->pixels[n], f);
                auto found = w->index.find(pixels);
                if (found == w->index.end()) {
                    found = w->index.emplace(pixels, (int)w->tiles.size()).first;
                    w->tiles.push_back(pixels);
                    w->tile_bank.push_back(w->bank[n]);
                }
                w->flipped_tile[n * 4 + f] = (uint16_t)(o.tile_base + found->second);
            }
        }
}

// The tiles, from the tile base, are ones the console holds.
bool tiles_check(const ExportOptions& o, const Work& w, ExportResult* result) {
    const Console& k = consoles[o.target];
    int count = (int)w.tiles.size();
    if (o.tile_base + count <= k.tile_limit) return true;
    refuse(result, REFUSE_TILES, text_of("TOO MANY TILES (%d tiles from tile base %d; %s)", count, o.tile_base, k.tiles_text),
           text_of("TILES>%d", k.tile_limit));
    return false;
}

void entry_append(int target, HardwareEntry e, std::string* out) { word_append(target, entry_pack(target, e), out); }

// The four cells of pattern p: top-left, top-right, bottom-left, bottom-right.
void pattern_cells(int p, int* quad) {
    int n = (p / 16) * 2 * CELLS + (p % 16) * 2;
    quad[0] = n;
    quad[1] = n + 1;
    quad[2] = n + CELLS;
    quad[3] = n + CELLS + 1;
}

std::string chr_file(const Work& w, int target) {
    std::string out;
    out.reserve(w.tiles.size() * 32);
    for (const CellPixels& t : w.tiles) tile_append(target, t.data(), &out);
    return out;
}

// The console's palettes: bank k's colours in bank k's palette, the other palettes black (when
// bank k is palette k, every bank the page may use later keeps its colours too). Page colour 0
// is entry 0 of palette 0, which is what a pixel of value 0 shows; where it shows entry 0 of its
// own palette, entry 0 of every palette.
std::string pal_file(const uint8_t* palette, const ExportSummary& s, int target) {
    const Console& k = consoles[target];
    int bank_of[16];
    for (int p = 0; p < 16; p++) bank_of[p] = !s.packed && p < 15 ? p : NO_BANK;
    for (int b = 0; b < 16 && s.packed; b++)
        if (s.banks_used >> b & 1) bank_of[s.bank_palette[b]] = b;
    static const uint8_t black[3] = {0, 0, 0};
    std::string out;
    for (int p = 0; p < k.palettes; p++)
        for (int i = 0; i < 16; i++) {
            bool zero = i == 0 && (p == 0 || k.colour_zero == ZERO_OWN_ENTRY);
            int colour = zero ? 0 : bank_of[p] * 16 + i;
            colour_append(target, bank_of[p] == NO_BANK && !zero ? black : palette + 3 * colour, &out);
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
    int quad[4];
    for (int p = 0; p < 256; p++) {
        pattern_cells(p, quad);
        for (int n : quad) entry_append(target, p == 0 ? w.blank : w.entry[n], &out);
    }
    return out;
}

// The region as 2W x 2H entries: each map cell its pattern's four entries, swapped and flipped by
// the cell's flip bits (on a console without flips, the flipped cells' own tiles); an empty cell
// four blank ones. Then laid out as the console's map memory takes a plane: blocks of plane_w x
// plane_h entries, block after block, padded with blank entries, or rows of a plane plane_w wide.
std::string reg_file(const Work& w, const ExportOptions& o) {
    const Console& k = consoles[o.target];
    bool flips = console_flips(o.target);
    int ew = 2 * o.region_w, eh = 2 * o.region_h;
    std::vector<HardwareEntry> grid((size_t)ew * eh);
    for (int y = 0; y < o.region_h; y++)
        for (int x = 0; x < o.region_w; x++) {
            uint16_t v = o.map[(o.region_x + x) * MAP_SIDE + o.region_y + y];
            const uint8_t a = o.attrs && v != 0 ? o.attrs[(o.region_x + x) * MAP_SIDE + o.region_y + y] : 0;
            int f = (v & MAP_FLIP_H ? FLIP_H : 0) | (v & MAP_FLIP_V ? FLIP_V : 0);
            int cells[4];
            pattern_cells(v & 255, cells);
            if (f & FLIP_H) std::swap(cells[0], cells[1]), std::swap(cells[2], cells[3]);
            if (f & FLIP_V) std::swap(cells[0], cells[2]), std::swap(cells[1], cells[3]);
            for (int i = 0; i < 4; i++) {
                HardwareEntry e = v == 0 ? w.blank : w.entry[cells[i]];
                if (v != 0 && flips) e.flips ^= (uint8_t)f;
                else if (v != 0 && f && w.bank[cells[i]] != NO_BANK) e.tile = w.flipped_tile.at(cells[i] * 4 + f);
                // The cell's attributes: the override's palette for all four, and the priority.
                if (attr_bank(a) >= 0) e.palette = w.summary.bank_palette[attr_bank(a)];
                if (a & ATTR_PRIORITY) e.priority = true;
                grid[(size_t)(2 * y + i / 2) * ew + 2 * x + i % 2] = e;
            }
        }
    auto at = [&](int x, int y) { return x < ew && y < eh ? grid[(size_t)y * ew + x] : w.blank; };
    int bw = k.plane_w, bh = k.plane_h ? k.plane_h : eh;
    std::string out;
    for (int by = 0; by < (eh + bh - 1) / bh; by++)
        for (int bx = 0; bx < (ew + bw - 1) / bw; bx++)
            for (int y = 0; y < bh; y++)
                for (int x = 0; x < bw; x++) entry_append(o.target, at(bx * bw + x, by * bh + y), &out);
    return out;
}

// The warnings NAME.TXT gives: pixels that will show the backdrop in another colour, map cells
// the metatiles show otherwise than the editor, blank entries that are not blank.
void warnings_find(const uint8_t* palette, const ExportOptions& o, Work* w) {
    const Console& c = consoles[o.target];
    ExportSummary& s = w->summary;
    uint16_t backdrop = colour_pack(o.target, palette);
    for (int k = 1; k < 15; k++)
        if (s.backdrop_pixels[k] && colour_pack(o.target, palette + 48 * k) != backdrop)
            s.warnings.push_back(text_of("colour %d (colour 0 of bank %d) differs from colour 0: its %d %s %s",
                                         16 * k, k, s.backdrop_pixels[k],
                                         s.backdrop_pixels[k] == 1 ? "pixel shows" : "pixels show", c.zero_shows));
    if (o.map) {
        int wrapped = 0, flipped_cells = 0;
        for (int i = 0; i < MAP_SIDE * MAP_SIDE; i++) {
            if (o.map[i] != 0 && (o.map[i] & 255) == 0) wrapped++;
            if (o.map[i] != 0 && (o.map[i] & (MAP_FLIP_H | MAP_FLIP_V))) flipped_cells++;
        }
        if (wrapped)
            s.warnings.push_back(text_of("%d map cells name pattern 0 by a value of 256 or more: .MTL's "
                                         "pattern 0 is blank, the editor (and .REG) shows the page's "
                                         "top-left pattern there",
                                         wrapped));
        int priority_cells = 0;
        for (int y = 0; o.attrs && o.region && y < o.region_h; y++)
            for (int x = 0; x < o.region_w; x++) {
                const size_t i = size_t(o.region_x + x) * MAP_SIDE + o.region_y + y;
                priority_cells += o.map[i] != 0 && (o.attrs[i] & ATTR_PRIORITY);
            }
        if (priority_cells && c.priority_bit < 0)
            s.warnings.push_back(text_of("%d cells of the region have priority, which the %s's entries cannot "
                                         "hold: .REG leaves it out",
                                         priority_cells, c.label));
        if (flipped_cells && !console_flips(o.target))
            s.warnings.push_back(text_of("%d map cells are flipped, which the %s's entries cannot be: .MTL's "
                                         "patterns show them unflipped (.REG holds flipped tiles of its own)",
                                         flipped_cells, c.label));
    }
    if (s.no_blank_tile)
        s.warnings.push_back("no cell is blank: the blank entries (pattern 0 of .MTL, the padding of .REG) "
                             "name tile 0, cell 0");
}

// The palettes stay as the console's registers take them; the rest is packed where asked.
void bins_pack(const ExportOptions& o, std::vector<ExportFile>* bins, ExportSummary* s) {
    for (ExportFile& f : *bins) {
        ExportPart part{f.ext, 0, f.bytes.size(), o.packing != PACK_NONE && f.ext != "PAL"};
        if (part.packed) f.bytes = export_pack(o.packing, f.bytes);
        part.size = f.bytes.size();
        s->parts.push_back(part);
    }
}

// NAME-SET.PNG and NAME.TXT after the other files, the summary handed on.
void set_and_text(const ExportOptions& o, const std::string& name, const uint8_t* palette, Work* w,
                  ExportResult* result) {
    std::vector<uint8_t> tile_pixels;
    tile_pixels.reserve(w->tiles.size() * 64);
    for (const CellPixels& t : w->tiles) tile_pixels.insert(tile_pixels.end(), t.begin(), t.end());
    result->files.push_back({"-SET.PNG", tile_set_png(tile_pixels, w->tile_bank, palette)});
    result->summary = std::move(w->summary);
    result->files.push_back({"TXT", export_text(o, name, *result)});
}

}  // namespace

void export_encode(const uint8_t* page, const uint8_t* palette, const ExportOptions& options,
                   const std::string& name, ExportResult* result) {
    *result = ExportResult{};
    ExportOptions o = options;
    if (o.tile_base < 0) o.tile_base = consoles[o.target].least_tile_base;
    Work w;
    if (!base_check(o, result) || !region_check(o, result) || !cells_scan(page, &w, result) ||
        !banks_assign(&w, o, result) || !tiles_build(page, o, &w, result))
        return;
    flipped_tiles_build(o, &w);
    if (!tiles_check(o, w, result)) return;
    w.summary.tiles = (int)w.tiles.size();
    warnings_find(palette, o, &w);
    std::vector<ExportFile> bins;
    bins.push_back({"CHR", chr_file(w, o.target)});
    bins.push_back({"PAL", pal_file(palette, w.summary, o.target)});
    bins.push_back({"SCR", scr_file(w, o.target)});
    bins.push_back({"MTL", mtl_file(w, o.target)});
    if (o.map) bins.push_back({"MAP", bin_encode(o.map, consoles[o.target].big_endian)});
    if (o.map && o.attrs && std::any_of(o.attrs, o.attrs + MAP_SIDE * MAP_SIDE, [](uint8_t a) { return a != 0; }))
        bins.push_back({"ATR", attrs_encode(o.attrs)});
    if (o.map && o.region) bins.push_back({"REG", reg_file(w, o)});
    bins_pack(o, &bins, &w.summary);
    if (o.format == FORMAT_BIN) {
        result->files = std::move(bins);
    } else {
        std::vector<SourceCount> counts = {{"TILES", (long)w.tiles.size()}, {"TILE_BASE", o.tile_base},
                                           {"PALETTES", consoles[o.target].palettes}};
        if (o.map && o.region) {
            counts.push_back({"REG_W", 2L * o.region_w});
            counts.push_back({"REG_H", 2L * o.region_h});
        }
        for (const ExportPart& p : w.summary.parts)
            if (p.packed) counts.push_back({p.ext + "_UNPACKED", (long)p.unpacked});
        result->files = source_files(o.format, o.target, name, bins, counts);
    }
    set_and_text(o, name, palette, &w, result);
}

void export_encode_set(const std::vector<const uint8_t*>& pages, const std::vector<const uint8_t*>& palettes,
                       const std::vector<std::string>& names, const ExportOptions& options, const std::string& name,
                       ExportResult* result) {
    *result = ExportResult{};
    ExportOptions o = options;
    if (o.tile_base < 0) o.tile_base = consoles[o.target].least_tile_base;
    size_t n = pages.size();
    std::vector<Work> works(n);
    Work all;   // the union of the banks, the shared tiles and the summary of the set
    std::fill(all.bank, all.bank + CELL_COUNT, NO_BANK);   // its cells are none: the pages' banks come in below
    int owner[16];   // the first picture that uses each bank
    std::fill(owner, owner + 16, -1);
    if (!base_check(o, result)) return;
    for (size_t i = 0; i < n; i++) {
        if (!cells_scan(pages[i], &works[i], result)) {
            result->reason = names[i] + ": " + result->reason;
            return;
        }
        uint16_t used = banks_of(works[i]);
        for (int k = 0; k < 16; k++) {
            if (!(used >> k & 1)) continue;
            if (owner[k] < 0) owner[k] = (int)i;
            else if (std::memcmp(palettes[owner[k]] + 48 * k, palettes[i] + 48 * k, 48) != 0) {
                refuse(result, REFUSE_COLOURS,
                       text_of("BANK %d DIFFERS (%s and %s give bank %d different colours; a set shares its palettes)",
                               k, names[owner[k]].c_str(), names[i].c_str(), k),
                       text_of("BANK %d", k));
                return;
            }
        }
        all.summary.banks_used |= used;
        all.summary.blank_cells += works[i].summary.blank_cells;
        for (int k = 0; k < 16; k++) all.summary.backdrop_pixels[k] += works[i].summary.backdrop_pixels[k];
    }
    if (!banks_assign(&all, o, result)) return;
    // The pages one after another against one tile list: each keeps the entries of its cells.
    for (size_t i = 0; i < n; i++) {
        Work& w = works[i];
        std::copy(all.summary.bank_palette, all.summary.bank_palette + 16, w.summary.bank_palette);
        w.tiles = std::move(all.tiles);
        w.tile_bank = std::move(all.tile_bank);
        w.index = std::move(all.index);
        size_t before = w.tiles.size();
        tiles_build(pages[i], o, &w, result);
        all.summary.added.push_back({names[i], (int)(w.tiles.size() - before)});
        all.tiles = std::move(w.tiles);
        all.tile_bank = std::move(w.tile_bank);
        all.index = std::move(w.index);
    }
    if (!tiles_check(o, all, result)) return;
    all.summary.tiles = (int)all.tiles.size();
    // The palettes are those of the pictures that use each bank, the others the first's.
    std::vector<uint8_t> palette(palettes[0], palettes[0] + 768);
    for (int k = 0; k < 16; k++)
        if (owner[k] > 0) std::memcpy(palette.data() + 48 * k, palettes[owner[k]] + 48 * k, 48);
    warnings_find(palette.data(), o, &all);
    std::vector<ExportFile> bins;
    bins.push_back({"CHR", chr_file(all, o.target)});
    bins.push_back({"PAL", pal_file(palette.data(), all.summary, o.target)});
    for (size_t i = 0; i < n; i++) bins.push_back({names[i] + ".SCR", scr_file(works[i], o.target)});
    bins_pack(o, &bins, &all.summary);
    result->files = std::move(bins);
    set_and_text(o, name, palette.data(), &all, result);
}

std::string export_stem(const std::string& typed) {
    size_t slash = typed.find_last_of('/');
    std::string base = slash == std::string::npos ? typed : typed.substr(slash + 1);
    size_t dot = base.find_last_of('.');
    if (dot != std::string::npos && dot > 0) base.resize(dot);
    return base;
}
