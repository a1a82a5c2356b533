// PCX pictures of the other kinds (make_pcx_kinds.py: Pillow, ImageMagick and netpbm files, each
// with the picture Pillow or pcxtoppm reads from it): Ctrl+O's reading reduces them as a PNG is,
// Alt+L's refuses them and says why.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "files/browser_support.h"
#include "files/pcx_fixtures.h"
#include "files/picture.h"
#include "files/picture_file.h"
#include "palette/palette.h"
#include "support/e2e.h"

namespace {

using namespace browser_test;

const std::string& kinds_dir() {
    static const std::string dir = fixtures_made_by("tests/files/make_pcx_kinds.py");
    return dir;
}
#define REQUIRE_KINDS() REQUIRE_FIXTURES(kinds_dir(), "make_pcx_kinds.py")

struct Kind {
    std::string name, refusal;   // refusal "-": Alt+L loads it too
};
std::vector<Kind> kinds() {
    std::vector<Kind> rows;
    std::ifstream in(kinds_dir() + "/manifest.txt");
    std::string line;
    while (std::getline(in, line)) {
        Kind k;
        k.name = line.substr(0, line.find(' '));
        k.refusal = line.substr(line.find(' ') + 1);
        rows.push_back(k);
    }
    return rows;
}

// A binary PPM as Pillow writes it: "P6\nW H\n255\n" and r, g, b a pixel.
struct Rgb {
    int width = 0, height = 0;
    std::string pixels;
};
Rgb ppm_read(const std::string& path) {
    std::istringstream in(read_file(path));
    Rgb rgb;
    std::string magic;
    int maxval = 0;
    in >> magic >> rgb.width >> rgb.height >> maxval;
    in.get();
    rgb.pixels.assign(std::istreambuf_iterator<char>(in), {});
    return rgb;
}

// Where the picture's page first differs from `want` at the palette's 6 bits (0 past the picture), or "".
std::string shown_difference(const Picture& p, const Rgb& want) {
    for (int y = 0; y < 256; y++)
        for (int x = 0; x < 256; x++) {
            const uint8_t index = p.pixels[y * 256 + x];
            for (int c = 0; c < 3; c++) {
                const bool inside = x < want.width && y < want.height;
                const int expected = inside ? static_cast<uint8_t>(want.pixels[3 * (y * want.width + x) + c]) >> 2 : -1;
                if (inside ? p.colors[3 * index + c] != expected : index != 0)
                    return "(" + std::to_string(x) + ", " + std::to_string(y) + ") is entry " + std::to_string(index) +
                           ", component " + std::to_string(c) + " " + std::to_string(p.colors[3 * index + c]) +
                           ", want " + std::to_string(expected);
            }
        }
    return "";
}

}  // namespace

TEST(PcxKinds, CtrlOReadsEveryKindAsItsReferenceAndAltLSaysWhyNot) {
    REQUIRE_KINDS();
    auto rows = kinds();
    ASSERT_GE(rows.size(), 20u);
    for (const Kind& k : rows) {
        if (k.name == "MANY") continue;   // more colours than the page: the next test
        SCOPED_TRACE(k.name);
        const std::string path = kinds_dir() + "/" + k.name + ".PCX";
        const Rgb want = ppm_read(kinds_dir() + "/" + k.name + ".ppm");
        auto picture = std::make_unique<Picture>();
        ASSERT_EQ(picture_read(path.c_str(), PICTURES_ANY, picture.get()), nullptr);
        EXPECT_EQ(shown_difference(*picture, want), "");
        EXPECT_EQ(picture->reduced, 0);
        EXPECT_FALSE(picture->cut);
        EXPECT_EQ(picture->width, want.width);
        EXPECT_EQ(picture->height, want.height);
        EXPECT_FALSE(picture_exact(*picture, path)) << "Ctrl+S would write another file over it unasked";

        std::memset(picture.get(), 0x5A, sizeof(Picture));
        const char* refused = picture_read(path.c_str(), PICTURES_PLAIN, picture.get());
        if (k.refusal == "-") {
            ASSERT_EQ(refused, nullptr);
            EXPECT_EQ(shown_difference(*picture, want), "");
        } else {
            ASSERT_NE(refused, nullptr);
            EXPECT_STREQ(refused, k.refusal.c_str());
            EXPECT_EQ(picture->pixels[0], 0x5A) << "a refusal changed the picture";
        }
    }
}

