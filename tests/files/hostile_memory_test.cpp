// Files that claim far more than they hold, or would make a reader hold far more than they are,
// refused by the real program in little memory: its peak resident memory (ru_maxrss) is measured
// here, for the command-line import and for a start-up.
#include <gtest/gtest.h>

#include <string>

#include "doc/pattern_map.h"
#include "platform/png_fixtures.h"
#include "support/e2e.h"

namespace {

// A Release build needs a few MB; a sanitizer's build holds its shadow memory besides.
#ifdef VELDINE_SANITIZE
constexpr long PEAK_KB = 256 * 1024;
#else
constexpr long PEAK_KB = 64 * 1024;
#endif

}  // namespace

// 42 bytes: a 6x6 indexed header, then a chunk that claims 0x73737373 bytes and holds one.
TEST(HostileFiles, AChunkClaimingGigabytesIsRefusedInLittleMemory) {
    const std::string dir = make_temp_dir();
    for (const char* kind : {"sPLT", "tEXt", "zTXt"}) {
        SCOPED_TRACE(kind);
        const std::string file = SIGNATURE + chunk("IHDR", be32(6) + be32(6) + std::string("\x08\x03\0\0\0", 5)) +
                                 be32(0x73737373) + kind + "s";
        ASSERT_EQ(file.size(), 42u);
        write_file(dir + "/BOMB.PNG", file);
        const struct {
            std::vector<std::string> args;
            const char* input;
        } runs[] = {
            {{"--import-banks", "BOMB.PNG", "--out", "x.png"}, ""},
            {{"--headless", "BOMB.PNG"}, "wait 3\n"},
        };
        for (const auto& run : runs) {
            SCOPED_TRACE(run.args[0]);
            RunResult r = run_binary(run.args, run.input, dir);
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(r.err, "veldine: cannot load 'BOMB.PNG': NOT PNG\n");
            EXPECT_LE(r.peak_kb, PEAK_KB);
        }
        EXPECT_EQ(names_in(dir), std::vector<std::string>{"BOMB.PNG"});
    }
}

namespace {

// A map of `side` x `side` cells whose layer holds one <tile gid="N"/> element a cell, as Tiled
// writes XML tile data; cell (x, y) shows tile (x + 3y) mod 256, tile 0 as cell 256.
std::string xml_tiles_map(int side, const std::string& body_before_layer = "") {
    std::string s = R"(<?xml version="1.0" encoding="UTF-8"?>)"
                    "\n<map version=\"1.10\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"" +
                    std::to_string(side) + "\" height=\"" + std::to_string(side) +
                    "\" tilewidth=\"16\" tileheight=\"16\" infinite=\"0\">\n"
                    R"( <tileset firstgid="1" name="t" tilewidth="16" tileheight="16" tilecount="256" columns="16"/>)"
                    "\n" + body_before_layer + " <layer id=\"1\" name=\"L\">\n  <data>\n";
    for (int y = 0; y < side; y++)
        for (int x = 0; x < side; x++) s += "   <tile gid=\"" + std::to_string((x + 3 * y) % 256 + 1) + "\"/>\n";
    return s + "  </data>\n </layer>\n</map>\n";
}

}  // namespace

// 20 MiB of empty elements in a map would take pugixml 330 MB of nodes: the XML reader's budget
// refuses it TOO BIG, the program's peak beyond an idle start-up being the file's own bytes and
// at most the budget.
TEST(HostileFiles, AMapOfMillionsOfEmptyElementsIsTooBigInLittleMemory) {
    const std::string dir = make_temp_dir();
    std::string empty;
    for (size_t i = 0; i < (size_t{20} << 20) / 4; i++) empty += "<a/>";
    write_file(dir + "/EMPTY.TMX", xml_tiles_map(2, empty));
    const RunResult idle = run_binary({"--headless"}, "wait 3\n", dir);
    ASSERT_EQ(idle.status, 0) << idle.err;
    const RunResult r = run_binary({"--headless", "EMPTY.TMX"}, "wait 3\n", dir);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "veldine: cannot load 'EMPTY.TMX': TOO BIG\n");
    EXPECT_LE(r.peak_kb - idle.peak_kb, PEAK_KB);
}

// The budget still takes the largest XML-encoded map the pattern map holds whole.
TEST(HostileFiles, A512By512MapOfTileElementsStillLoads) {
    const std::string dir = make_temp_dir();
    write_file(dir + "/BIG.TMX", xml_tiles_map(512));
    const RunResult r = run_editor_in(dir, "wait 3\n", {"BIG.TMX"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "veldine: 'BIG.TMX': CELLS ONLY (tileset: NO IMAGE)\n");
    int wrong = 0;
    for (int x = 0; x < 512; x++)
        for (int y = 0; y < 512; y++) {
            const int tile = (x + 3 * y) % 256;
            wrong += pattern_map[x * 512 + y] != (tile ? tile : 256);
        }
    EXPECT_EQ(wrong, 0);
}
