// What the decoders say of a picture file beside its pixels, and picture_exact's judgement of it:
// only a file the page holds whole, in the format its name says, with the colours the editor
// writes, may be written over without asking.
#include "files/picture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "files/file_read.h"
#include "files/pcx.h"
#include "files/picture_file.h"
#include "files/png_picture.h"
#include "platform/png_fixtures.h"
#include "support/e2e.h"
#include "support/editor_page.h"

namespace {

std::string pcx_written_here() {
    static const EditorPage page;
    std::vector<uint8_t> file = pcx_encode(page.pixels, page.colors);
    return std::string(file.begin(), file.end());
}

std::string png_written_here() {
    static const EditorPage page;
    std::string png;
    page_png_encode(page.pixels, page.colors, &png);
    return png;
}

// The picture of `bytes`, PCX or PNG by their signature as picture_read takes them.
const char* decode(const std::string& bytes, Picture* picture) {
    FileBytes file(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return picture_decode(&file, "", PICTURES_ANY, picture);
}

}  // namespace

TEST(Picture, OnlyAFileThePageHoldsWholeIsExact) {
    REQUIRE_PNG_FIXTURES();
    const std::string pcx = pcx_written_here(), png = png_written_here();
    // Cut short: the header, part of the rows, then the palette block.
    std::string short_pcx = pcx.substr(0, 128 + 5000) + pcx.substr(pcx.size() - 769);
    std::string low_bits = pcx, own_ui = pcx;
    low_bits[low_bits.size() - 768 + 3] ^= 1;            // entry 1's red no longer widens from 6 bits
    own_ui[own_ui.size() - 3 * (256 - 245)] ^= 0x40;     // entry 245 is not the UI colour
    struct Case {
        const char* what;
        std::string bytes, path;
        bool exact;
    } cases[] = {
        {"a PCX written here", pcx, "/d/A.PCX", true},
        {"a PNG written here", png, "/d/a.png", true},
        {"a PNG named as a PCX", png, "/d/A.PCX", false},
        {"a PCX named as a PNG", pcx, "/d/a.PNG", false},
        {"a PCX whose data ends early", short_pcx, "/d/A.PCX", false},
        {"a PCX with 8-bit colours", low_bits, "/d/A.PCX", false},
        {"a PCX with UI colours of its own", own_ui, "/d/A.PCX", false},
        {"an indexed PNG with transparency", read_file(png_fixture_dir() + "/palettetrns.png"), "/d/t.png", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto picture = std::make_unique<Picture>();
        ASSERT_EQ(decode(c.bytes, picture.get()), nullptr);
        EXPECT_EQ(picture_exact(*picture, c.path), c.exact);
    }
    auto picture = std::make_unique<Picture>();
    ASSERT_EQ(decode(short_pcx, picture.get()), nullptr);
    EXPECT_TRUE(picture->cut);
    ASSERT_EQ(decode(read_file(png_fixture_dir() + "/palettetrns.png"), picture.get()), nullptr);
    EXPECT_TRUE(picture->transparent);
}
