// The codec table: every row a page is saved to reads back as the same page, exactly, by the
// format its bytes say; and the choices by name and by first bytes that the dialogs, the loads and
// Save as make from the rows.
#include "files/codecs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "files/file_read.h"
#include "files/picture.h"
#include "files/picture_file.h"
#include "support/editor_page.h"

TEST(Codecs, EveryRowSavedToReadsBackAsTheSamePageExactly) {
    static const EditorPage page;
    for (int r = 0; r < codec_count; r++) {
        const Codec& c = codecs[r];
        if (!(c.uses & CODEC_SAVE) || (c.uses & CODEC_PALETTE)) continue;   // a palette file holds no page
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(codec_encode(c.action, page.pixels, page.colors, &bytes));
        ASSERT_GE(bytes.size(), static_cast<size_t>(c.signature_bytes));
        EXPECT_EQ(std::memcmp(bytes.data(), c.signature, c.signature_bytes), 0) << "begins with its signature";
        const std::string name = std::string("/d/PAGE") + (c.patterns[0] + 1);   // "*.PCX": ".PCX"
        EXPECT_EQ(codec_for_name(name, CODEC_SAVE), c.action);
        auto picture = std::make_unique<Picture>();
        FileBytes file(bytes.data(), bytes.size());
        ASSERT_EQ(picture_decode(&file, "", PICTURES_ANY, picture.get()), nullptr);
        EXPECT_EQ(picture->format, c.action);
        EXPECT_EQ(std::memcmp(picture->pixels, page.pixels, sizeof page.pixels), 0) << "pixels";
        EXPECT_EQ(std::memcmp(picture->colors, page.colors, sizeof page.colors), 0) << "colours";
        EXPECT_EQ(picture_exact(*picture, name), c.exact);
    }
}

TEST(Codecs, AFormatIsChosenByTheFirstBytesOrElseByTheName) {
    struct ByName {
        const char* name;
        int use, action;
    } names[] = {
        {"a.png", CODEC_SAVE, CODEC_PNG},   {"Mixed.Png", CODEC_OPEN, CODEC_PNG}, {"/d.png/A.PCX", CODEC_SAVE, CODEC_PCX},
        {"odd.bmp", CODEC_SAVE, CODEC_PCX},  // no row's name: the first row of the use
        {"noext", CODEC_SAVE, CODEC_PCX},    {"a.png", CODEC_PLAIN, CODEC_PCX},   // Alt+L takes no PNG
        {"c.Gpl", CODEC_SAVE, CODEC_GIMP},   {"c.act", CODEC_SAVE, CODEC_ACT},    {"C.PAL", CODEC_SAVE, CODEC_JASC},
        {"C.PAL", CODEC_OPEN, CODEC_PCX},    // the import, the export and a map's tiles take no palette
    };
    for (const ByName& n : names) EXPECT_EQ(codec_for_name(n.name, n.use), n.action) << n.name;
    struct ByBytes {
        std::string bytes;
        int action;
    } starts[] = {
        {"\x89PNG\r\n\x1A\n rest", CODEC_PNG}, {"\x0A\x05\x01\x08", CODEC_PCX}, {"\x89PNG\r\n", -1},   // cut short
        {"GIF89a", -1}, {"", -1}, {"JASC-PAL\r\n0100", CODEC_JASC}, {"GIMP Palette\n", CODEC_GIMP},
    };
    for (const ByBytes& b : starts)
        EXPECT_EQ(codec_for_bytes(reinterpret_cast<const uint8_t*>(b.bytes.data()), b.bytes.size()), b.action)
            << b.bytes;
    EXPECT_STREQ(codec_of(codec_named("PNG")).name, "PNG");
    EXPECT_EQ(codec_named("GIF"), -1);
}
