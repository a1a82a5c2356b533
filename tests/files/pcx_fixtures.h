// The PCX pictures made by Pillow (make_pcx_fixtures.py), shared by the loader and browser tests.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "files/pcx.h"
#include "support/e2e.h"
#include "ui/colors.h"

inline bool pillow_available() {
    static const bool ok = std::system("/usr/bin/python3 -c 'import PIL' 2>/dev/null") == 0;
    return ok;
}

// A fresh directory filled by the fixture generator `script` (a path below the source tree), or
// empty when it failed.
inline std::string fixtures_made_by(const std::string& script) {
    std::string d = make_temp_dir();
    std::string cmd = "/usr/bin/python3 " VELDINE_SOURCE_DIR "/" + script + " " + d;
    return std::system(cmd.c_str()) == 0 ? d : std::string();
}

// Skips the test where Pillow is missing; fails it when the fixtures in `dir` could not be made.
#define REQUIRE_FIXTURES(dir, script)                                                  \
    do {                                                                               \
        if (!pillow_available()) GTEST_SKIP() << "/usr/bin/python3 with PIL is missing"; \
        ASSERT_FALSE((dir).empty()) << script " failed";                              \
    } while (0)

// The directory holding the fixtures, made once per test run.
inline const std::string& pcx_fixture_dir() {
    static const std::string dir = fixtures_made_by("tests/files/make_pcx_fixtures.py");
    return dir;
}
#define REQUIRE_PCX_FIXTURES() REQUIRE_FIXTURES(pcx_fixture_dir(), "make_pcx_fixtures.py")

// What Pillow reads from the picture file `path` (see pillow_dump.py): "FORMAT MODE W H\n", the
// pixels of a P-mode picture, then 768 palette bytes; "" when it could not read it.
inline std::string pillow_dump(const std::string& path) {
    std::string out = make_temp_dir() + "/dump";
    std::string cmd = "/usr/bin/python3 " VELDINE_SOURCE_DIR "/tests/files/pillow_dump.py '" + path + "' " + out +
                      " 2>/dev/null";
    return std::system(cmd.c_str()) == 0 ? read_file(out) : std::string();
}

// The PCX picture `pcx` (its bytes) as the editor writes it: its pixels, its colours at 6 bits and
// the UI colours in entries 240..255, so that the page holds such a file exactly. Empty when it
// does not decode.
inline std::string as_written_here(const std::string& pcx) {
    auto picture = std::make_unique<Picture>();
    if (pcx_decode(reinterpret_cast<const uint8_t*>(pcx.data()), pcx.size(), picture.get())) return "";
    std::memcpy(picture->colors + 720, ui_colors, 48);
    const std::vector<uint8_t> file = pcx_encode(picture->pixels, picture->colors);
    return std::string(file.begin(), file.end());
}

// A test of the decoder run once for each way of counting the columns past the page that the
// processor has (pcx_counting), named after the way.
class PcxEachCounting : public testing::TestWithParam<PcxCounting> {
protected:
    void SetUp() override { pcx_counting = GetParam(); }
    void TearDown() override { pcx_counting = pcx_counting_widest(); }
};
inline std::vector<PcxCounting> pcx_countings_here() {
    std::vector<PcxCounting> ways;
    for (int w = PCX_COUNT_PLAIN; w <= pcx_counting_widest(); w++) ways.push_back(static_cast<PcxCounting>(w));
    return ways;
}
inline std::string pcx_counting_name(const testing::TestParamInfo<PcxCounting>& way) {
    static const char* const names[] = {"plain", "avx2", "avx512"};
    return names[way.param];
}
#define PCX_EACH_COUNTING(suite) \
    INSTANTIATE_TEST_SUITE_P(Counting, suite, testing::ValuesIn(pcx_countings_here()), pcx_counting_name)