// A true-colour PCX of more colours than the user colours hold, larger than the page, gives the
// page and the colours the PNG of the same pixels gives.
TEST(PcxKinds, ManyColoursAreReducedAsThePngOfTheSamePixelsIs) {
    REQUIRE_KINDS();
    auto pcx = std::make_unique<Picture>(), png = std::make_unique<Picture>();
    ASSERT_EQ(picture_read((kinds_dir() + "/MANY.PCX").c_str(), PICTURES_ANY, pcx.get()), nullptr);
    ASSERT_EQ(picture_read((kinds_dir() + "/MANY.png").c_str(), PICTURES_ANY, png.get()), nullptr);
    EXPECT_GT(pcx->reduced, 0);
    EXPECT_EQ(pcx->reduced, png->reduced);
    EXPECT_TRUE(std::memcmp(pcx->pixels, png->pixels, sizeof pcx->pixels) == 0);
    EXPECT_TRUE(std::memcmp(pcx->colors, png->colors, 720) == 0);
    EXPECT_TRUE(pcx->cut);
    EXPECT_EQ(pcx->width, 300);
    EXPECT_EQ(pcx->height, 280);
}

// In the editor: Ctrl+O loads a 16-colour picture of four planes; Alt+L shows why it will not.
TEST(PcxKinds, CtrlOLoadsAFourPlanePictureAndAltLNamesItsDepth) {
    REQUIRE_KINDS();
    std::string dir = make_temp_dir();
    write_file(dir + "/PLANES.PCX", read_file(kinds_dir() + "/PNMORIGIN4.PCX"));
    auto want = std::make_unique<Picture>();
    ASSERT_EQ(picture_read((dir + "/PLANES.PCX").c_str(), PICTURES_ANY, want.get()), nullptr);

    RunResult r = run_editor_in(dir, "wait 10\nkey Ctrl+O\nwait 3\n" + row(0) + LOAD + AWAY);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(dialog_open());
    EXPECT_EQ(file_name, "PLANES");
    EXPECT_EQ(page_pixel(20, 12), want->pixels[12 * 256 + 20]);
    EXPECT_EQ(page_pixel(36, 20), want->pixels[20 * 256 + 36]);
    EXPECT_EQ(page_pixel(37, 20), 0);
    EXPECT_TRUE(std::memcmp(palette, want->colors, 720) == 0);

    r = run_editor_in(dir, "wait 10\nkey Alt+L\nwait 3\n" + row(0) + LOAD + AWAY);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(dialog_open());
    EXPECT_TRUE(reason_band_shows("NOT 8-BIT"));
    EXPECT_EQ(file_name, "NONAME");
}

// Ctrl+O's reasons for the files it reads as no kind of picture.
TEST(PcxKinds, CtrlOSaysWhyAFileOfNoKindIsRefused) {
    REQUIRE_PCX_FIXTURES();
    std::string odd = read_file(pcx_fixture_dir() + "/P64X64.PCX");
    odd[3] = 3;   // 3 bits a pixel: no program writes them
    const std::string dir = make_temp_dir();
    const std::pair<std::string, const char*> cases[] = {
        {read_file(pcx_fixture_dir() + "/NOTPCX.PCX"), "NOT PCX"}, {read_file(pcx_fixture_dir() + "/RAW.PCX"), "NOT PCX"},
        {read_file(pcx_fixture_dir() + "/VER6.PCX"), "NOT PCX"},  {"", "TOO SHORT"},
        {odd.substr(0, 100), "TOO SHORT"},                         {odd, "ODD DEPTH"},
        {read_file(pcx_fixture_dir() + "/HEADONLY.PCX"), "TOO SHORT"},
    };
    auto picture = std::make_unique<Picture>();
    for (const auto& [bytes, reason] : cases) {
        SCOPED_TRACE(reason);
        write_file(dir + "/P.PCX", bytes);
        std::memset(picture.get(), 0x5A, sizeof(Picture));
        const char* refused = picture_read((dir + "/P.PCX").c_str(), PICTURES_ANY, picture.get());
        ASSERT_NE(refused, nullptr);
        EXPECT_STREQ(refused, reason);
        EXPECT_EQ(picture->pixels[0], 0x5A) << "a refusal changed the picture";
    }
}
