#include "files/bank_import_file.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "files/bank_import.h"
#include "files/file_read.h"
#include "files/pcx.h"
#include "files/picture_file.h"
#include "files/png_picture.h"
#include "platform/dac.h"
#include "platform/png.h"
#include "platform/safe_write.h"
#include "ui/colors.h"

namespace {

constexpr size_t FILE_LIMIT = size_t{64} << 20;   // as a load reads at most

// A PCX picture as the decoded picture the import takes: its page of indices and its palette
// widened to 8 bits as the window shows it.
const char* pcx_picture(const std::vector<uint8_t>& file, PngImage* image) {
    auto pcx = std::make_unique<PcxPicture>();
    if (const char* refused = pcx_decode(file.data(), file.size(), pcx.get())) return refused;
    image->width = image->height = PCX_SIDE;
    image->indexed = true;
    image->pixels.assign(pcx->page, pcx->page + sizeof pcx->page);
    image->palette.resize(768);
    for (int i = 0; i < 768; i++) image->palette[i] = component_8bit(pcx->palette[i]);
    return nullptr;
}

}  // namespace

const char* bank_import_file(const char* picture, const char* out, bool dither) {
    static std::string reason;
    auto fail = [](const char* doing, const char* path, const char* why) {
        return (reason = std::string(doing) + " '" + path + "': " + why).c_str();
    };
    std::vector<uint8_t> file;
    if (const char* refused = file_read(picture, FILE_LIMIT, &file)) return fail("cannot load", picture, refused);
    PngImage image;
    const char* refused = picture_format(picture) == FORMAT_PNG
                              ? png_decode(file.data(), file.size(), PAGE_SIZE, PAGE_SIZE, &image)
                              : pcx_picture(file, &image);
    if (refused) return fail("cannot load", picture, refused);

    auto page = std::make_unique<PagePicture>();
    bank_import(image, dither, page.get());
    uint8_t colors[768];
    std::memcpy(colors, page->colors, sizeof page->colors);
    std::memcpy(colors + sizeof page->colors, ui_colors, sizeof ui_colors);
    std::vector<uint8_t> bytes;
    if (picture_format(out) == FORMAT_PNG) {
        std::string png;
        if (!page_png_encode(page->pixels, colors, &png)) return fail("cannot write", out, WRITE_ERROR);
        bytes.assign(png.begin(), png.end());
    } else {
        bytes = pcx_encode(page->pixels, colors);
    }
    if (const char* failed = safe_write(out, bytes.data(), bytes.size())) return fail("cannot write", out, failed);
    return nullptr;
}
