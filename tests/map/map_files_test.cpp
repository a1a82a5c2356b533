// The map's files in and out of the editor's state: map_save's map, tiles and raw map read by
// Python and Pillow, a failed save that changes nothing; map_load with the tileset pictures it
// takes into the page and those it passes over, and the files it refuses.
#include "map/map_files.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "doc/console.h"
#include "files/browser.h"
#include "files/load_check.h"
#include "files/pcx_fixtures.h"
#include "files/picture.h"
#include "files/picture_file.h"
#include "files/tmx.h"
#include "map/map_test_util.h"
#include "map/map_view.h"
#include "palette/palette.h"
#include "platform/display.h"
#include "support/e2e.h"
#include "support/unprivileged.h"
#include "ui/geometry.h"

namespace {

// A page of every colour, UI colours included, a palette of distinct entries and a map of
// values of every kind: tiles, 256, pattern numbers past the page and the reserved bits.
void paint_page_palette_map() {
    reset_all();
    for (int y = 0; y < 256; y++)
        for (int x = 0; x < 256; x++) surface[(page_y + y) * SURFACE_W + page_x + x] = static_cast<uint8_t>(x * 3 + y * 5);
    for (int i = 0; i < 768; i++) palette[i] = static_cast<uint8_t>((i * 11 + 5) % 64);
    std::mt19937 rng(5);
    for (uint16_t& v : pattern_map)
        if (rng() % 4 == 0) v = static_cast<uint16_t>(rng() % 2 ? rng() % 256 + 1 : rng() % 65535 + 1);
}

// What `cmd` printed, after "exit N: " when it failed.
TEST(MapSave, TiledMapWithThePageAsItsTilesAndTheRawMap) {
    if (!pillow_available()) GTEST_SKIP() << "/usr/bin/python3 with PIL is missing";
    paint_page_palette_map();
    std::string dir = make_temp_dir();
    mkdir((dir + "/sub").c_str(), 0700);
    // The tiles take the map file's name without its extension, in its own directory.
    struct Case {
        std::string name;
        std::vector<std::string> files;
    } cases[] = {
        {"MAP.TMX", {"MAP-TILES.PNG", "MAP.TMX"}},
        {"sub/level.one.tmx", {"level.one-TILES.PNG", "level.one.tmx"}},
        {"sub/NOEXT", {"NOEXT", "NOEXT-TILES.PNG"}},
        {"MAP.bin", {"MAP.bin"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string before_dir = c.name.find('/') == std::string::npos ? dir : dir + "/sub";
        std::vector<std::string> want = names_in(before_dir);
        want.insert(want.end(), c.files.begin(), c.files.end());
        std::sort(want.begin(), want.end());
        ASSERT_EQ(map_save((dir + "/" + c.name).c_str()), nullptr);
        EXPECT_EQ(names_in(before_dir), want) << "a file is missing, or a temporary one is left";
    }
    EXPECT_EQ(read_file(dir + "/MAP.bin").size(), 512u * 512u * 2u + 16u);   // the cells, then the version
    EXPECT_EQ(map_test::saved_map_faults(dir, "MAP", "MAP.bin",
                                         [](int x, int y) { return surface[(page_y + y) * SURFACE_W + page_x + x]; }, palette),
              "");
}

// The document's console goes into a saved map as its property, which Python's XML reads, and a
// load takes it back; a map without one leaves the console as it is.
TEST(MapSave, TheMapNamesTheDocumentsConsoleAndALoadTakesIt) {
    paint_page_palette_map();
    std::string dir = make_temp_dir();
    console_current = console_find("pce");
    ASSERT_EQ(map_save((dir + "/MAP.TMX").c_str()), nullptr);
    write_file(dir + "/check.py",
               "import sys, xml.etree.ElementTree as ET\n"
               "found = [p.get('value') for p in ET.parse(sys.argv[1]).getroot().findall('properties/property')\n"
               "         if p.get('name') == 'veldine-target']\n"
               "sys.exit(None if found == [sys.argv[2]] else 'the map property veldine-target: %r' % found)\n");
    EXPECT_EQ(python_run(dir + "/check.py " + dir + "/MAP.TMX pce"), "");
    const char* note = nullptr;
    console_current = CONSOLE_FIRST;
    ASSERT_EQ(map_load((dir + "/MAP.TMX").c_str(), &note), nullptr);
    EXPECT_EQ(console_current, console_find("pce"));
    write_file(dir + "/PLAIN.TMX", tmx_encode(pattern_map, "MAP-TILES.PNG"));
    console_current = console_find("md");
    ASSERT_EQ(map_load((dir + "/PLAIN.TMX").c_str(), &note), nullptr);
    EXPECT_EQ(console_current, console_find("md"));
}

// The map names its tiles inside its XML, which holds only well-formed UTF-8 without control
// characters: a name XML cannot hold is refused before anything is written (Python's parser and
// Tiled would refuse the map), and the raw map, which names nothing, takes it.
TEST(MapSave, ATiledMapsNameMustBeOneXmlCanHold) {
    paint_page_palette_map();
    struct Case {
        std::string name;
        const char* reason;
    } cases[] = {
        {"\xE9t\xE9.TMX", "BAD NAME"},   // Latin-1
        {"one\x01two.TMX", "BAD NAME"},
        {"\xC3\xA9t\xC3\xA9.TMX", nullptr},
        {"\xE9t\xE9.BIN", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string dir = make_temp_dir();
        const char* got = map_save((dir + "/" + c.name).c_str());
        EXPECT_STREQ(got, c.reason);
        EXPECT_EQ(names_in(dir).size(), c.reason ? 0u : c.name.ends_with(".BIN") ? 1u : 2u);
        if (!c.reason && !c.name.ends_with(".BIN")) {
            std::string check = "import sys, xml.etree.ElementTree as E; E.parse(sys.argv[1])";
            std::string cmd = "/usr/bin/python3 -c '" + check + "' '" + dir + "/" + c.name + "'";
            EXPECT_EQ(std::system(cmd.c_str()), 0) << "Python's XML parser refuses the map";
        }
    }
}

// Where the map file cannot be written the tiles it would have shown are taken back; where the
// tiles cannot be written the map file is not tried. Run in `dir` (see below); "" when all holds.
std::string failed_save_faults(const std::string& dir) {
    struct Case {
        std::string what, path;
        const char* reason;
        std::vector<std::string> files;   // in the map's directory afterwards
    } cases[] = {
        {"a read-only map over old tiles", dir + "/old/MAP.TMX", "DENIED", {"MAP-TILES.PNG", "MAP.TMX"}},
        {"a map named like a directory", dir + "/new/MAP.TMX", "ERROR", {"MAP.TMX"}},
        {"a read-only directory", dir + "/ro/MAP.TMX", "DENIED", {}},
    };
    std::string faults;
    for (const Case& c : cases) {
        const char* got = map_save(c.path.c_str());
        if (!got || std::strcmp(got, c.reason) != 0) faults += c.what + ": " + (got ? got : "saved") + "; ";
        std::string in = c.path.substr(0, c.path.rfind('/'));
        if (names_in(in) != c.files) faults += c.what + ": a file was left or taken; ";
    }
    if (read_file(dir + "/old/MAP-TILES.PNG") != "old tiles" || read_file(dir + "/old/MAP.TMX") != "old map")
        faults += "the old map and tiles changed; ";
    return faults;
}

TEST(MapSave, AFailedSaveChangesNoFile) {
    paint_page_palette_map();
    std::string dir = make_temp_dir();
    for (const char* sub : {"/old", "/new", "/new/MAP.TMX", "/ro"}) ASSERT_EQ(mkdir((dir + sub).c_str(), 0700), 0);
    write_file(dir + "/old/MAP-TILES.PNG", "old tiles");
    write_file(dir + "/old/MAP.TMX", "old map");
    for (const char* name : {"", "/old", "/old/MAP-TILES.PNG", "/old/MAP.TMX", "/new", "/new/MAP.TMX", "/ro"})
        give_to_nobody(dir + name);
    ASSERT_EQ(chmod((dir + "/old/MAP.TMX").c_str(), 0400), 0);
    ASSERT_EQ(chmod((dir + "/ro").c_str(), 0500), 0);
    std::string faults = unprivileged([&dir] { return failed_save_faults(dir); });
    if (faults == "!") GTEST_SKIP() << "running as root, and cannot become an unprivileged user";
    EXPECT_EQ(faults, "");
    chmod((dir + "/ro").c_str(), 0700);
}

// Both files of a map are written in full before either takes its name: on a full disk (a small
// tmpfs in a mount namespace of the child's own) the old pair stays as it was, and nothing is left
// beside it.
TEST(MapSave, AFullDiskLeavesTheOldPair) {
    paint_page_palette_map();
    std::string dir = make_temp_dir();
    std::string report = in_child([&dir]() -> std::string {
        if (!private_mounts() || mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=256k") != 0) return "!";
        write_file(dir + "/MAP-TILES.PNG", "old tiles");
        write_file(dir + "/MAP.TMX", "old map");
        std::string faults;
        const char* got = map_save((dir + "/MAP.TMX").c_str());
        if (!got || std::strcmp(got, "FULL") != 0) faults += std::string("saved: ") + (got ? got : "written") + "; ";
        if (read_file(dir + "/MAP-TILES.PNG") != "old tiles" || read_file(dir + "/MAP.TMX") != "old map")
            faults += "the old pair changed; ";
        if (names_in(dir) != std::vector<std::string>{"MAP-TILES.PNG", "MAP.TMX"}) faults += "a file was left; ";
        umount(dir.c_str());
        return faults;
    });
    if (report == "!") GTEST_SKIP() << "no tmpfs can be mounted here (no mount namespace of our own allowed)";
    EXPECT_EQ(report, "");
}

// Pixel and palette entry of the pictures of make_tile_fixtures.py.
uint8_t tile_pixel(int x, int y) { return static_cast<uint8_t>((7 * x + 13 * y) % 256); }
// A tile pixel as the page shows it: a PCX gives its pixels as they are; a PNG whose entries
// 240..255 are not the UI colours keeps its pixels of 0..239 and maps those of the UI colours
// onto user colours (color_reduce_test checks onto which).
bool tile_shown(uint8_t shown, int x, int y) {
    return tile_pixel(x, y) >= 240 ? shown < 240 : shown == tile_pixel(x, y);
}
uint8_t tile_color(int e, int k) { return static_cast<uint8_t>((k == 0 ? e : k == 1 ? 255 - e : 3 * e % 256) >> 2); }

// A 3 x 2 map in CSV whose first tileset's image is `image` ("" for a tileset in a .tsx file).
std::string small_map(const std::string& image) {
    std::string tileset = image.empty() ? R"(<tileset firstgid="1" source="page.tsx"/>)"
                                        : R"(<tileset firstgid="1" name="page" tilewidth="16" tileheight="16" )"
                                          R"(tilecount="256" columns="16"><image source=")" + image +
                                              R"(" width="256" height="256"/></tileset>)";
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.10" tiledversion="1.10.2" orientation="orthogonal" renderorder="right-down" width="3" height="2" tilewidth="16" tileheight="16" infinite="0">
 )" + tileset + R"(
 <layer id="1" name="Tile Layer 1" width="3" height="2"><data encoding="csv">
2,19,0,
256,1,0
</data></layer>
</map>
)";
}

bool small_map_loaded() {
    for (int x = 0; x < MAP_SIZE; x++)
        for (int y = 0; y < MAP_SIZE; y++) {
            uint16_t want = 0;
            if (x == 0 && y == 0) want = 1;
            if (x == 1 && y == 0) want = 18;
            if (x == 0 && y == 1) want = 255;
            if (x == 1 && y == 1) want = 256;
            if (map_at(x, y) != want) return false;
        }
    return true;
}

struct MapLoad : ::testing::Test {
    static std::string dir;   // tiles/ holds the pictures, maps/ the maps
    static void SetUpTestSuite() {
        if (!pillow_available()) return;
        dir = fixtures_made_by("tests/map/make_tile_fixtures.py");
        if (dir.empty()) return;
        // The pictures go to tiles/, the maps to maps/ beside it.
        mkdir((dir + "/maps").c_str(), 0700);
        mkdir((dir + "/tiles/dir.png").c_str(), 0700);
        mkfifo((dir + "/tiles/fifo.png").c_str(), 0600);
    }
    void SetUp() override { REQUIRE_FIXTURES(dir, "make_tile_fixtures.py"); }
    // Loads `text` written as maps/NAME, in time (a blocking read fails the test).
    static const char* load(const std::string& name, const std::string& text, const char** note) {
        std::string path = dir + "/maps/" + name;
        write_file(path, text);
        const char* reason = "(blocked)";
        EXPECT_TRUE(returns_in_time([&] { reason = map_load(path.c_str(), note); }));
        return reason;
    }
};
std::string MapLoad::dir;

TEST_F(MapLoad, TheTilesetPictureGoesIntoThePageWhenItIsThePagesKind) {
    struct Case {
        std::string image;
        bool tiles;
    } cases[] = {
        {"../tiles/page.png", true},
        {"../tiles/page.pcx", true},
        {"../maps/../tiles/page.png", true},
        {dir + "/tiles/page.png", true},   // an absolute path as it is
        {"../tiles/short.png", false},     // 256 x 255
        {"../tiles/wide.png", false},      // 257 x 256
        {"../tiles/wide.pcx", false},      // 320 x 200
        {"../tiles/missing.png", false},
        {"../tiles/dir.png", false},
        {"../tiles/fifo.png", false},      // no writer: must not wait for one
        {"page.png", false},               // not beside the map
        {"", false},                       // an external tileset: no picture named here
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        Snapshot before = mark_and_snapshot();
        held_pattern = 18;
        const char* note = "?";
        const char* reason = load("MAP.TMX", small_map(c.image), &note);
        ASSERT_EQ(reason, nullptr) << reason;
        EXPECT_TRUE(small_map_loaded());
        if (!c.tiles) {
            EXPECT_STREQ(note, "CELLS ONLY");
            EXPECT_TRUE(snapshot() == before) << "the page or the palette changed";
            continue;
        }
        EXPECT_EQ(note, nullptr);
        EXPECT_EQ(outside_difference(before, true), "");
        // Its pixels of the UI colours move, whether PNG or PCX: its entries 240..255 are its own.
        int wrong = 0;
        for (int y = 0; y < 256; y++)
            for (int x = 0; x < 256; x++)
                if (!tile_shown(page_pixel(x, y), x, y) && wrong++ < 3)
                    ADD_FAILURE() << "page pixel " << x << "," << y;
        for (int e = 0; e < 256; e++)
            for (int k = 0; k < 3; k++) {
                uint8_t want = e < 240 ? tile_color(e, k) : before.pal[3 * e + k];   // the UI colours stay
                ASSERT_EQ(palette[3 * e + k], want) << "entry " << e;
                ASSERT_EQ(color_table[3 * e + k], want) << "entry " << e << " on the display";
            }
        // The held pattern's picture is the new page's square (32, 16).
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 16; x++) ASSERT_EQ(held_image[4 + 16 * y + x], page_pixel(32 + x, 16 + y));
    }
}

// A tileset image of colours is reduced into the page as a picture load reduces it; a tileset in
// a .tsx file gives its image, named from the .tsx's own folder.
TEST_F(MapLoad, AnRgbTilesetAndOneInATsxFileLoadTheirPictures) {
    struct Case {
        std::string map, tsx, image;   // image: the picture the page must then hold
    } cases[] = {
        {small_map("../tiles/rgb.png"), "", dir + "/tiles/rgb.png"},
        {small_map(""), R"(<?xml version="1.0"?><tileset version="1.10" name="page" tilewidth="16" tileheight="16" )"
                        R"(tilecount="256" columns="16"><image source="../tiles/page.png" width="256" height="256"/></tileset>)",
         dir + "/tiles/page.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        auto want = std::make_unique<Picture>();
        ASSERT_EQ(picture_read(c.image.c_str(), PICTURES_ANY, want.get()), nullptr);
        if (!c.tsx.empty()) write_file(dir + "/maps/page.tsx", c.tsx);
        mark_and_snapshot();
        const char* note = "?";
        ASSERT_EQ(load("MAP.TMX", c.map, &note), nullptr);
        unlink((dir + "/maps/page.tsx").c_str());
        EXPECT_EQ(note, nullptr);
        EXPECT_TRUE(small_map_loaded());
        int wrong = 0;
        for (int y = 0; y < 256; y++)
            for (int x = 0; x < 256; x++)
                if (page_pixel(x, y) != want->pixels[y * 256 + x] && wrong++ < 3)
                    ADD_FAILURE() << "page pixel " << x << "," << y;
        EXPECT_TRUE(std::memcmp(palette, want->colors, 720) == 0);
    }
}

TEST_F(MapLoad, AMapFileThatCannotBeReadChangesNothing) {
    std::string maps = dir + "/maps";
    mkdir((maps + "/DIR.TMX").c_str(), 0700);
    mkfifo((maps + "/FIFO.TMX").c_str(), 0600);
    // Too big is told by the size alone (a sparse file: no disk taken).
    int fd = open((maps + "/HUGE.TMX").c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, (64 << 20) + 1), 0);
    close(fd);
    struct Case {
        const char* name;
        const char* reason;
    } cases[] = {
        {"MISSING.TMX", "NO FILE"}, {"DIR.TMX", "CAN'T READ"}, {"FIFO.TMX", "CAN'T READ"}, {"HUGE.TMX", "TOO BIG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Snapshot before = mark_and_snapshot();
        map_at(5, 5) = 77;
        std::string path = maps + "/" + c.name;
        const char* note = "?";
        const char* reason = nullptr;
        ASSERT_TRUE(returns_in_time([&] { reason = map_load(path.c_str(), &note); }));
        EXPECT_STREQ(reason, c.reason);
        EXPECT_TRUE(snapshot() == before);
        EXPECT_EQ(map_at(5, 5), 77);
    }
}

// A map named on the command line starts the map editor with it, loaded as LOAD loads it; Esc
// then leaves for the editor as after F8. One that cannot be loaded ends the run with status 2.
TEST_F(MapLoad, AMapOnTheCommandLineOpensTheMapEditorWithIt) {
    write_file(dir + "/maps/START.tmx", small_map("../tiles/page.pcx"));
    RunResult r = run_editor("wait 5\n", {dir + "/maps/START.tmx"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "") << "a map loaded whole says nothing";
    EXPECT_EQ(map_open, 1);
    EXPECT_TRUE(small_map_loaded());
    EXPECT_EQ(page_pixel(200, 100), tile_pixel(200, 100));
    EXPECT_EQ(page_pixel(7, 250), tile_pixel(7, 250));
    EXPECT_EQ(file_name, "page") << "the tiles' picture is the page's file";

    r = run_editor("wait 5\nkey Esc\nwait 5\n", {dir + "/maps/START.tmx"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(map_open, 0);
    EXPECT_TRUE(small_map_loaded());

    write_file(dir + "/maps/BAD.TMX", "<map>");
    r = run_binary({"--headless", dir + "/maps/BAD.TMX"}, "wait 5\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("veldine: cannot load '" + dir + "/maps/BAD.TMX': ", 0), 0u) << r.err;
}

// A map named on the command line says on standard error what it left out, in the words of the
// top line and the map dialog; the top line shows the first of them, as after LOAD.
TEST_F(MapLoad, AStartUpMapSaysWhatItLeftOut) {
    const std::string layers = R"(<layer name="Off" visible="0" width="3" height="2"><data encoding="csv">9,9,9,9,9,9</data></layer>)"
                               R"(<objectgroup name="Things"/>)";
    auto with = [](const std::string& map, const std::string& from, const std::string& to) {
        std::string s = map;
        return s.replace(s.find(from), from.size(), to);
    };
    const std::string layer = R"(<layer id="1")";
    // small_map's cells in a map 600 cells wide.
    std::string csv;
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 600; x++) csv += std::string(x == 0 && y == 0 ? "" : ",") + (x > 1 ? "0" : y == 0 ? (x ? "19" : "2") : (x ? "1" : "256"));
    const std::string wide_map = with(with(with(small_map("../tiles/page.pcx"), R"(width="3" height="2" tilewidth)",
                                                R"(width="600" height="2" tilewidth)"),
                                           R"(width="3" height="2"><data encoding="csv">)", R"(width="600" height="2"><data encoding="csv">)"),
                                      "2,19,0,\n256,1,0\n", csv);
    struct Case {
        const char* what;
        std::string map;
        std::string said;   // after "veldine: 'PATH': " on each line
        const char* top_line;
    } cases[] = {
        {"cut, a hidden layer and objects passed over", with(wide_map, layer, layers + layer),
         "CUT TO 512\n|SKIPPED Off, Things\n", "CUT TO 512"},
        {"a tileset picture that is not there", small_map("../tiles/none.png"), "CELLS ONLY (tileset: NO FILE)\n",
         "CELLS ONLY"},
        {"a tileset picture not 256 wide", small_map("../tiles/wide.png"), "CELLS ONLY (tileset: NOT 256x256)\n",
         "CELLS ONLY"},
        {"a tileset without an image, and a hidden layer",
         with(with(small_map("x"), R"(<image source="x" width="256" height="256"/>)", ""), layer, layers + layer),
         "CELLS ONLY (tileset: NO IMAGE)\n|SKIPPED Off, Things\n", "CELLS ONLY"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir + "/maps/LEFT.TMX";
        write_file(path, c.map);
        RunResult r = run_editor("wait 5\n", {path});
        ASSERT_EQ(r.status, 0) << r.err;
        std::string want = "veldine: '" + path + "': " + c.said;
        for (size_t bar; (bar = want.find('|')) != std::string::npos;) want.replace(bar, 1, "veldine: '" + path + "': ");
        EXPECT_EQ(r.err, want);
        EXPECT_EQ(map_open, 1);
        EXPECT_EQ(map_at(1, 0), 18) << "the visible layer loaded";
        EXPECT_TRUE(map_test::text_at(FILE_NAME_X, TOP_LINE_Y, c.top_line));
    }
}

}  // namespace
