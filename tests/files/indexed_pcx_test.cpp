// 256-colour and greyscale PCX pictures of two other encoders (Pillow, ImageMagick) through every
// way a picture becomes the page: Alt+L, Ctrl+O, the start-up, a map's tiles and the session. Their
// entries 240..255 are not the UI colours, so no page pixel may stay in 240..255, and Save as
// must keep every other pixel's colour (Pillow compares).
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/browser_support.h"
#include "files/pcx_fixtures.h"
#include "support/e2e.h"
#include "ui/overlays.h"

namespace {

using namespace browser_test;

const std::string START = "wait 10\n";
const std::string SAVE_AS = "key Alt+S\nwait 3\n" + keys("Backspace", 20);

// The Save as keys that write the page to SAVED.PNG.
std::string save_as_saved_png() {
    std::string s = SAVE_AS;
    for (char c : std::string("SAVED.PNG")) s += keys(std::string(1, c));
    return s + keys("Enter");
}

// Where the page (under the cursor and the frames) holds a pixel of 240..255, or "".
std::string ui_pixel_on_page() {
    std::vector<uint8_t> page(256 * 256);
    page_read(page.data());
    for (int i = 0; i < 256 * 256; i++)
        if (page[i] >= 240) return "page pixel (" + std::to_string(i % 256) + ", " + std::to_string(i / 256) + ") is " +
                                   std::to_string(page[i]);
    return "";
}

// A map of one cell whose tileset's image is `image`, beside it.
std::string map_naming(const std::string& image) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.10" orientation="orthogonal" renderorder="right-down" width="1" height="1" tilewidth="16" tileheight="16" infinite="0">
 <tileset firstgid="1" name="page" tilewidth="16" tileheight="16" tilecount="256" columns="16"><image source=")" +
           image + R"(" width="256" height="256"/></tileset>
 <layer id="1" name="Tiles" width="1" height="1"><data encoding="csv">
2
</data></layer>
</map>
)";
}

}  // namespace

TEST(IndexedPcx, EveryLoadMovesTheUiColoursAndSaveAsKeepsTheRest) {
    if (!pillow_available()) GTEST_SKIP() << "/usr/bin/python3 with PIL is missing";
    if (access("/usr/bin/convert", X_OK) != 0) GTEST_SKIP() << "ImageMagick's /usr/bin/convert is missing";
    if (access("/usr/bin/ppmtopcx", X_OK) != 0) GTEST_SKIP() << "netpbm's /usr/bin/ppmtopcx is missing";
    const std::string fixtures = make_temp_dir();
    ASSERT_EQ(python_run(VELDINE_SOURCE_DIR "/tests/files/make_indexed_pcx.py " + fixtures), "");
    struct Path {
        const char* what;
        std::string script;   // up to the picture on the main screen
        bool alt_l;           // Alt+L: takes 8 bits in one plane only
    };
    const std::vector<Path> paths = {
        {"Alt+L", START + "key Alt+L\nwait 3\n" + row(0) + LOAD, true},
        {"Ctrl+O", START + "key Ctrl+O\nwait 3\n" + row(0) + LOAD, false},
        {"start-up", START, false},
        {"a map's tiles", START + "key Esc\nwait 3\n", false},   // the map editor opens first
        {"the session", START, false},
    };
    for (const char* name : {"PIL256.PCX", "PILGREY.PCX", "NETGREY.PCX", "IM256.PCX", "IMGREY.PCX"}) {
        const std::string source = fixtures + "/" + name;
        const bool three_planes = read_file(source)[65] == 3;
        for (const Path& p : paths) {
            SCOPED_TRACE(std::string(name) + " through " + p.what);
            const std::string dir = make_temp_dir(), sessions = make_temp_dir();
            write_file(dir + "/" + name, read_file(source));
            std::vector<std::string> args;
            if (p.what == std::string("start-up")) args = {name};
            if (p.what == std::string("a map's tiles")) {
                write_file(dir + "/MAP.TMX", map_naming(name));
                args = {"MAP.TMX"};
            }
            if (p.what == std::string("the session")) {
                // Loaded in one run (a load is work the session keeps), resumed in the next.
                RunResult first = run_editor_in(dir, paths[1].script + AWAY, {"--session-dir", sessions});
                ASSERT_EQ(first.status, 0) << first.err;
                args = {"--resume", "--session-dir", sessions};
            }
            RunResult r = run_editor_in(dir, p.script + AWAY + save_as_saved_png() + AWAY, args);
            ASSERT_EQ(r.status, 0) << r.err;
            if (p.alt_l && three_planes) {
                EXPECT_TRUE(dialog_open()) << "Alt+L refuses three planes and stays open";
                continue;
            }
            EXPECT_EQ(ui_pixel_on_page(), "");
            ASSERT_EQ(names_in(dir).back(), "SAVED.PNG") << r.err;
            EXPECT_EQ(python_run(VELDINE_SOURCE_DIR "/tests/files/check_kept_colours.py " + source + " " + dir +
                                 "/SAVED.PNG"),
                      "");
        }
    }
}
