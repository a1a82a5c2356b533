// Runs every tests/e2e/NAME.txt input script through the headless editor and checks it against
// NAME.expect beside it. Expectation lines:
//   status N            the exit status
//   out TEXT            what the program printed (the closing line), exactly
//   state KEY VALUE     a number or string of the final `state` dump, as JSON writes it
//   pixel X Y C         screen pixel (X, Y) has colour index C at the end
//   page PX PY C        page pixel (PX, PY) has colour index C at the end
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "app/state_dump.h"
#include "support/e2e.h"

namespace {

std::vector<std::string> script_names() {
    std::vector<std::string> names;
    std::string dir = std::string(VELDINE_SOURCE_DIR) + "/tests/e2e";
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n.size() > 4 && n.substr(n.size() - 4) == ".txt") names.push_back(n.substr(0, n.size() - 4));
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The value of "key" in the dump, as written (numbers bare, strings quoted).
std::string dump_value(const std::string& dump, const std::string& key) {
    size_t at = dump.find("\"" + key + "\": ");
    if (at == std::string::npos) return "<missing>";
    at += key.size() + 4;
    size_t end = dump.find_first_of(",\n", at);
    return dump.substr(at, end - at);
}

class Script : public ::testing::TestWithParam<std::string> {};

TEST_P(Script, MatchesItsExpectations) {
    std::string base = std::string(VELDINE_SOURCE_DIR) + "/tests/e2e/" + GetParam();
    std::string script = read_file(base + ".txt");
    std::ifstream expect(base + ".expect");
    ASSERT_TRUE(expect) << "no " << base << ".expect";
    std::string dir = make_temp_dir();
    RunResult r = run_editor_in(dir, script);
    ASSERT_TRUE(state_dump_write((dir + "/final.json").c_str()));
    std::string dump = read_file(dir + "/final.json");

    std::string line;
    int number = 0;
    while (std::getline(expect, line)) {
        number++;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream w(line);
        std::string what;
        w >> what;
        SCOPED_TRACE(GetParam() + ".expect:" + std::to_string(number) + ": " + line);
        if (what == "status") {
            int s;
            w >> s;
            EXPECT_EQ(r.status, s);
        } else if (what == "out") {
            EXPECT_EQ(r.out, line.size() > 4 ? line.substr(4) : "");
        } else if (what == "state") {
            std::string key, value;
            w >> key;
            std::getline(w >> std::ws, value);
            EXPECT_EQ(dump_value(dump, key), value);
        } else if (what == "pixel" || what == "page") {
            int x, y, c;
            w >> x >> y >> c;
            EXPECT_EQ(what == "pixel" ? pixel(x, y) : page_pixel(x, y), c);
        } else {
            ADD_FAILURE() << "unknown expectation";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(E2e, Script, ::testing::ValuesIn(script_names()),
                         [](const auto& info) { return info.param; });

}  // namespace
