#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/state_dump.h"
#include "files/browser.h"
#include "map/map_view.h"
#include "support/e2e.h"

TEST(StateDump, EveryKeyAndNamesThatAreNotUtf8) {
    reset_all();
    // Two stray bytes, a Hangul syllable, a quote, a control byte, a surrogate's three bytes.
    file_name = "\xFF\xFE\xED\x95\x9C\"x\x01\xED\xA0\x80";
    pattern_map[3 * MAP_SIZE + 7] = 18;
    cell_attrs[3 * MAP_SIZE + 7] = 0x13;
    std::string path = make_temp_dir() + "/s.json";
    ASSERT_TRUE(state_dump_write(path.c_str()));
    std::string dump = read_file(path);
    const nlohmann::json state = nlohmann::json::parse(dump);
    // A byte outside well-formed UTF-8 stands for the code point of its number.
    EXPECT_EQ(state["file_name"], "\u00ff\u00fe\xED\x95\x9C\"x\u0001\u00ed\u00a0\u0080");
    EXPECT_EQ(state["pattern_map"], nlohmann::json::parse("[[3, 7, 18]]"));
    EXPECT_EQ(state["cell_attrs"], nlohmann::json::parse("[[3, 7, 19]]"));
    EXPECT_EQ(state["palette"].size(), 256u);
    const char* keys[] = {"draw_color", "column_base", "snap_step", "fill_mode", "magnifier_on", "zoom_level",
                          "zoom_cells", "cell_px", "zoom_x", "zoom_y", "view_x", "view_y", "mouse_x", "mouse_y",
                          "left_held", "right_held", "edit_r", "edit_g", "edit_b", "entry_count", "edix", "ediy",
                          "held_pattern", "held_attrs", "tick_count", "ants_phase", "frame", "open_banks", "file_name", "cwd", "save_name", "window_title", "target", "budget", "palette",
                          "pattern_map", "cell_attrs"};
    EXPECT_EQ(state.size(), std::size(keys));
    // One key a line, in this order, as the scripts and tests that read dumps expect.
    size_t at = 0;
    for (const char* key : keys) {
        size_t line = dump.find(std::string("\n  \"") + key + "\": ", at);
        EXPECT_NE(line, std::string::npos) << key;
        at = line == std::string::npos ? at : line + 1;
    }
    // The whole dump is valid JSON to an independent reader too.
    std::string check = "/usr/bin/python3 -c 'import json,sys; json.load(open(sys.argv[1], encoding=\"utf-8\"))' " + path;
    EXPECT_EQ(std::system(check.c_str()), 0);
}
