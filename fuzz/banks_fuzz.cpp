// libFuzzer target for the import into banks (Ctrl+O with BANKS, --import-banks): each input is a
// picture file, PNG or PCX by its bytes; an odd size asks for dithering, and the size over 2 names
// the console. Besides the
// sanitizers, the run stops at a page that breaks the bank rule: a pixel of 240 or above, or an 8x8
// cell that draws on more than one bank.
#include <cstdint>
#include <string>

#include "doc/console.h"
#include "files/picture.h"
#include "files/picture_file.h"
#include "fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = fuzz_file("banks.pic", "");
    fuzz_file("banks.pic", std::string(reinterpret_cast<const char*>(data), size));
    static Picture picture;
    // The picture's size picks the console and how: dithered, onto the palette as it is, a few banks.
    BankLoad how;
    how.dither = size % 2 == 1, how.keep = size % 3 == 0, how.banks = size % 5 == 0 ? 0x0F00 : 0;
    if (picture_read_banks(path.c_str(), static_cast<int>(size / 2 % CONSOLE_COUNT), how, &picture)) return 0;
    for (int cy = 0; cy < PAGE_SIZE; cy += 8)
        for (int cx = 0; cx < PAGE_SIZE; cx += 8) {
            const int bank = picture.pixels[cy * PAGE_SIZE + cx] / 16;
            for (int y = cy; y < cy + 8; y++)
                for (int x = cx; x < cx + 8; x++) {
                    const uint8_t p = picture.pixels[y * PAGE_SIZE + x];
                    if (p >= 240) fuzz_broken("banks", "a pixel on a UI colour");
                    if (p / 16 != bank) fuzz_broken("banks", "a cell on two banks");
                }
        }
    return 0;
}
