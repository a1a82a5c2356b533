// Files that claim far more than they hold, refused by the real program in little memory: its peak
// resident memory (ru_maxrss) is measured here, for the command-line import and for a start-up.
#include <gtest/gtest.h>

#include <string>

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
