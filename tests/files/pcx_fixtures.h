// The PCX pictures made by Pillow (make_pcx_fixtures.py), shared by the loader and browser tests.
#pragma once
#include <cstdlib>
#include <string>

#include "support/e2e.h"

inline bool pillow_available() {
    static const bool ok = std::system("/usr/bin/python3 -c 'import PIL' 2>/dev/null") == 0;
    return ok;
}

// The directory holding the fixtures, made once per test run; empty when the generator failed.
inline const std::string& pcx_fixture_dir() {
    static const std::string dir = [] {
        std::string d = make_temp_dir();
        std::string cmd = "/usr/bin/python3 " VELDINE_SOURCE_DIR "/tests/files/make_pcx_fixtures.py " + d;
        return std::system(cmd.c_str()) == 0 ? d : std::string();
    }();
    return dir;
}

// Skips the test where Pillow is missing; fails it when the fixtures could not be made.
#define REQUIRE_PCX_FIXTURES()                                                         \
    do {                                                                               \
        if (!pillow_available()) GTEST_SKIP() << "/usr/bin/python3 with PIL is missing"; \
        ASSERT_FALSE(pcx_fixture_dir().empty()) << "make_pcx_fixtures.py failed";      \
    } while (0)
