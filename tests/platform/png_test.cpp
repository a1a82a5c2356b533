// The PNG codec: its own round trip, pictures of every kind written by Pillow and by a second
// writer, and damaged data.
#include "platform/png.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/png_fixtures.h"

namespace {

// Gives every chunk whose length still fits the file the checksum of what it now holds, so that
// damage reaches libpng's decoding instead of stopping at its checksum test.
void checksums_fixed(std::string* file) {
    // Starts after the 8-byte signature and steps from chunk to chunk. The 12 bytes are the
    // length, type and checksum fields, 4 each, that even an empty chunk has. A damaged signature
    // stays damaged.
    for (size_t at = 8; at + 12 <= file->size();) {
        const uint8_t* p = bytes_of(*file) + at;
        size_t length = (size_t(p[0]) << 24) | (size_t(p[1]) << 16) | (size_t(p[2]) << 8) | p[3];
        // The loop condition keeps this subtraction from wrapping. A damaged length that runs past
        // the end stops the walk, so the chunks from there on keep their old checksums.
        if (length > file->size() - at - 12) break;
        // A PNG checksum covers the type and the data but not the length field, hence the start at
        // p + 4 and the 4 extra bytes.
        uint32_t crc = static_cast<uint32_t>(crc32(0, p + 4, static_cast<uInt>(length + 4)));
        file->replace(at + 8 + length, 4, be32(crc));
        at += 12 + length;
    }
}

// Fills pixels and palette for the caller to compare with, and returns the encoded file. A stride
// of 0 means rows without padding. EXPECT is used because ASSERT cannot return from a function
// that has a result.
std::string encoded(int w, int h, std::vector<uint8_t>* pixels, std::vector<uint8_t>* palette, int stride = 0) {
    if (stride == 0) stride = w;
    pixels->resize(static_cast<size_t>(stride) * h);
    palette->resize(768);
    // i * 131 alone repeats every 256 bytes, which would make all rows equal at strides 256 and
    // 1024. Adding i / 7 shifts each row, so swapped or repeated rows show. The padding is filled
    // too, so reading it as pixels also shows.
    for (size_t i = 0; i < pixels->size(); i++) (*pixels)[i] = static_cast<uint8_t>(i * 131 + i / 7);
    // Entry k starts with 87 * k + 3 modulo 256. As 87 is odd, no two of the 256 entries are
    // equal.
    for (int i = 0; i < 768; i++) (*palette)[i] = static_cast<uint8_t>(i * 29 + 3);
    std::string out;
    EXPECT_TRUE(png_encode_indexed(w, h, pixels->data(), stride, palette->data(), &out));
    return out;
}

}  // namespace

