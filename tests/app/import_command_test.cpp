// veldine --import-banks PICTURE --out FILE [--dither]: the page written with no window, read
// back by Pillow; every refusal one line and status 2, with nothing written.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "files/pcx_fixtures.h"
#include "platform/png_fixtures.h"
#include "support/e2e.h"
#include "ui/colors.h"

namespace {

// What Pillow read, split: pixels (256 x 256 indices) and the 768 palette bytes.
struct Seen {
    std::string head, pixels, palette;
};

Seen seen_by_pillow(const std::string& path) {
    std::string dump = pillow_dump(path);
    size_t eol = dump.find('\n');
    if (eol == std::string::npos || dump.size() != eol + 1 + 65536 + 768) return {dump.substr(0, 40), "", ""};
    return {dump.substr(0, eol), dump.substr(eol + 1, 65536), dump.substr(eol + 1 + 65536)};
}

// Every cell's pixels in one bank of 0..14; the UI colours in entries 240..255 as the editor
// widens them; colour 0 of every bank alike.
void expect_bank_page(const Seen& seen) {
    ASSERT_EQ(seen.pixels.size(), 65536u) << seen.head;
    for (int i = 0; i < 65536; i++) {
        int x = i % 256, y = i / 256;
        uint8_t p = static_cast<uint8_t>(seen.pixels[i]), first = static_cast<uint8_t>(seen.pixels[(y & ~7) * 256 + (x & ~7)]);
        ASSERT_LT(p, 240) << x << ", " << y;
        ASSERT_EQ(p >> 4, first >> 4) << x << ", " << y;
    }
    for (int e = 240; e < 256; e++)
        for (int a = 0; a < 3; a++) {
            uint8_t c = ui_colors[e - 240][a];
            ASSERT_EQ(static_cast<uint8_t>(seen.palette[3 * e + a]), (c << 2 | c >> 4)) << "entry " << e;
        }
    for (int k = 1; k < 15; k++) ASSERT_EQ(seen.palette.substr(48 * k, 3), seen.palette.substr(0, 3)) << "bank " << k;
}

}  // namespace

// With --target, the page is the console's: the export for that console takes it as it is, with
// no more banks than the console's palettes (at most 15) and no more tiles than it holds, where
// the GBA's 15 banks are more than most consoles take.
TEST(ImportCommand, TargetGivesAPageTheConsoleExports) {
    REQUIRE_PNG_FIXTURES();
    std::string dir = make_temp_dir();
    for (const char* target : {"gba", "snes", "md", "sms", "gg", "pce"}) {
        SCOPED_TRACE(target);
        std::string page = dir + "/" + target + ".png", out = dir + "/" + target;
        RunResult run = run_binary({"--target", target, "--import-banks", png_fixture_dir() + "/colours300.png", "--out", page});
        ASSERT_EQ(run.status, 0) << run.err;
        ASSERT_EQ(mkdir(out.c_str(), 0700), 0);
        run = run_binary({"--target", target, "--export", page, "--out", out});
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        std::string text = read_file(out + "/" + target + ".TXT");
        EXPECT_NE(text.find("tiles"), std::string::npos) << text;
    }
}

