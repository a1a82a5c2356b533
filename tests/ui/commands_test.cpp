#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ui/commands.h"
#include "ui/geometry.h"

namespace {

// The help entries' key terms of the rows a loop reads (the editor's list takes every loop's too).
std::set<std::string> terms_of(CommandPlace place) {
    std::set<std::string> terms;
    for (int i = 0; i < COMMAND_COUNT; i++) {
        const Command& c = command_table[i];
        if ((c.place == place || (place == PLACE_EDITOR && c.place == PLACE_EVERYWHERE)) && c.key && c.keys)
            terms.insert(c.keys);
    }
    return terms;
}

// The first cells of each "| key | what it does |" table of the README, in order, markdown's
// backslash escapes taken off.
std::vector<std::set<std::string>> readme_key_tables() {
    std::ifstream in(std::string(VELDINE_SOURCE_DIR) + "/README.md");
    std::vector<std::set<std::string>> tables;
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        if (line == "| key | what it does |") {
            tables.emplace_back();
            inside = true;
            std::getline(in, line);   // the rule under the heading
            continue;
        }
        if (!inside) continue;
        if (line.rfind("| ", 0) != 0) {
            inside = false;
            continue;
        }
        std::string cell = line.substr(2, line.find(" |", 2) - 2), plain;
        for (size_t i = 0; i < cell.size(); i++)
            if (!(cell[i] == '\\' && i + 1 < cell.size())) plain += cell[i];
        tables.back().insert(plain);
    }
    return tables;
}

}  // namespace

TEST(Commands, TheReadmeKeyTablesListTheCommandTable) {
    auto tables = readme_key_tables();
    ASSERT_EQ(tables.size(), 2u) << "the editor's key table and the map editor's";
    EXPECT_EQ(tables[0], terms_of(PLACE_EDITOR));
    EXPECT_EQ(tables[1], terms_of(PLACE_MAP));
}

// What a new row could get wrong and no run would show at once: a key two rows of one loop claim
// (the second never runs), a key every loop's poll takes that a loop also claims (the loop never
// sees it), a keyed row with no help entry above it, a toolbar button with two rows or none.
TEST(Commands, EveryKeyAndButtonHasOneRowAndAHelpEntry) {
    int buttons[TOOLBAR_ROWS] = {};
    bool entry_above[3] = {};
    for (int i = 0; i < COMMAND_COUNT; i++) {
        const Command& c = command_table[i];
        if (c.toolbar_row >= 0) {
            ASSERT_LT(c.toolbar_row, TOOLBAR_ROWS) << c.name;
            buttons[c.toolbar_row]++;
        }
        if (c.key == 0) continue;
        EXPECT_EQ(command_for_key(c.key, c.place), &c) << c.name << " shares key " << c.key;
        if (c.place != PLACE_EVERYWHERE) {
            EXPECT_EQ(command_for_key(c.key, PLACE_EVERYWHERE), nullptr) << c.name;
        }
        if (c.keys) {
            EXPECT_TRUE(c.help && *c.help) << c.name;
            entry_above[c.place] = true;
        }
        EXPECT_TRUE(entry_above[c.place]) << c.name << " has no help entry";
        EXPECT_NE(c.action, ACT_NOTHING) << c.key;
    }
    for (int r = 0; r < TOOLBAR_ROWS; r++) EXPECT_EQ(buttons[r], 1) << "toolbar row " << r;
}
