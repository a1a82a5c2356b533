// veldine --export with a map whose cells carry attributes, through the real binary: NAME.REG's
// entries take each cell's override palette and priority bit (read back by a decoder of the
// test's own for each console's entry layout), NAME.ATR holds the attribute bytes, and a console
// whose entries have no priority warns instead.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "doc/pattern_map.h"
#include "files/export.h"
#include "files/map_bin.h"
#include "files/pcx.h"
#include "files/tmx.h"
#include "support/e2e.h"

namespace {

constexpr int MAP_SIDE = 512;

// Pattern 1 of bank 0 colours and pattern 2 of bank 2's.
void picture_write(const std::string& path) {
    std::vector<uint8_t> page(256 * 256, 0), palette(768, 0);
    for (int y = 0; y < 16; y++)
        for (int x = 16; x < 48; x++) page[y * 256 + x] = uint8_t((x < 32 ? 0 : 32) + 1 + (x + y) % 15);
    for (int i = 0; i < 240 * 3; i++) palette[i] = uint8_t((i * 5) % 64);
    std::vector<uint8_t> pcx = pcx_encode(page.data(), palette.data());
    write_file(path, std::string(pcx.begin(), pcx.end()));
}

struct Cell { uint16_t value; uint8_t attrs; int palette; bool priority; };
// Row 0 of the map: pattern 1 in bank 3; pattern 1 in bank 1 with priority; pattern 2 with
// priority alone (its own bank 2); pattern 2 plain.
const Cell ROW[] = {{1, 4, 3, false}, {1, 2 | 0x10, 1, true}, {2, 0x10, 2, true}, {2, 0, 2, false}};

struct Files {
    std::vector<uint16_t> cells = std::vector<uint16_t>(MAP_SIDE * MAP_SIDE, 0);
    std::vector<uint8_t> attrs = std::vector<uint8_t>(MAP_SIDE * MAP_SIDE, 0);
    std::string dir = make_temp_dir();
    Files() {
        for (int x = 0; x < 4; x++) cells[x * MAP_SIDE] = ROW[x].value, attrs[x * MAP_SIDE] = ROW[x].attrs;
        picture_write(dir + "/Hero.pcx");
        write_file(dir + "/level.tmx", tmx_encode(cells.data(), "level.png", TMX_DATA_CSV, nullptr, attrs.data()));
        write_file(dir + "/level.bin", bin_encode(cells.data()));
        write_file(dir + "/level.ATR", attrs_encode(attrs.data()));
    }
};

// An entry's palette and priority as each console lays its 16 bits out, and its byte order.
struct Layout { const char* option; bool big_endian; int palette_shift, palette_mask, priority_bit; };
const Layout SNES{"snes", false, 10, 7, 13}, MD{"md", true, 13, 3, 15}, GBA{"gba", false, 12, 15, -1};

uint16_t entry_at(const std::string& reg, const Layout& l, int plane_w, int x, int y) {
    const size_t i = 2 * (size_t(y) * plane_w + x);
    const uint8_t a = uint8_t(reg[i]), b = uint8_t(reg[i + 1]);
    return l.big_endian ? uint16_t(a << 8 | b) : uint16_t(b << 8 | a);
}

TEST(ExportAttrs, RegionEntriesTakeTheOverridePaletteAndThePriorityBit) {
    struct Case { const Layout& layout; const char* map; int plane_w; } cases[] = {
        {SNES, "level.tmx", 32}, {MD, "level.tmx", 64}, {SNES, "level.bin", 32}, {GBA, "level.bin", 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.layout.option) + " " + c.map);
        Files f;
        RunResult r = run_binary({"--export", c.layout.option, "--map", c.map, "--region", "0,0,4,1", "--out", "out",
                                  "Hero.pcx"}, "", f.dir);
        ASSERT_EQ(r.status, 0) << r.err;
        if (c.layout.priority_bit < 0)
            EXPECT_EQ(r.err, "veldine: warning: 2 cells of the region have priority, which the GBA's entries "
                             "cannot hold: .REG leaves it out\n");
        else
            EXPECT_EQ(r.err, "");
        const std::string reg = read_file(f.dir + "/out/Hero.REG");
        ASSERT_GE(reg.size(), size_t(2 * 2 * c.plane_w));
        for (int x = 0; x < 8; x++)
            for (int y = 0; y < 2; y++) {
                const uint16_t e = entry_at(reg, c.layout, c.plane_w, x, y);
                const Cell& want = ROW[x / 2];
                EXPECT_EQ(e >> c.layout.palette_shift & c.layout.palette_mask, want.palette) << x << "," << y;
                if (c.layout.priority_bit >= 0) {
                    EXPECT_EQ(bool(e >> c.layout.priority_bit & 1), want.priority) << x << "," << y;
                }
            }
        // NAME.ATR: the attribute bytes row by row; NAME.MAP keeps the cell values alone.
        const std::string atr = read_file(f.dir + "/out/Hero.ATR");
        ASSERT_EQ(atr.size(), size_t{MAP_SIDE * MAP_SIDE});
        for (int x = 0; x < 5; x++) EXPECT_EQ(uint8_t(atr[x]), x < 4 ? ROW[x].attrs : 0) << x;
        const std::string map = read_file(f.dir + "/out/Hero.MAP");
        ASSERT_EQ(map.size(), size_t{2 * MAP_SIDE * MAP_SIDE});
        EXPECT_EQ(uint8_t(map[c.layout.big_endian ? 3 : 2]), 1);   // cell (1, 0): pattern 1, no bits added
        // A pattern used with several palettes is stored once: the tiles are those of the page alone.
        ASSERT_EQ(run_binary({"--export", c.layout.option, "--out", "plain", "Hero.pcx"}, "", f.dir).status, 0);
        EXPECT_TRUE(read_file(f.dir + "/out/Hero.CHR") == read_file(f.dir + "/plain/Hero.CHR"));
    }
}

// A map without attributes writes no NAME.ATR.
TEST(ExportAttrs, NoAttributesNoAtrFile) {
    Files f;
    write_file(f.dir + "/plain.bin", bin_encode(f.cells.data()));
    RunResult r = run_binary({"--export", "snes", "--map", "plain.bin", "--out", "out", "Hero.pcx"}, "", f.dir);
    ASSERT_EQ(r.status, 0) << r.err;
    struct stat st;
    EXPECT_NE(stat((f.dir + "/out/Hero.ATR").c_str(), &st), 0);
    EXPECT_EQ(stat((f.dir + "/out/Hero.MAP").c_str(), &st), 0);
}

}  // namespace
