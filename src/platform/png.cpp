// The PNG codec over libpng. libpng reports an error by longjmp back to the setjmp in the procedure
// that drives it, so those procedures hold no C++ object of their own: all they fill is owned by
// the caller and released there, whichever way libpng leaves.
#include "platform/png.h"

#include <png.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "platform/dac.h"
#include "platform/memory_budget.h"

namespace {

// Must not return: it jumps to the driving procedure's setjmp. Warnings are dropped, because the
// outcome is what counts and the program has no console to tell.
void png_fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void png_quiet(png_structp, png_const_charp) {}

void append_bytes(png_structp png, png_bytep data, size_t n) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), n);
}
void flush_nothing(png_structp) {}

struct Source {
    const uint8_t* data;
    size_t size, pos;
};

void read_bytes(png_structp png, png_bytep to, size_t n) {
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    if (n > source->size - source->pos) png_error(png, "data ends early");
    std::memcpy(to, source->data + source->pos, n);
    source->pos += n;
}

bool encode(int width, int height, const uint8_t* pixels, int stride, const uint8_t* palette_rgb,
            std::string* out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, png_fail, png_quiet);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, append_bytes, flush_nothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color colors[256];
    for (int i = 0; i < 256; i++) colors[i] = {palette_rgb[3 * i], palette_rgb[3 * i + 1], palette_rgb[3 * i + 2]};
    png_set_PLTE(png, info, colors, 256);
    png_write_info(png, info);
    for (int y = 0; y < height; y++) png_write_row(png, pixels + static_cast<size_t>(y) * stride);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// The chunks libpng may hold in memory at once; a picture's own data never comes near.
constexpr size_t CHUNK_LIMIT = 8u << 20;

// Every byte libpng takes while it decodes comes from here, within one budget for all it holds,
// whatever the chunk: a request past it fails as memory that is not there does.
thread_local MemoryBudget held;

png_voidp budget_malloc(png_structp, png_alloc_size_t n) { return budget_take(held, n); }
void budget_free(png_structp, png_voidp p) { budget_give(held, p); }

const char* decode(Source* source, int crop_w, int crop_h, Image* image) {
    png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, png_fail, png_quiet, nullptr,
                                               budget_malloc, budget_free);
    if (!png) return PNG_NOT_PNG;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return PNG_NOT_PNG;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return PNG_NOT_PNG;
    }
    png_set_read_fn(png, source, read_bytes);
    // libpng's own size limit would fail the header as broken; the size is judged here instead.
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_set_chunk_malloc_max(png, CHUNK_LIMIT);
    // Only the chunks that make the picture are read into memory (IHDR, PLTE, tRNS, IDAT, IEND);
    // every other chunk, known or not, is read past a piece at a time, whatever length it claims.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_read_info(png, info);

    png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    if (width > PNG_MAX_SIDE || height > PNG_MAX_SIDE ||
        static_cast<long>(width) * static_cast<long>(height) > PNG_MAX_PIXELS) {
        png_destroy_read_struct(&png, &info, nullptr);
        return PNG_TOO_BIG;
    }

    image->full_width = static_cast<int>(width);
    image->full_height = static_cast<int>(height);
    image->transparent = png_get_valid(png, info, PNG_INFO_tRNS) != 0 ||
                         (png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) != 0;
    image->indexed = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE;
    size_t pixel_bytes = image->indexed ? 1 : 4;
    if (image->indexed) {
        png_set_packing(png);   // 1, 2 and 4-bit indices to a byte each
        png_colorp colors = nullptr;
        int count = 0;
        png_get_PLTE(png, info, &colors, &count);
        for (int i = 0; i < count; i++) {
            image->palette.push_back(colors[i].red);
            image->palette.push_back(colors[i].green);
            image->palette.push_back(colors[i].blue);
        }
    } else {
        png_set_expand(png);   // grey of 1, 2 or 4 bits to 8, tRNS to alpha
        png_set_strip_16(png);
        png_set_gray_to_rgb(png);
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);   // only where there is no alpha yet
    }
    int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    size_t row_bytes = png_get_rowbytes(png, info);
    if (row_bytes != width * pixel_bytes) png_error(png, "unexpected row layout");

    // Kept rows are read in place; the others (needed only to step an interlaced picture through
    // its passes) all go through one scratch row at the end of the buffer.
    image->width = std::min(static_cast<int>(width), crop_w);
    image->height = std::min(static_cast<int>(height), crop_h);
    size_t kept = static_cast<size_t>(image->height);
    image->pixels.resize((kept + 1) * row_bytes);
    uint8_t* scratch = image->pixels.data() + kept * row_bytes;
    png_uint_32 rows_read = passes > 1 ? height : static_cast<png_uint_32>(kept);
    for (int pass = 0; pass < passes; pass++)
        for (png_uint_32 y = 0; y < rows_read; y++)
            png_read_row(png, y < kept ? image->pixels.data() + y * row_bytes : scratch, nullptr);
    if (rows_read == height) png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);

    // Cut each row to the crop; rows only move towards the start, so in place.
    size_t kept_row = static_cast<size_t>(image->width) * pixel_bytes;
    uint8_t* pixels = image->pixels.data();
    for (size_t y = 0; y < kept; y++) std::memmove(pixels + y * kept_row, pixels + y * row_bytes, kept_row);
    image->pixels.resize(kept * kept_row);
    return nullptr;
}

}  // namespace

bool png_encode_indexed(int width, int height, const uint8_t* pixels, int stride, const uint8_t* palette_rgb,
                        std::string* out) {
    out->clear();
    bool ok = encode(width, height, pixels, stride, palette_rgb, out);
    if (!ok) out->clear();
    return ok;
}

void png_palette_widen(const uint8_t* table, uint8_t* palette_rgb) {
    for (int i = 0; i < 768; i++) palette_rgb[i] = component_8bit(table[i]);
}

size_t png_decode_peak() { return held.peak; }

const char* png_decode(const uint8_t* data, size_t size, int crop_w, int crop_h, Image* image) {
    *image = Image();
    held = {PNG_MEMORY_LIMIT, 0, 0};
    if (size < 8 || png_sig_cmp(data, 0, 8) != 0) return PNG_NOT_PNG;
    Source source = {data, size, 0};
    const char* failure = decode(&source, std::max(crop_w, 0), std::max(crop_h, 0), image);
    if (failure) *image = Image();
    return failure;
}
