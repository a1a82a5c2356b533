// libFuzzer target for every PCX kind through the colour reduction: each input is a picture file's
// bytes, loaded as Ctrl+O loads a .PCX (a PNG's bytes go to the PNG decoder, as they would). Besides
// the sanitizers, the run stops at a refused file that changed the picture, and at a page pixel
// outside the picture's own size that is not 0.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "files/file_read.h"
#include "files/picture.h"
#include "files/picture_file.h"
#include "fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Picture picture;
    std::memset(&picture, 0xA5, sizeof picture);
    FileBytes file(data, size);
    if (picture_decode(&file, "FUZZ.PCX", PICTURES_ANY, &picture)) {
        for (size_t i = 0; i < sizeof picture; i++)
            if (reinterpret_cast<const uint8_t*>(&picture)[i] != 0xA5) fuzz_broken("pcx_kinds", "a refused file changed the picture");
        return 0;
    }
    const int w = std::clamp(picture.width, 0, PAGE_SIZE), h = std::clamp(picture.height, 0, PAGE_SIZE);
    for (int y = 0; y < PAGE_SIZE; y++)
        for (int x = 0; x < PAGE_SIZE; x++)
            if ((x >= w || y >= h) && picture.pixels[y * PAGE_SIZE + x] != 0)
                fuzz_broken("pcx_kinds", "a page pixel outside the picture is not 0");
    return 0;
}
