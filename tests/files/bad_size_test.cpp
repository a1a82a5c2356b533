// PCX headers whose sizes are nothing (a width or height of 0 or below, a line length of 0 or
// below or too short for its width) are refused with BAD SIZE wherever a picture comes in: the
// load dialogs (with the banks switch too), the start-up, --import-banks and --export; nothing
// on the page, the palette or the session changes; a map whose tiles are such a picture loads its
// cells only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/browser_support.h"
#include "doc/pattern_map.h"
#include "files/pcx.h"
#include "palette/palette.h"
#include "support/e2e.h"
#include "ui/overlays.h"

namespace {

using namespace browser_test;

const std::string START = "wait 10\n";

std::string le16(int v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }

// An 8-bit PCX with corners (xmin, ymin)..(xmax, ymax) and `line` bytes a line, some data and a
// palette block.
std::string pcx(int xmin, int ymin, int xmax, int ymax, int line) {
    std::string h(128, '\0');
    h[0] = 0x0A, h[1] = 5, h[2] = 1, h[3] = 8, h[65] = 1;
    h.replace(4, 8, le16(xmin) + le16(ymin) + le16(xmax) + le16(ymax));
    h.replace(66, 2, le16(line));
    std::string data;
    for (int i = 0; i < 400; i++) data += "\xC5\x09\x21";
    return h + data + "\x0C" + std::string(768, '\x60');
}

struct Bad {
    const char* what;
    std::string file;
};
const Bad bad_files[] = {
    {"a negative width (Xmin past Xmax + 1)", pcx(100, 0, 63, 63, 64)},
    {"a width of 0", pcx(64, 0, 63, 63, 64)},
    {"a negative height", pcx(0, 10, 63, 3, 64)},
    {"Ymax 0xFFFF", pcx(0, 0, 63, 0xFFFF, 64)},
    {"no line length", pcx(0, 0, 63, 63, 0)},
    {"a negative line length", pcx(0, 0, 63, 63, -5)},
    {"a line shorter than the width", pcx(0, 0, 63, 63, 32)},
};

std::string palette_now() { return std::string(reinterpret_cast<const char*>(palette), 768); }

std::vector<uint8_t> page_now_read() {
    std::vector<uint8_t> page(256 * 256);
    page_read(page.data());
    return page;
}

}  // namespace

TEST(BadSize, RefusedInEveryDialogAndNothingChanges) {
    const std::string SWITCH = click(at(DIALOG_BANKS_SWITCH, 10, 5), PACE);
    const std::vector<std::pair<const char*, std::string>> dialogs = {
        {"Alt+L", "key Alt+L\nwait 3\n"},
        {"Ctrl+O", "key Ctrl+O\nwait 3\n"},
        {"Ctrl+O into banks", "key Ctrl+O\nwait 3\n" + SWITCH},
        {"Ctrl+O into banks, dithered", "key Ctrl+O\nwait 3\n" + SWITCH + SWITCH},
    };
    const std::string dir = make_temp_dir(), sessions = make_temp_dir();
    ASSERT_EQ(run_editor_in(dir, START + AWAY).status, 0);
    const std::vector<uint8_t> page = page_now_read();
    const std::string pal = palette_now();
    for (const Bad& b : bad_files) {
        write_file(dir + "/BAD.PCX", b.file);
        for (const auto& [name, opening] : dialogs) {
            SCOPED_TRACE(std::string(b.what) + " in " + name);
            RunResult r = run_editor_in(dir, START + opening + row(0) + LOAD + AWAY, {"--session-dir", sessions});
            ASSERT_EQ(r.status, 0) << r.err;
            EXPECT_TRUE(dialog_open());
            EXPECT_TRUE(reason_band_shows(PCX_BAD_SIZE));
            EXPECT_EQ(file_name, "NONAME");
            EXPECT_TRUE(page_now_read() == page);
            EXPECT_EQ(palette_now(), pal);
            EXPECT_NE(r.err.find("nothing changed, so no session was written"), std::string::npos) << r.err;
        }
    }
}

TEST(BadSize, RefusedOnTheCommandLineAndAMapKeepsItsCellsOnly) {
    const std::string dir = make_temp_dir();
    for (const Bad& b : bad_files) {
        SCOPED_TRACE(b.what);
        write_file(dir + "/BAD.PCX", b.file);
        const std::string refusal = "veldine: cannot load 'BAD.PCX': BAD SIZE";
        RunResult start = run_binary({"--headless", "BAD.PCX"}, "", dir);
        EXPECT_EQ(start.status, 2);
        EXPECT_NE(start.err.find(refusal), std::string::npos) << start.err;
        RunResult import = run_binary({"--import-banks", "BAD.PCX", "--out", "OUT.PNG"}, "", dir);
        EXPECT_NE(import.status, 0);
        EXPECT_NE(import.err.find(refusal), std::string::npos) << import.err;
        RunResult exported = run_binary({"--export", "gba", "BAD.PCX", "--out", "OUT"}, "", dir);
        EXPECT_EQ(exported.status, 2);
        EXPECT_NE(exported.err.find(refusal), std::string::npos) << exported.err;
        EXPECT_EQ(names_in(dir), std::vector<std::string>{"BAD.PCX"}) << "no file written";
    }
    // A map naming it as its tiles: the cells load, the page stays as it was.
    write_file(dir + "/BAD.PCX", bad_files[0].file);
    write_file(dir + "/MAP.TMX", R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.10" orientation="orthogonal" renderorder="right-down" width="2" height="1" tilewidth="16" tileheight="16" infinite="0">
 <tileset firstgid="1" name="page" tilewidth="16" tileheight="16" tilecount="256" columns="16"><image source="BAD.PCX" width="256" height="256"/></tileset>
 <layer id="1" name="Tiles" width="2" height="1"><data encoding="csv">
2,3
</data></layer>
</map>
)");
    RunResult r = run_editor_in(dir, START + "key Esc\nwait 3\n" + AWAY, {"MAP.TMX"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("tileset: BAD SIZE"), std::string::npos) << r.err;
    EXPECT_EQ(pattern_map[0], 1);
    EXPECT_EQ(pattern_map[MAP_SIZE], 2);
    EXPECT_TRUE(page_now_read() == std::vector<uint8_t>(256 * 256, 0));
    EXPECT_EQ(file_name, "NONAME");
}
