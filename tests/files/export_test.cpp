// The export's bytes, worked by hand from the consoles' formats: tiles, colours and entries per
// target, dedupe with flips and palette swaps, banks packed into palettes, the metatiles, the map
// and its region, and every refusal with its place.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "files/export.h"
#include "files/export_source.h"

namespace {

constexpr int SIDE = 256, MAP_SIDE = 512;
const int GBA = console_find("gba"), SNES = console_find("snes"), MD = console_find("md"), SMS = console_find("sms"),
          GG = console_find("gg"), PCE = console_find("pce");

struct Page {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(SIDE * SIDE, 0);
    std::vector<uint8_t> palette = std::vector<uint8_t>(768, 0);
    uint8_t& at(int x, int y) { return pixels[y * SIDE + x]; }
    // Cell (cx, cy) pixel (c, r).
    uint8_t& cell(int cx, int cy, int c, int r) { return at(cx * 8 + c, cy * 8 + r); }
    void colour(int i, int r, int g, int b) {
        palette[3 * i] = (uint8_t)r, palette[3 * i + 1] = (uint8_t)g, palette[3 * i + 2] = (uint8_t)b;
    }
};

ExportResult run(Page& page, ExportOptions o = {}) {
    ExportResult r;
    export_encode(page.pixels.data(), page.palette.data(), o, "T", &r);
    return r;
}

const std::string& file(const ExportResult& r, const char* ext) {
    for (const ExportFile& f : r.files)
        if (f.ext == ext) return f.bytes;
    static const std::string none = "(no such file)";
    ADD_FAILURE() << "no ." << ext << " among the files";
    return none;
}

// `n` bytes from `offset` as "10 32 54 76".
std::string hex(const std::string& bytes, size_t offset, size_t n) {
    std::string out;
    for (size_t i = offset; i < offset + n && i < bytes.size(); i++) {
        char b[4];
        std::snprintf(b, sizeof b, "%s%02x", out.empty() ? "" : " ", (uint8_t)bytes[i]);
        out += b;
    }
    return out;
}

uint16_t word(const ExportResult& r, const char* ext, size_t index, int target) {
    const std::string& f = file(r, ext);
    uint8_t a = (uint8_t)f.at(2 * index), b = (uint8_t)f.at(2 * index + 1);
    return consoles[target].big_endian ? (uint16_t)(a << 8 | b) : (uint16_t)(b << 8 | a);
}

// An entry of .SCR (cell n) or .MTL (index n) decoded back.
HardwareEntry unpack(int target, uint16_t v) {
    if (target == GBA) return {(uint16_t)(v & 0x3FF), (uint8_t)(v >> 12), (uint8_t)((v >> 10) & 3)};
    if (target == SNES) return {(uint16_t)(v & 0x3FF), (uint8_t)((v >> 10) & 7), (uint8_t)((v >> 14) & 3)};
    if (target == MD) return {(uint16_t)(v & 0x7FF), (uint8_t)((v >> 13) & 3), (uint8_t)((v >> 11) & 3)};
    if (target == SMS || target == GG) return {(uint16_t)(v & 0x1FF), (uint8_t)((v >> 11) & 1), (uint8_t)((v >> 9) & 3)};
    if (target == PCE) return {(uint16_t)(v & 0xFFF), (uint8_t)(v >> 12), 0};
    ADD_FAILURE() << "no decoder for console " << target;
    return {};
}

HardwareEntry scr(const ExportResult& r, int target, int cx, int cy) {
    return unpack(target, word(r, "SCR", cy * 32 + cx, target));
}

std::string show(HardwareEntry e) {
    return "tile " + std::to_string(e.tile) + " palette " + std::to_string(e.palette) + " flips " +
           std::to_string(e.flips);
}

// The hand-worked cells: cell (1,0) rows 0 and 1 are colours 0..7 and 8..15; cell (2,0) is that
// cell mirrored left-right in bank 5; cell (3,0) one pixel of bank 1 (with `bank_1`); colour 1 is
// r 31, g 16, b 1 at 5 bits. With the tile base 0x122, cell (1,0) is tile 0x123 and cell (2,0)
// its entry with an h-flip and bank 5: palette 5, or where the banks 0, 1 and 5 do not fit and
// pack, palette 2, or with banks 0 and 5 only, packed into two palettes, palette 1.
Page worked_page(bool bank_1) {
    Page p;
    for (int c = 0; c < 8; c++) {
        p.cell(1, 0, c, 0) = (uint8_t)c;
        p.cell(1, 0, c, 1) = (uint8_t)(8 + c);
        p.cell(2, 0, 7 - c, 0) = (uint8_t)(80 + c);
        p.cell(2, 0, 7 - c, 1) = (uint8_t)(88 + c);
    }
    if (bank_1) p.cell(3, 0, 4, 4) = 17;
    p.colour(1, 62, 33, 3);
    return p;
}

// hardware.md's examples for each console: a tile's rows 0 and 1, r 31 g 16 b 1, and tile 0x123
// with an h-flip, its palette and the priority, through the encoder's files (which set no
// priority) and packed alone.
TEST(ExportBytes, HandWorkedTilesColoursAndEntriesPerConsole) {
    struct Case {
        int target;
        bool bank_1;
        const char* tile_rows_0_1;   // the first 8 bytes of tile 1
        const char* tile_from_16;    // its bytes 16..19
        const char* colour_1;        // palette 0, colour 1
        int palette;                 // cell (2,0)'s palette
        HardwareEntry cell_2;        // cell (2,0)'s entry in .SCR, decoded
        const char* entry;           // and its bytes: no priority
        const char* entry_priority;  // tile 0x123, h-flip, the palette and the priority, packed
        int tiles;
    } cases[] = {
        {GBA, true, "10 32 54 76 98 ba dc fe", "00 00 00 00", "1f 06", 5, {0x123, 5, FLIP_H}, "23 55", "23 55", 3},
        {SNES, true, "55 33 55 33 00 00 00 00", "0f 00 0f ff", "1f 06", 5, {0x123, 5, FLIP_H}, "23 55", "23 75", 3},
        {MD, true, "01 23 45 67 89 ab cd ef", "00 00 00 00", "00 8e", 2, {0x123, 2, FLIP_H}, "49 23", "c9 23", 3},
        // Banks 0 and 5 pack into the two palettes.
        {SMS, false, "55 33 0f 00 55 33 0f ff", "00 00 00 00", "0b", 1, {0x123, 1, FLIP_H}, "23 0b", "23 1b", 2},
        {GG, false, "55 33 0f 00 55 33 0f ff", "00 00 00 00", "8f 00", 1, {0x123, 1, FLIP_H}, "23 0b", "23 1b", 2},
        // No flips: the mirrored cell is a tile of its own, and the entry drops the flip and the priority.
        {PCE, true, "55 33 55 33 00 00 00 00", "0f 00 0f ff", "38 01", 5, {0x124, 5, 0}, "24 51", "23 51", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(consoles[c.target].label);
        Page page = worked_page(c.bank_1);
        ExportOptions o;
        o.target = c.target;
        o.tile_base = 0x122;
        ExportResult r = run(page, o);
        ASSERT_EQ(r.refusal, REFUSE_NONE) << r.reason;
        const std::string& chr = file(r, "CHR");
        ASSERT_EQ(chr.size(), (size_t)c.tiles * 32);   // blank, the worked cell (its mirror), the bank-1 pixel
        EXPECT_EQ(hex(chr, 0, 32), hex(std::string(32, '\0'), 0, 32));
        EXPECT_EQ(hex(chr, 32, 8), c.tile_rows_0_1);
        EXPECT_EQ(hex(chr, 48, 4), c.tile_from_16);
        int colour_bytes = consoles[c.target].colour_bytes;
        EXPECT_EQ(hex(file(r, "PAL"), colour_bytes, colour_bytes), c.colour_1);
        EXPECT_EQ(hex(file(r, "SCR"), 2 * 2, 2), c.entry);
        EXPECT_EQ(show(scr(r, c.target, 1, 0)), show({0x123, 0, 0}));
        EXPECT_EQ(show(scr(r, c.target, 2, 0)), show(c.cell_2));
        EXPECT_EQ(show(scr(r, c.target, 0, 0)), show({0x122, 0, 0}));   // the blank tile
        EXPECT_EQ(file(r, "SCR").size(), 32u * 32 * 2);
        EXPECT_EQ(file(r, "PAL").size(), (size_t)consoles[c.target].palettes * 16 * colour_bytes);
        std::string packed;
        word_append(c.target, entry_pack(c.target, {0x123, (uint8_t)c.palette, FLIP_H, true}), &packed);
        EXPECT_EQ(hex(packed, 0, 2), c.entry_priority);
    }
}

TEST(ExportBytes, EachFieldOfAnEntryAtItsTop) {
    // The v-flip bits and the top of each field, past which nothing spills.
    EXPECT_EQ(entry_pack(GBA, {0x3FF, 15, FLIP_H | FLIP_V}), 0xFFFF);
    EXPECT_EQ(entry_pack(SNES, {0x3FF, 7, FLIP_V}), 0x9FFF);
    EXPECT_EQ(entry_pack(MD, {0x7FF, 3, FLIP_V}), 0x77FF);
    EXPECT_EQ(entry_pack(GBA, {0x7FF, 16, 0}), 0x03FF);
    EXPECT_EQ(entry_pack(SMS, {0x1FF, 1, FLIP_V}), 0x0DFF);
    EXPECT_EQ(entry_pack(SMS, {0x3FF, 3, 0}), 0x09FF);
    EXPECT_EQ(entry_pack(PCE, {0xFFF, 15, FLIP_H | FLIP_V, true}), 0xFFFF);
}

// One asymmetric cell, so each flip of it is a different picture.
void asymmetric(Page& p, int cx, int cy, int bank, int flips) {
    auto put = [&](int c, int r, int v) {
        p.cell(cx, cy, (flips & FLIP_H) ? 7 - c : c, (flips & FLIP_V) ? 7 - r : r) = (uint8_t)(bank * 16 + v);
    };
    put(1, 2, 3);
    put(6, 0, 7);
    put(0, 7, 9);
}

TEST(ExportDedupe, EveryFlipAndAPaletteSwapShareOneTile) {
    Page page;
    asymmetric(page, 0, 0, 2, 0);
    asymmetric(page, 1, 0, 2, FLIP_H);
    asymmetric(page, 2, 0, 3, FLIP_V);
    asymmetric(page, 3, 0, 4, FLIP_H | FLIP_V);
    asymmetric(page, 4, 0, 5, 0);   // the palette swap
    // A cell equal to its own mirror image takes the tile unflipped.
    page.cell(5, 0, 3, 3) = page.cell(5, 0, 4, 3) = 33;
    struct Case {
        bool flip, dedupe;
        int tiles;
        HardwareEntry cells[6];
    } cases[] = {
        {true, true, 3, {{1, 2, 0}, {1, 2, FLIP_H}, {1, 3, FLIP_V}, {1, 4, FLIP_H | FLIP_V}, {1, 5, 0}, {2, 2, 0}}},
        {false, true, 6, {{1, 2, 0}, {2, 2, 0}, {3, 3, 0}, {4, 4, 0}, {1, 5, 0}, {5, 2, 0}}},
        {true, false, 1024, {{0, 2, 0}, {1, 2, 0}, {2, 3, 0}, {3, 4, 0}, {4, 5, 0}, {5, 2, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("flip ") + (c.flip ? "on" : "off") + ", dedupe " + (c.dedupe ? "on" : "off"));
        ExportOptions o;
        o.flip = c.flip;
        o.dedupe = c.dedupe;
        ExportResult r = run(page, o);
        ASSERT_EQ(r.refusal, REFUSE_NONE) << r.reason;
        EXPECT_EQ(r.summary.tiles, c.tiles);
        EXPECT_EQ(file(r, "CHR").size(), (size_t)c.tiles * 32);
        for (int cx = 0; cx < 6; cx++) EXPECT_EQ(show(scr(r, GBA, cx, 0)), show(c.cells[cx])) << "cell " << cx;
        // A blank cell: the blank tile with dedupe, its own tile without.
        EXPECT_EQ(show(scr(r, GBA, 7, 1)), show({(uint16_t)(c.dedupe ? 0 : 39), 0, 0}));
    }
}

TEST(ExportDedupe, TheStoredTileIsTheFirstCellAndFlippedCopiesShowIt) {
    Page page;
    asymmetric(page, 3, 3, 1, FLIP_V);
    asymmetric(page, 4, 3, 1, 0);
    ExportResult r = run(page);
    ASSERT_EQ(r.refusal, REFUSE_NONE) << r.reason;
    // Tile 1 is cell (3,3) as drawn: its bottom-left pixel (0, 7) flipped up is (0, 0): colour 9.
    EXPECT_EQ(hex(file(r, "CHR"), 32, 1), "09");
    EXPECT_EQ(show(scr(r, GBA, 4, 3)), show({1, 1, FLIP_V}));
}

TEST(ExportBanks, PaletteNumbersDirectWhileTheyFitElsePackedAscending) {
    struct Case {
        int target;
        std::vector<int> banks;
        std::vector<int> palettes;   // of each bank in turn
        bool packed;
    } cases[] = {
        {GBA, {0, 3, 9, 14}, {0, 3, 9, 14}, false},
        {SNES, {0, 3, 9, 14}, {0, 1, 2, 3}, true},
        {SNES, {1, 3, 7}, {1, 3, 7}, false},
        {SNES, {1, 2, 3, 4, 5, 6, 7, 8}, {0, 1, 2, 3, 4, 5, 6, 7}, true},
        {MD, {0, 3, 9, 14}, {0, 1, 2, 3}, true},
        {MD, {2, 3}, {2, 3}, false},
        {MD, {5}, {0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(consoles[c.target].label) + " banks " + std::to_string(c.banks.size()));
        Page page;
        for (size_t i = 0; i < c.banks.size(); i++) {
            page.cell((int)i, 1, 0, 0) = (uint8_t)(c.banks[i] * 16 + 1);
            page.colour(c.banks[i] * 16 + 1, 2 * (int)i + 2, 0, 0);   // red 1 + i at 5 bits
            if (c.banks[i] != 0) page.colour(c.banks[i] * 16, 0, 0, 62);   // hidden by the backdrop
        }
        ExportOptions o;
        o.target = c.target;
        ExportResult r = run(page, o);
        ASSERT_EQ(r.refusal, REFUSE_NONE) << r.reason;
        EXPECT_EQ(r.summary.packed, c.packed);
        for (size_t i = 0; i < c.banks.size(); i++) {
            int pal = c.palettes[i];
            EXPECT_EQ(scr(r, c.target, (int)i, 1).palette, pal) << "bank " << c.banks[i];
            // The bank's colour 1 in its palette's entry 1.
            uint16_t red = (uint16_t)(i + 1);
            EXPECT_EQ(word(r, "PAL", pal * 16 + 1, c.target), c.target == MD ? (red >> 2) << 1 : red);
            char table[32];
            std::snprintf(table, sizeof table, "  %2d -> %d\n", c.banks[i], pal);
            EXPECT_NE(file(r, "TXT").find(table), std::string::npos) << table;
        }
        // Palette 0's colour 0 is page colour 0 (black), whatever bank took palette 0.
        EXPECT_EQ(word(r, "PAL", 0, c.target), 0);
    }
}

TEST(ExportBanks, ColourZeroOfAnyBankIsTheBackdropAndWarnsWhenItLooksOtherwise) {
    Page page;
    page.colour(0, 10, 10, 10);
    page.colour(48, 10, 11, 10);   // the same at 5 bits: no warning
    page.colour(80, 40, 0, 0);     // differs: its pixels will show colour 0
    page.cell(0, 0, 0, 0) = 48;    // colour 0 of bank 3 in a bank-2 cell
    page.cell(0, 0, 1, 0) = 35;
    page.cell(1, 0, 0, 0) = 80;    // a cell of colour 0 of bank 5 only: blank
    page.cell(1, 0, 1, 1) = 0;
    page.cell(2, 0, 5, 5) = 80;
    page.cell(2, 0, 6, 6) = 81;
    ExportResult r = run(page);
    ASSERT_EQ(r.refusal, REFUSE_NONE) << r.reason;
    EXPECT_EQ(show(scr(r, GBA, 0, 0)), show({1, 2, 0}));
    EXPECT_EQ(show(scr(r, GBA, 1, 0)), show({0, 0, 0}));
    EXPECT_EQ(r.summary.banks_used, (1 << 2) | (1 << 5));
    EXPECT_EQ(r.summary.blank_cells, 1022);
    ASSERT_EQ(r.summary.warnings.size(), 1u);
    EXPECT_NE(r.summary.warnings[0].find("colour 80 (colour 0 of bank 5)"), std::string::npos)
        << r.summary.warnings[0];
    EXPECT_NE(r.summary.warnings[0].find("its 2 pixels"), std::string::npos) << r.summary.warnings[0];
    EXPECT_NE(file(r, "TXT").find(r.summary.warnings[0]), std::string::npos);
}

// The colour a pixel of value 0 shows, where each console keeps it: entry 0 of palette 0 holds
// page colour 0 (white); where a pixel shows its own palette's entry 0 (the Sega consoles), every
// palette's entry 0 does, and elsewhere a bank's own colour 0 (blue) stays in its palette unseen.
TEST(ExportBanks, PageColourZeroIsWhereTheConsoleShowsColourZero) {
    Page page;
    page.colour(0, 62, 62, 62);
    for (int bank : {3, 9}) {
        page.colour(16 * bank, 0, 0, 62);
        page.cell(bank, 0, 1, 1) = (uint8_t)(16 * bank + 2);
    }
    struct Case {
        int target;
        std::vector<int> palettes;        // palettes whose entry 0 is read
        std::vector<const char*> zero;    // the bytes of each one's entry 0
    } cases[] = {
        {GBA, {0, 3, 9}, {"ff 7f", "00 7c", "00 7c"}},
        {MD, {0, 1}, {"0e ee", "0e 00"}},   // packed: 3 -> 0, 9 -> 1
        {SMS, {0, 1}, {"3f", "3f"}},
        {GG, {0, 1}, {"ff 0f", "ff 0f"}},
        {PCE, {0, 3, 9}, {"ff 01", "07 00", "07 00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(consoles[c.target].label);
        ExportOptions o;
        o.target = c.target;
        ExportResult r = run(page, o);
        ASSERT_EQ(r.refusal, REFUSE_NONE) << r.reason;
        int size = 16 * consoles[c.target].colour_bytes;
        for (size_t i = 0; i < c.palettes.size(); i++)
            EXPECT_EQ(hex(file(r, "PAL"), c.palettes[i] * size, size / 16), c.zero[i]) << "palette " << c.palettes[i];
    }
}

// A page of `count` different cells (none a flip of another), row by row.
Page distinct_cells(int count) {
    Page p;
    for (int n = 0; n < count; n++) {
        int cx = n % 32, cy = n / 32;
        p.cell(cx, cy, 0, 0) = 15;
        for (int i = 0; i < 3; i++) p.cell(cx, cy, 1 + i, 0) = (uint8_t)((n + 1) >> (4 * i) & 15);
    }
    return p;
}

TEST(ExportRefusals, EachNamesItsPlaceAndWritesNothing) {
    struct Case {
        const char* what;
        Page page;
        ExportOptions options;
        int refusal;
        const char* brief;
        const char* reason;   // how the line begins
        int cell_x, cell_y;
        uint64_t marks;
    };
    std::vector<Case> cases;
    auto add = [&](const char* what, int refusal, const char* brief, const char* reason, int cx, int cy,
                   uint64_t marks, auto change, auto options) {
        Case c{what, Page{}, ExportOptions{}, refusal, brief, reason, cx, cy, marks};
        change(c.page);
        options(c.options);
        cases.push_back(std::move(c));
    };
    auto none = [](auto&) {};
    auto target = [](int t) { return [t](ExportOptions& o) { o.target = t; }; };
    add("mixed: the bank of the first coloured pixel is the cell's", REFUSE_MIXED, "MIXED 7,5",
        "MIXED BANKS 7,5 (the cell at page pixel 56,40 holds colours of banks 3 and 5)", 56, 40, 1ull << 13,
        [](Page& p) {
            p.cell(7, 5, 0, 0) = 64;   // colour 0 of bank 4 takes no bank
            p.cell(7, 5, 1, 0) = 49;
            p.cell(7, 5, 5, 1) = 85;
            p.cell(7, 5, 6, 1) = 80;
            p.cell(8, 5, 0, 0) = 200;   // a later cell, also mixed, is not named
            p.cell(8, 5, 1, 0) = 17;
        }, none);
    add("mixed three ways: the marks are the pixels outside the bank most of them use", REFUSE_MIXED,
        "MIXED 2,0", "MIXED BANKS 2,0 (the cell at page pixel 16,0 holds colours of banks 2, 5 and 9)", 16, 0,
        (1ull << 0) | (1ull << 7),
        [](Page& p) {
            p.cell(2, 0, 0, 0) = 33;
            for (int c = 1; c < 4; c++) p.cell(2, 0, c, 0) = 90;
            p.cell(2, 0, 7, 0) = 145;
        }, none);
    add("mixed in the last cell: the short form shortens", REFUSE_MIXED, "MIX 31,31", "MIXED BANKS 31,31", 248,
        248, 1ull << 63, [](Page& p) { p.cell(31, 31, 0, 0) = 17, p.cell(31, 31, 7, 7) = 33; }, none);
    add("a UI colour, named by its pixel", REFUSE_UI, "UI 25,12", "UI COLOUR 25,12 (page pixel 25,12 is colour 245",
        24, 8, (1ull << 33) | (1ull << 63),
        [](Page& p) { p.at(25, 12) = 245, p.at(31, 15) = 240, p.at(24, 8) = 3; }, none);
    add("colour 240 is a UI colour too, though colour 0 of its bank", REFUSE_UI, "UI 0,0", "UI COLOUR 0,0", 0, 0,
        1, [](Page& p) { p.at(0, 0) = 240; }, none);
    add("nine banks on the SNES", REFUSE_BANKS, "BANKS > 8",
        "TOO MANY BANKS (9 are used: 0 1 2 3 4 5 6 7 8; the SNES has 8 palettes)", -1, -1, 0,
        [](Page& p) { for (int k = 0; k < 9; k++) p.cell(k, 0, 0, 0) = (uint8_t)(16 * k + 1); },
        target(SNES));
    add("five banks on the Mega Drive", REFUSE_BANKS, "BANKS > 4", "TOO MANY BANKS (5 are used", -1, -1, 0,
        [](Page& p) { for (int k = 0; k < 5; k++) p.cell(k, 3, 2, 2) = (uint8_t)(16 * k + 3); },
        target(MD));
    add("1024 different cells and the blank tile", REFUSE_TILES, "TILES>1024",
        "TOO MANY TILES (1025 tiles from tile base 0; the GBA's entries name tiles 0..1023)", -1, -1, 0,
        [](Page& p) { p = distinct_cells(1024); }, none);
    add("the tile base counts", REFUSE_TILES, "TILES>1024", "TOO MANY TILES (1024 tiles from tile base 1;", -1,
        -1, 0, none, [](ExportOptions& o) { o.dedupe = false, o.tile_base = 1, o.target = SNES; });
    add("the Mega Drive's 2048 tiles", REFUSE_TILES, "TILES>2048", "TOO MANY TILES (1024 tiles from tile base 1025;",
        -1, -1, 0, none, [](ExportOptions& o) { o.dedupe = false, o.tile_base = 1025, o.target = MD; });
    add("three banks on the Master System", REFUSE_BANKS, "BANKS > 2",
        "TOO MANY BANKS (3 are used: 0 1 2; the SMS has 2 palettes)", -1, -1, 0,
        [](Page& p) { for (int k = 0; k < 3; k++) p.cell(k, 0, 0, 0) = (uint8_t)(16 * k + 1); }, target(SMS));
    add("448 different cells and the blank tile on the Master System", REFUSE_TILES, "TILES>448",
        "TOO MANY TILES (449 tiles from tile base 0; the SMS holds tiles 0..447, below its name table at 0x3800)",
        -1, -1, 0, [](Page& p) { p = distinct_cells(448); }, target(SMS));
    add("a tile base among the PC Engine's BAT words", REFUSE_BASE, "BASE < 64",
        "TILE BASE 63 (the BAT of 32 x 32 words at VRAM word 0 takes tile numbers 0..63: the tile base must be at "
        "least 64)", -1, -1, 0, none, [](ExportOptions& o) { o.target = PCE, o.tile_base = 63; });
    add("a region wider than a Game Gear name table", REFUSE_REGION, "BAD REGION",
        "BAD REGION 0,0,17,1 (a Game Gear name table row holds 32 entries: W at most 16)", -1, -1, 0, none,
        [](ExportOptions& o) {
            static std::vector<uint16_t> map(MAP_SIDE * MAP_SIDE, 0);
            o.target = GG, o.map = map.data(), o.region = true, o.region_w = 17, o.region_h = 1;
        });
    add("cell 0 is tile 0 on the Mega Drive", REFUSE_CELL0, "CELL 0", "CELL 0 NOT BLANK", 0, 0, 1ull << 9,
        [](Page& p) { p.cell(0, 0, 1, 1) = 1, p.cell(0, 0, 2, 1) = 16; },
        [](ExportOptions& o) { o.dedupe = false, o.target = MD; });
    add("a region wider than a Mega Drive plane", REFUSE_REGION, "BAD REGION", "BAD REGION 0,0,33,1", -1, -1, 0, none,
        [](ExportOptions& o) {
            static std::vector<uint16_t> map(MAP_SIDE * MAP_SIDE, 0);
            o.target = MD, o.map = map.data(), o.region = true, o.region_w = 33, o.region_h = 1;
        });
    add("a region past the map's edge", REFUSE_REGION, "BAD REGION", "BAD REGION 500,0,13,1 (it must lie inside",
        -1, -1, 0, none, [](ExportOptions& o) {
            static std::vector<uint16_t> map(MAP_SIDE * MAP_SIDE, 0);
            o.map = map.data(), o.region = true, o.region_x = 500, o.region_w = 13, o.region_h = 1;
        });
    add("a region without a map", REFUSE_REGION, "NO MAP", "BAD REGION 0,0,1,1 (a region is one of a map", -1, -1, 0,
        none, [](ExportOptions& o) { o.region = true, o.region_w = 1, o.region_h = 1; });
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExportResult r = run(c.page, c.options);
        EXPECT_EQ(r.refusal, c.refusal);
        EXPECT_EQ(r.brief, c.brief);
        EXPECT_LE(r.brief.size(), 10u);
        EXPECT_EQ(r.reason.substr(0, std::string(c.reason).size()), c.reason) << r.reason;
        EXPECT_EQ(r.cell_x, c.cell_x);
        EXPECT_EQ(r.cell_y, c.cell_y);
        EXPECT_EQ(r.marks, c.marks);
        EXPECT_TRUE(r.files.empty());
    }
}

TEST(ExportRefusals, WhatTheLimitsStillTake) {
    struct Case {
        const char* what;
        Page page;
        ExportOptions options;
    } cases[] = {
        {"1023 different cells and the blank tile: 1024", distinct_cells(1023), {}},
        {"2047 tiles on the Mega Drive from tile base 1023", distinct_cells(1023),
         {MD, true, true, 1024}},
        {"without dedupe from tile base 0", distinct_cells(1024), {GBA, true, false, 0}},
        {"cell 0 not blank on the Mega Drive with a tile base", distinct_cells(3), {MD, true, false, 16}},
        {"447 different cells and the blank tile on the Master System", distinct_cells(447), {SMS}},
        {"1024 cells without dedupe on the PC Engine from its least tile base", distinct_cells(1024),
         {PCE, true, false}},
        {"fifteen banks on the GBA", [] {
             Page p;
             for (int k = 0; k < 15; k++) p.cell(k, 0, 0, 0) = (uint8_t)(16 * k + 1);
             return p;
         }(), {}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExportResult r = run(c.page, c.options);
        EXPECT_EQ(r.refusal, REFUSE_NONE) << r.reason;
    }
}

// A map with pattern 17 at (10,20), pattern 18 flipped at (11,20), 256 at (26,21).
std::vector<uint16_t> small_map() {
    std::vector<uint16_t> m(MAP_SIDE * MAP_SIDE, 0);
    m[10 * MAP_SIDE + 20] = 17;
    m[11 * MAP_SIDE + 20] = 18 | MAP_FLIP_H;
    m[12 * MAP_SIDE + 20] = 18 | MAP_FLIP_V;
    m[13 * MAP_SIDE + 20] = 18 | MAP_FLIP_H | MAP_FLIP_V | 0x8000;
    m[26 * MAP_SIDE + 21] = 256;
    return m;
}

// Patterns 17 (cells (2..3, 2..3)) and 18 (cells (4..5, 2..3)) with a different cell in each
// corner, and the page's top-left pattern 0.
Page pattern_page() {
    Page p;
    for (int i = 0; i < 4; i++) {
        p.cell(2 + i % 2, 2 + i / 2, i, 0) = (uint8_t)(1 + i);
        p.cell(4 + i % 2, 2 + i / 2, 0, i) = (uint8_t)(21 + i);
    }
    p.cell(0, 0, 7, 7) = 9;
    return p;
}

TEST(ExportMap, MetatilesMapAndRegionLayoutPerTarget) {
    Page page = pattern_page();
    std::vector<uint16_t> map = small_map();
    for (int target : {GBA, SNES, MD}) {
        SCOPED_TRACE(consoles[target].label);
        ExportOptions o;
        o.target = target;
        o.flip = false;
        o.map = map.data();
        o.region = true;
        o.region_x = 10, o.region_y = 20, o.region_w = 17, o.region_h = 2;
        ExportResult r = run(page, o);
        ASSERT_EQ(r.refusal, REFUSE_NONE) << r.reason;
        // Tiles: blank, pattern 0's cell, then 17's four cells and 18's four, row of cells by row.
        auto tile_of = [&](int cx, int cy) { return scr(r, target, cx, cy).tile; };
        HardwareEntry p17[4] = {scr(r, target, 2, 2), scr(r, target, 3, 2), scr(r, target, 2, 3), scr(r, target, 3, 3)};
        HardwareEntry p18[4] = {scr(r, target, 4, 2), scr(r, target, 5, 2), scr(r, target, 4, 3), scr(r, target, 5, 3)};
        EXPECT_EQ(tile_of(2, 2), 2);
        EXPECT_EQ(tile_of(5, 3), 9);
        // .MTL: pattern 0 blank, pattern 17 its four cells in order.
        const std::string& mtl = file(r, "MTL");
        ASSERT_EQ(mtl.size(), 256u * 8);
        for (int i = 0; i < 4; i++) {
            EXPECT_EQ(show(unpack(target, word(r, "MTL", i, target))), show({0, 0, 0}));
            EXPECT_EQ(show(unpack(target, word(r, "MTL", 17 * 4 + i, target))), show(p17[i]));
        }
        // .MAP: the raw values in the target's byte order.
        const std::string& raw = file(r, "MAP");
        ASSERT_EQ(raw.size(), 512u * 512 * 2);
        EXPECT_EQ(word(r, "MAP", 20 * MAP_SIDE + 13, target), 18 | MAP_FLIP_H | MAP_FLIP_V | 0x8000);
        EXPECT_EQ(word(r, "MAP", 21 * MAP_SIDE + 26, target), 256);
        // .REG: 34 x 4 entries; GBA and SNES in two 32 x 32 blocks, the MD in 4 rows of 64.
        const std::string& reg = file(r, "REG");
        bool md = target == MD;
        ASSERT_EQ(reg.size(), md ? 4u * 64 * 2 : 2u * 1024 * 2);
        auto reg_at = [&](int x, int y) {
            size_t i = md ? (size_t)y * 64 + x : (size_t)(x / 32) * 1024 + (size_t)y * 32 + x % 32;
            return unpack(target, word(r, "REG", i, target));
        };
        HardwareEntry blank{0, 0, 0};
        for (int i = 0; i < 4; i++) EXPECT_EQ(show(reg_at(i % 2, i / 2)), show(p17[i])) << i;
        auto flipped = [](HardwareEntry e, int f) { e.flips ^= (uint8_t)f; return e; };
        // 18 with h: right column first, each entry h-flipped; v: bottom row first; both.
        EXPECT_EQ(show(reg_at(2, 0)), show(flipped(p18[1], FLIP_H)));
        EXPECT_EQ(show(reg_at(3, 1)), show(flipped(p18[2], FLIP_H)));
        EXPECT_EQ(show(reg_at(4, 0)), show(flipped(p18[2], FLIP_V)));
        EXPECT_EQ(show(reg_at(5, 1)), show(flipped(p18[1], FLIP_V)));
        EXPECT_EQ(show(reg_at(6, 0)), show(flipped(p18[3], FLIP_H | FLIP_V)));
        EXPECT_EQ(show(reg_at(7, 1)), show(flipped(p18[0], FLIP_H | FLIP_V)));
        EXPECT_EQ(show(reg_at(8, 0)), show(blank));
        // 256 at (26,21) shows the page's top-left pattern, as the editor draws it, in the second
        // block's first columns: its top-left cell is tile 1.
        EXPECT_EQ(show(reg_at(32, 2)), show({1, 0, 0}));
        EXPECT_EQ(show(reg_at(33, 3)), show(blank));
        // Padding: blank entries beyond 34 x 4.
        EXPECT_EQ(show(reg_at(34, 0)), show(blank));
        EXPECT_EQ(show(reg_at(md ? 63 : 60, 3)), show(blank));
        if (!md) {
            EXPECT_EQ(show(unpack(target, word(r, "REG", 1023, target))), show(blank));
        }
        // The map's 256 is a warning: the metatiles show it blank.
        ASSERT_EQ(r.summary.warnings.size(), 1u);
        EXPECT_NE(r.summary.warnings[0].find("1 map cells name pattern 0"), std::string::npos);
    }
}

// Tile n of a .CHR in the SNES's and PC Engine's planes, as 64 pixel values.
std::vector<int> planar_tile(const std::string& chr, int n) {
    std::vector<int> px(64);
    for (int i = 0; i < 64; i++) {
        int r = i / 8, bit = 7 - i % 8;
        const char* t = chr.data() + 32 * n;
        px[i] = (t[2 * r] >> bit & 1) | (t[2 * r + 1] >> bit & 1) << 1 | (t[16 + 2 * r] >> bit & 1) << 2 |
                (t[17 + 2 * r] >> bit & 1) << 3;
    }
    return px;
}

// Cell (cx, cy) of the page as 64 pixel values (0..15), mirrored by `flips`.
std::vector<int> cell_seen(Page& p, int cx, int cy, int flips) {
    std::vector<int> px(64);
    for (int i = 0; i < 64; i++) {
        int c = i % 8, r = i / 8;
        px[i] = p.cell(cx, cy, flips & FLIP_H ? 7 - c : c, flips & FLIP_V ? 7 - r : r) & 15;
    }
    return px;
}

// On the PC Engine a map cell's flips become tiles: each flipped map cell of the region shows
// its pattern's cells mirrored in tiles of their own, counted with the rest; .MTL and .SCR stay
// unflipped. The Master System flips in its entries, in rows of a 32-entry name table.
TEST(ExportMap, WithoutFlipsAFlippedMapCellHasFlippedTilesOfItsOwn) {
    Page page = pattern_page();
    std::vector<uint16_t> map = small_map();
    for (bool dedupe : {true, false}) {
        SCOPED_TRACE(dedupe ? "dedupe" : "no dedupe");
        ExportOptions o;
        o.target = PCE;
        o.dedupe = dedupe;
        o.map = map.data();
        ExportResult plain = run(page, o);
        ASSERT_EQ(plain.refusal, REFUSE_NONE) << plain.reason;
        o.region = true;
        o.region_x = 10, o.region_y = 20, o.region_w = 4, o.region_h = 1;
        ExportResult r = run(page, o);
        ASSERT_EQ(r.refusal, REFUSE_NONE) << r.reason;
        // 18 under three flips, four cells each.
        EXPECT_EQ(r.summary.tiles, plain.summary.tiles + 12);
        EXPECT_TRUE(file(r, "MTL") == file(plain, "MTL"));
        EXPECT_TRUE(file(r, "SCR") == file(plain, "SCR"));
        ASSERT_EQ(file(r, "REG").size(), 2u * 32 * 2);
        const std::string& chr = file(r, "CHR");
        auto reg_at = [&](int x, int y) { return unpack(PCE, word(r, "REG", y * 32 + x, PCE)); };
        // Map cell (11,20), 18 mirrored left-right: its top-left entry shows cell (5,2) mirrored.
        struct Seen {
            int x, y, cx, cy, flips;
        } seen[] = {{0, 0, 2, 2, 0}, {2, 0, 5, 2, FLIP_H}, {3, 1, 4, 3, FLIP_H}, {4, 0, 4, 3, FLIP_V},
                    {6, 0, 5, 3, FLIP_H | FLIP_V}, {7, 1, 4, 2, FLIP_H | FLIP_V}};
        for (const Seen& e : seen) {
            HardwareEntry got = reg_at(e.x, e.y);
            EXPECT_EQ(got.flips, 0);
            ASSERT_LT(got.tile - 64, r.summary.tiles) << e.x << "," << e.y;
            EXPECT_EQ(planar_tile(chr, got.tile - 64), cell_seen(page, e.cx, e.cy, e.flips)) << e.x << "," << e.y;
        }
        EXPECT_NE(file(r, "TXT").find("3 map cells are flipped, which the PCE's entries cannot be"), std::string::npos);
    }
    ExportOptions o;
    o.target = SMS;
    o.map = map.data();
    o.region = true;
    o.region_x = 10, o.region_y = 20, o.region_w = 16, o.region_h = 2;
    ExportResult r = run(page, o);
    ASSERT_EQ(r.refusal, REFUSE_NONE) << r.reason;
    ASSERT_EQ(file(r, "REG").size(), 4u * 32 * 2);
    EXPECT_EQ(show(unpack(SMS, word(r, "REG", 2, SMS))), show({(uint16_t)scr(r, SMS, 5, 2).tile, 1, FLIP_H}));
    EXPECT_EQ(show(unpack(SMS, word(r, "REG", 3 * 32 + 31, SMS))), show({0, 0, 0}));
}

TEST(ExportMap, FilesWithoutAMapAndTheText) {
    Page page = worked_page(true);
    ExportResult r = run(page);
    ASSERT_EQ(r.refusal, REFUSE_NONE) << r.reason;
    std::string exts;
    for (const ExportFile& f : r.files) exts += f.ext + " ";
    EXPECT_EQ(exts, "CHR PAL SCR MTL -SET.PNG TXT ");
    const std::string& txt = file(r, "TXT");
    for (const char* part : {"T.CHR", "T.PAL", "T.SCR", "T.MTL", "tiles: 3, numbered 0..2", "cells: 1024, 1021 blank",
                             "banks: 3 used", "(bank k is palette k)"})
        EXPECT_NE(txt.find(part), std::string::npos) << part << " in\n" << txt;
}

TEST(ExportMap, WithoutDedupeTheBlankEntryIsTheFirstBlankCell) {
    Page page = distinct_cells(40);
    std::vector<uint16_t> map(MAP_SIDE * MAP_SIDE, 0);
    // On the Mega Drive, where a tile base leaves room for 1024 cells and lets cell 0 be drawn on.
    ExportOptions o;
    o.target = MD;
    o.dedupe = false;
    o.tile_base = 100;
    o.map = map.data();
    o.region = true;
    o.region_w = o.region_h = 1;
    ExportResult r = run(page, o);
    ASSERT_EQ(r.refusal, REFUSE_NONE) << r.reason;
    EXPECT_EQ(show(unpack(MD, word(r, "MTL", 0, MD))), show({140, 0, 0}));
    EXPECT_EQ(show(unpack(MD, word(r, "REG", 0, MD))), show({140, 0, 0}));
    EXPECT_TRUE(r.summary.warnings.empty());
    // With no blank cell.
    r = run(page = distinct_cells(1024), o);
    ASSERT_EQ(r.refusal, REFUSE_NONE) << r.reason;
    EXPECT_EQ(show(unpack(MD, word(r, "MTL", 0, MD))), show({100, 0, 0}));
    ASSERT_EQ(r.summary.warnings.size(), 1u);
    EXPECT_NE(r.summary.warnings[0].find("no cell is blank"), std::string::npos);
}

TEST(ExportName, TheStemIsTheNameWithoutDirectoryAndExtension) {
    EXPECT_EQ(export_stem("pics/Hero.png"), "Hero");
    EXPECT_EQ(export_stem("LEVEL1"), "LEVEL1");
    EXPECT_EQ(export_stem("a.b.PCX"), "a.b");
    EXPECT_EQ(export_stem(".hidden"), ".hidden");
}

TEST(ExportName, TheSourceNameIsAnIdentifier) {
    const char* const cases[][2] = {{"hero", "hero"}, {"2 lev-el", "_2_lev_el"}, {"\xc3\x9c" "ber", "__ber"},
                                    {"_9", "_9"}, {"9", "_9"}, {"", "_"}, {"a.b", "a_b"}};
    for (const auto& c : cases) EXPECT_EQ(source_identifier(c[0]), c[1]) << c[0];
}

// A name as long as a file's may be: every line that names it is written whole, in the sources
// and in NAME.TXT, however long the line grows.
TEST(ExportName, ALongNameKeepsEveryLineWhole) {
    const std::string name(250, 'n');
    Page page = worked_page(true);
    struct Case {
        int format;
        const char* ext;
        std::string line;
    } cases[] = {
        {FORMAT_C, "h", "/* " + name + " exported for the GBA */\n#ifndef " + name + "_H\n#define " + name + "_H\n"},
        {FORMAT_C, "h", "extern const unsigned int " + name + "_MTL_len;\n\n#endif\n"},
        {FORMAT_C, "c", "const unsigned int " + name + "_MTL_len = 2048;\n"},
        {FORMAT_ASM, "s", "        .global " + name + "_MTL_len\n        .set " + name + "_MTL_len, 2048\n"},
        {FORMAT_C, "TXT", "  " + name + "_MTL     2048 bytes  the 256 patterns as metatiles"},
    };
    for (const Case& c : cases) {
        ExportOptions o;
        o.format = c.format;
        ExportResult r;
        export_encode(page.pixels.data(), page.palette.data(), o, name, &r);
        ASSERT_EQ(r.refusal, REFUSE_NONE) << r.reason;
        EXPECT_NE(file(r, c.ext).find(c.line), std::string::npos) << c.ext << " lacks\n" << c.line;
    }
    // NAME.TXT's line of NAME.MTL, its columns padded to the longest name, ends with its role.
    ExportResult r;
    export_encode(page.pixels.data(), page.palette.data(), ExportOptions{}, name, &r);
    const std::string& txt = file(r, "TXT");
    const size_t at = txt.find("  " + name + ".MTL ");
    ASSERT_NE(at, std::string::npos) << txt;
    const std::string line = txt.substr(at, txt.find('\n', at) - at);
    EXPECT_NE(line.find(" 2048 bytes  CRC-32 "), std::string::npos) << line;
    EXPECT_TRUE(line.ends_with("(top-left, top-right, bottom-left, bottom-right), pattern 0 blank")) << line;
}

}  // namespace
