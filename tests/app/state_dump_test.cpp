#include <gtest/gtest.h>

#include "app/state_dump.h"
#include "files/browser.h"
#include "map/map_view.h"
#include "support/e2e.h"

TEST(StateDump, EveryKeyAndNamesThatAreNotUtf8) {
    reset_all();
    file_name = "\xFF\xFE\xED\x95\x9C\"x\x01";   // two stray bytes, a Hangul syllable, a quote, a control byte
    pattern_map[3 * MAP_SIZE + 7] = 18;
    std::string path = make_temp_dir() + "/s.json";
    ASSERT_TRUE(state_dump_write(path.c_str()));
    std::string dump = read_file(path);
    EXPECT_NE(dump.find("\"file_name\": \"\\u00ff\\u00fe\xED\x95\x9C\\\"x\\u0001\""), std::string::npos) << dump.substr(0, 800);
    EXPECT_NE(dump.find("\"pattern_map\": [[3, 7, 18]]"), std::string::npos);
    for (const char* key : {"draw_color", "column_base", "snap_step", "fill_mode", "magnifier_on", "zoom_level",
                            "zoom_cells", "cell_px", "zoom_x", "zoom_y", "view_x", "view_y", "mouse_x", "mouse_y",
                            "left_held", "right_held", "edit_r", "edit_g", "edit_b", "file_name", "entry_count",
                            "cwd", "edix", "ediy", "held_pattern", "palette", "pattern_map", "tick_count",
                            "ants_phase", "frame"})
        EXPECT_NE(dump.find(std::string("\"") + key + "\": "), std::string::npos) << key;
    // The whole dump is valid JSON to an independent reader.
    std::string check = "/usr/bin/python3 -c 'import json,sys; json.load(open(sys.argv[1], encoding=\"utf-8\"))' " + path;
    EXPECT_EQ(std::system(check.c_str()), 0);
}