TEST(Png, IndexedPicturesComeBackAsWritten) {
    struct Case { int w, h, stride; };
    for (Case c : {Case{1, 1, 1}, Case{3, 2, 5}, Case{256, 256, 256}, Case{640, 480, 1024}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        std::vector<uint8_t> pixels, palette;
        std::string file = encoded(c.w, c.h, &pixels, &palette, c.stride);
        Image image;
        ASSERT_EQ(png_decode(bytes_of(file), file.size(), PNG_MAX_SIDE, PNG_MAX_SIDE, &image), nullptr);
        ASSERT_TRUE(image.indexed);
        ASSERT_EQ(image.width, c.w);
        ASSERT_EQ(image.height, c.h);
        EXPECT_EQ(image.palette, palette);
        for (int y = 0; y < c.h; y++)
            ASSERT_EQ(std::memcmp(image.pixels.data() + y * c.w, pixels.data() + y * c.stride, c.w), 0) << "row " << y;
    }
}

TEST(Png, EveryKindDecodesToWhatPillowReads) {
    REQUIRE_PNG_FIXTURES();
    auto names = png_fixture_names();
    ASSERT_GE(names.size(), 18u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        bool whole = false;
        Image want = png_fixture_expect(name, &whole);
        ASSERT_TRUE(whole);
        std::string file = read_file(png_fixture_dir() + "/" + name + ".png");
        Image image;
        ASSERT_EQ(png_decode(bytes_of(file), file.size(), PNG_MAX_SIDE, PNG_MAX_SIDE, &image), nullptr);
        EXPECT_EQ(image.indexed, want.indexed);
        EXPECT_EQ(image.width, want.width);
        EXPECT_EQ(image.height, want.height);
        EXPECT_TRUE(image.pixels == want.pixels) << "pixels";
        EXPECT_TRUE(image.palette == want.palette) << "palette";

        // A crop keeps the top-left corner, interlaced or not.
        Image corner;
        ASSERT_EQ(png_decode(bytes_of(file), file.size(), 7, 5, &corner), nullptr);
        ASSERT_EQ(corner.width, 7);
        ASSERT_EQ(corner.height, 5);
        int bpp = want.indexed ? 1 : 4;
        for (int y = 0; y < 5; y++)
            EXPECT_EQ(std::memcmp(corner.pixels.data() + y * 7 * bpp, image.pixels.data() + y * want.width * bpp,
                                  7 * bpp), 0) << "crop row " << y;
    }
}

TEST(Png, BrokenOrHugePicturesAreRefused) {
    std::string grey_row(1 + 4, '\x40');
    grey_row[0] = 0;
    std::string four_rows = grey_row + grey_row + grey_row + grey_row;
    std::string good = handmade(4, 4, 8, 0, four_rows);
    std::string bad_crc = good;
    bad_crc[29] ^= 1;   // a byte of the IHDR checksum
    struct Case { const char* what; std::string data; const char* reason; };
    const Case cases[] = {
        {"empty", "", "NOT PNG"},
        {"half a signature", SIGNATURE.substr(0, 5), "NOT PNG"},
        {"signature only", SIGNATURE, "NOT PNG"},
        {"text", "just some text, not a picture at all", "NOT PNG"},
        {"IHDR checksum", bad_crc, "NOT PNG"},
        {"width 0", handmade(0, 4, 8, 0, four_rows), "NOT PNG"},
        {"16-bit palette", handmade(4, 4, 16, 3, four_rows), "NOT PNG"},
        {"width 2^31", handmade(0x80000000u, 1, 8, 0, grey_row), "NOT PNG"},
        {"palette without PLTE", handmade(4, 4, 8, 3, four_rows), "NOT PNG"},
        {"too few rows", handmade(4, 4, 8, 0, grey_row), "NOT PNG"},
        {"no IDAT", SIGNATURE + good.substr(8, 25) + chunk("IEND", ""), "NOT PNG"},
        {"IDAT not zlib", SIGNATURE + good.substr(8, 25) + chunk("IDAT", "garbage!") + chunk("IEND", ""), "NOT PNG"},
        {"wider than 16384", handmade(16385, 1, 8, 0, grey_row), "TOO BIG"},
        {"taller than 16384", handmade(1, 16385, 8, 0, grey_row), "TOO BIG"},
        {"more than 64 Mpixels", handmade(8193, 8192, 8, 0, grey_row), "TOO BIG"},
        {"4 Gpixels", handmade(0x7FFFFFFFu, 0x7FFFFFFFu, 8, 0, grey_row), "TOO BIG"},
    };
    Image image;
    ASSERT_EQ(png_decode(bytes_of(good), good.size(), 64, 64, &image), nullptr) << "the undamaged picture";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        image.pixels.assign(5, 1);
        const char* reason = png_decode(bytes_of(c.data), c.data.size(), 256, 256, &image);
        ASSERT_NE(reason, nullptr);
        EXPECT_STREQ(reason, c.reason);
        EXPECT_TRUE(image.pixels.empty() && image.palette.empty() && image.width == 0);
    }
}