// A PNG and a PCX picture become PNG and PCX pages that keep the bank rule; the same picture gives
// the same file again, and --dither a different page.
TEST(ImportCommand, WritesABankValidPage) {
    REQUIRE_PNG_FIXTURES();
    REQUIRE_PCX_FIXTURES();
    std::string dir = make_temp_dir();
    // A smooth indexed picture of 256 colours, none of them at 5 bits: dithering shows in it.
    std::vector<uint8_t> ramp(256 * 256), colors(768);
    for (int i = 0; i < 65536; i++) ramp[i] = static_cast<uint8_t>((i % 256 + i / 256) / 2);
    for (int i = 0; i < 256; i++) colors[3 * i] = colors[3 * i + 1] = static_cast<uint8_t>(i | 3), colors[3 * i + 2] = 100;
    std::string png;
    ASSERT_TRUE(png_encode_indexed(256, 256, ramp.data(), 256, colors.data(), &png));
    write_file(dir + "/ramp.png", png);
    struct Case {
        std::string picture, out, format;
    };
    const Case cases[] = {
        {dir + "/ramp.png", "A.PNG", "PNG"},
        {png_fixture_dir() + "/colours300.png", "a2.png", "PNG"},
        {png_fixture_dir() + "/greyalpha8.png", "b.png", "PNG"},
        {pcx_fixture_dir() + "/P320X200.PCX", "C.PCX", "PCX"},
        {pcx_fixture_dir() + "/P64X64.PCX", "d.out", "PCX"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        std::string out = dir + "/" + c.out;
        RunResult run = run_binary({"--import-banks", c.picture, "--out", out});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out + run.err, "");
        Seen seen = seen_by_pillow(out);
        EXPECT_EQ(seen.head, c.format + " P 256 256");
        expect_bank_page(seen);

        std::string first = read_file(out);
        ASSERT_EQ(run_binary({"--import-banks=" + c.picture, "--out=" + out}).status, 0);
        EXPECT_TRUE(read_file(out) == first) << "the same picture, the same file";
        ASSERT_EQ(run_binary({"--import-banks", c.picture, "--dither", "--out", out}).status, 0);
        Seen dithered = seen_by_pillow(out);
        expect_bank_page(dithered);
        if (c.out == "A.PNG") {
            EXPECT_TRUE(dithered.pixels != seen.pixels) << "--dither dithers";
        }
    }
}

// Each refusal: status 2, one line on standard error, no window, and the output left as it was.
TEST(ImportCommand, RefusalsAreOneLineAndWriteNothing) {
    REQUIRE_PNG_FIXTURES();
    std::string dir = make_temp_dir();
    std::string good = png_fixture_dir() + "/rgb8.png", out = dir + "/OUT.PNG";
    write_file(dir + "/junk.png", "not a picture");
    write_file(dir + "/KEEP.PNG", "kept");
    struct Case {
        std::vector<std::string> args;
        std::string line;
        int status = 2;   // 1: the picture was read, its page not written
    };
    const Case cases[] = {
        {{"--import-banks", good}, "veldine: --import-banks needs --out FILE"},
        {{"--out", out}, "veldine: --out works only with --export or --import-banks"},
        {{"--dither", "--out", out}, "veldine: --out works only with --export or --import-banks"},
        {{"--dither"}, "veldine: --dither works only with --import-banks"},
        {{"--import-banks", good, "--export", "gba", "--out", out}, "veldine: --export and --import-banks do not go together"},
        {{"--import-banks", good, "--out", out, "OTHER.PNG"}, "veldine: --import-banks takes no other file"},
        {{"--import-banks", dir + "/none.png", "--out", out}, "veldine: cannot load '" + dir + "/none.png': No such file or directory"},
        {{"--import-banks", dir + "/junk.png", "--out", out}, "veldine: cannot load '" + dir + "/junk.png': NOT PNG"},
        {{"--import-banks", dir, "--out", out}, "veldine: cannot load '" + dir + "': CAN'T READ"},
        // No folder is made for the file.
        {{"--import-banks", good, "--out", dir + "/no/OUT.PNG"},
         "veldine: cannot write '" + dir + "/no/OUT.PNG': No such file or directory", 1},
        {{"--import-banks", good, "--out", dir + "/junk.png/OUT.PNG"},
         "veldine: cannot write '" + dir + "/junk.png/OUT.PNG': Not a directory", 1},
        {{"--import-banks", good, "--out", dir}, "veldine: cannot write '" + dir + "': Is a directory", 1},
        {{"--import-banks", dir + "/junk.png", "--out", dir + "/KEEP.PNG"},
         "veldine: cannot load '" + dir + "/junk.png': NOT PNG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        RunResult run = run_binary(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, c.line + "\n");
        EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(names_in(dir), (std::vector<std::string>{"KEEP.PNG", "junk.png"}));
    EXPECT_EQ(read_file(dir + "/KEEP.PNG"), "kept");
}
