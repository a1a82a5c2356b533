/*
 * Saves the drawing surface with shot_write and reads the file back through libpng to compare its
 * size, palette and pixels. The surface and color_table are globals, so each test begins with
 * reset_all, and the first then fills them with patterns it can compute again as the expected
 * values. The second covers paths that cannot be written.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/display.h"
#include "platform/script.h"
#include "support/e2e.h"

namespace {

struct Png {
    bool ok = false;
    png_uint_32 width = 0, height = 0;
    int depth = 0, color_type = 0;
    std::vector<png_color> palette;
    std::vector<std::vector<uint8_t>> rows;
};

// Reads the file back with libpng without any transformation, so the stored indices show.
Png read_png(const std::string& path) {
    Png result;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return result;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        result.ok = false;
        return result;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    png_get_IHDR(png, info, &result.width, &result.height, &result.depth, &result.color_type, nullptr, nullptr,
                 nullptr);
    png_colorp colors = nullptr;
    int count = 0;
    // colors points at memory libpng owns, so the entries are copied before the read struct is
    // destroyed.
    if (png_get_PLTE(png, info, &colors, &count)) result.palette.assign(colors, colors + count);
    result.rows.assign(result.height, std::vector<uint8_t>(png_get_rowbytes(png, info)));
    for (auto& row : result.rows) png_read_row(png, row.data(), nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    result.ok = true;
    return result;
}

}  // namespace

TEST(ShotWrite, StoresShownIndicesAndWidenedPalette) {
    reset_all();
    for (int i = 0; i < 256; i++) {
        // Each channel has its own pattern, so swapped channels would show: entry 70 is (6, 17,
        // 57).
        color_table[3 * i] = i & 63;
        color_table[3 * i + 1] = (i >> 2) & 63;
        color_table[3 * i + 2] = 63 - (i & 63);
    }
    for (int y = 0; y < SURFACE_H; y++)
        for (int x = 0; x < SURFACE_W; x++) surface[y * SURFACE_W + x] = (uint8_t)(x + 3 * y);
    surface[640] = 0xEE;                  // beyond the shown width: not in the picture
    surface[480 * SURFACE_W] = 0xEE;      // below the shown height

    std::string path = make_temp_dir() + "/shot.png";
    ASSERT_TRUE(shot_write(path.c_str()));
    Png png = read_png(path);
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.width, 640u);
    EXPECT_EQ(png.height, 480u);
    EXPECT_EQ(png.depth, 8);
    EXPECT_EQ(png.color_type, PNG_COLOR_TYPE_PALETTE);

    ASSERT_EQ(png.palette.size(), 256u);
    for (int i = 0; i < 256; i++) {
        // Six bits become eight by repeating the top two at the bottom, so 63 gives 255 rather
        // than 252, and 32 gives 130.
        auto widen = [](int c) { return (c << 2) | (c >> 4); };
        ASSERT_EQ(png.palette[i].red, widen(i & 63)) << i;
        ASSERT_EQ(png.palette[i].green, widen((i >> 2) & 63)) << i;
        ASSERT_EQ(png.palette[i].blue, widen(63 - (i & 63))) << i;
    }
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++) ASSERT_EQ(png.rows[y][x], (uint8_t)(x + 3 * y)) << x << "," << y;
}

TEST(ShotWrite, FailsWhereTheFileCannotBeWritten) {
    reset_all();
    std::string dir = make_temp_dir();
    EXPECT_FALSE(shot_write((dir + "/missing/shot.png").c_str()));
    EXPECT_FALSE(shot_write(dir.c_str()));   // a directory, not a file
    // Unlike the two paths above, this device can be opened and fails only when data is written,
    // so it tests that write errors are reported. Systems without it skip the case.
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_FALSE(shot_write("/dev/full"));   // every write fails
    }
}