// Every error path of libpng that damaged data can reach: each proper prefix of a picture must be
// refused, and no damaged byte may crash the decoder or make it claim a size it did not keep.
TEST(Png, TruncatedAndDamagedDataNeverCrashes) {
    std::vector<std::string> files;
    std::vector<uint8_t> pixels, palette;
    files.push_back(encoded(16, 9, &pixels, &palette));
    if (pillow_available() && !png_fixture_dir().empty())
        for (const char* name : {"rgbainterlaced", "palette4", "grey16", "rgbtrns"})
            files.push_back(read_file(png_fixture_dir() + "/" + name + ".png"));
    for (const std::string& file : files) {
        Image image;
        for (size_t n = 0; n < file.size(); n++)
            ASSERT_NE(png_decode(bytes_of(file), n, 256, 256, &image), nullptr) << "prefix of " << n << " bytes";
        for (size_t at = 0; at < file.size(); at++) {
            std::string damaged = file;
            damaged[at] = static_cast<char>(damaged[at] ^ 0xA5);
            checksums_fixed(&damaged);
            if (png_decode(bytes_of(damaged), damaged.size(), 256, 256, &image) == nullptr) {
                size_t bpp = image.indexed ? 1 : 4;
                ASSERT_EQ(image.pixels.size(), static_cast<size_t>(image.width) * image.height * bpp) << at;
            }
        }
    }
}

// The chunks besides the picture's own, whatever they claim or hold, cost libpng no memory: one
// claiming 2^31 - 1 bytes is refused as the data ends, and compressed text or profiles that would
// inflate to 32 MB are read past, the picture decoding as without them. libpng's own count of
// what it held (png_decode_peak) stays that of a small picture.
TEST(Png, NoChunkMakesTheDecoderHoldMemory) {
    constexpr size_t SMALL = 256 * 1024;
    std::string palette_ihdr = handmade(6, 6, 8, 3, "").substr(8, 25) + chunk("PLTE", std::string(768, '\x11'));
    for (const char* kind : {"tEXt", "zTXt", "iTXt", "iCCP", "sPLT", "vpAg", "gAMA"}) {
        SCOPED_TRACE(kind);
        const std::string claim = SIGNATURE + palette_ihdr + be32(0x7FFFFFFF) + kind + "ssss";
        Image image;
        EXPECT_STREQ(png_decode(bytes_of(claim), claim.size(), 256, 256, &image), "NOT PNG");
        EXPECT_LT(png_decode_peak(), SMALL);
    }

    std::string zeros(32u << 20, '\0');
    uLongf packed_size = compressBound(static_cast<uLong>(zeros.size()));
    std::string packed(packed_size, '\0');
    ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(packed.data()), &packed_size, bytes_of(zeros),
                        static_cast<uLong>(zeros.size()), 9), Z_OK);
    packed.resize(packed_size);
    std::string grey_row(1 + 4, '\x40');
    grey_row[0] = 0;
    const std::string plain = handmade(4, 4, 8, 0, grey_row + grey_row + grey_row + grey_row);
    Image want;
    ASSERT_EQ(png_decode(bytes_of(plain), plain.size(), 256, 256, &want), nullptr);
    const std::pair<const char*, std::string> inflating[] = {
        {"zTXt", std::string("Comment\0\0", 9) + packed},
        {"iTXt", std::string("Comment\0\1\0\0\0", 12) + packed},
        {"iCCP", std::string("icc\0\0", 5) + packed},
    };
    for (const auto& [kind, data] : inflating) {
        SCOPED_TRACE(kind);
        std::string file = plain;
        file.insert(33, chunk(kind, data));   // after IHDR
        Image image;
        ASSERT_EQ(png_decode(bytes_of(file), file.size(), 256, 256, &image), nullptr);
        EXPECT_EQ(image.pixels, want.pixels);
        EXPECT_LT(png_decode_peak(), SMALL);
    }
}
