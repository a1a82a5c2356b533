// libFuzzer target for the PCX loader. Each input is written to a file and loaded into the page
// as the file browser does it; besides the sanitizers, the run stops at the first load that breaks
// what the loader promises:
//   - nothing outside the 256x256 page square changes, on the screen or in the UI colours;
//   - the palette stays 6-bit;
//   - a file that is not an 8-bit run-length PCX holding its header and palette block changes
//     nothing at all;
//   - otherwise the user colours are the file's last 768 bytes shifted down to 6 bits, and the
//     page rows past the header's row count and the columns past its line length are colour 0.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/startup.h"
#include "files/pcx.h"
#include "palette/palette.h"
#include "platform/display.h"
#include "platform/headless_host.h"

namespace {

constexpr int PAGE_X = 375, PAGE_Y = 20, PAGE = 256;

std::string input_path;
int input_fd = -1;
uint8_t surface_before[SURFACE_W * SURFACE_H];
uint8_t palette_before[768];

void fail(const char* what) {
    std::fprintf(stderr, "pcx_fuzz: %s\n", what);
    std::abort();
}

// Whether the surface outside the page square is as before: the rows above and below it whole,
// and on its rows the parts left and right of it.
bool outside_page_unchanged() {
    const size_t row = SURFACE_W;
    if (std::memcmp(surface, surface_before, PAGE_Y * row) != 0) return false;
    size_t below = (PAGE_Y + PAGE) * row;
    if (std::memcmp(surface + below, surface_before + below, sizeof surface - below) != 0) return false;
    for (int y = PAGE_Y; y < PAGE_Y + PAGE; y++) {
        size_t left = y * row, right = y * row + PAGE_X + PAGE;
        if (std::memcmp(surface + left, surface_before + left, PAGE_X) != 0) return false;
        if (std::memcmp(surface + right, surface_before + right, row - PAGE_X - PAGE) != 0) return false;
    }
    return true;
}

// A temporary file that every input overwrites; in memory where /dev/shm exists.
void input_file_open() {
    const char* dirs[] = {"/dev/shm", std::getenv("TMPDIR"), "/tmp"};
    for (const char* dir : dirs) {
        if (!dir || !*dir) continue;
        std::string tmpl = std::string(dir) + "/pcx_fuzz-XXXXXX";
        int fd = mkstemp(tmpl.data());
        if (fd < 0) continue;
        input_path = tmpl;
        input_fd = fd;
        std::atexit([] { unlink(input_path.c_str()); });
        return;
    }
    fail("no temporary file");
}

void input_file_write(const uint8_t* data, size_t size) {
    if (ftruncate(input_fd, 0) != 0) fail("ftruncate");
    size_t done = 0;
    while (done < size) {
        ssize_t n = pwrite(input_fd, data + done, size - done, static_cast<off_t>(done));
        if (n <= 0) fail("pwrite");
        done += static_cast<size_t>(n);
    }
}

int le16(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    editor_reset();
    headless_host_select();
    input_file_open();
    // A screen and palette that no load would produce by chance: a changed pixel or colour shows.
    for (int i = 0; i < SURFACE_W * SURFACE_H; i++) surface_before[i] = static_cast<uint8_t>(i * 7 + 3);
    for (int i = 0; i < 768; i++) palette_before[i] = static_cast<uint8_t>((i * 11 + 5) % 64);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::memcpy(surface, surface_before, sizeof surface);
    std::memcpy(palette, palette_before, sizeof palette);

    input_file_write(data, size);
    pcx_load(input_path.c_str(), PAGE_X, PAGE_Y);

    if (!outside_page_unchanged()) fail("a pixel outside the page changed");
    if (std::memcmp(palette + 240 * 3, palette_before + 240 * 3, 16 * 3) != 0) fail("a UI colour changed");
    for (int i = 0; i < 768; i++)
        if (palette[i] > 63) fail("a palette component above 63");

    static const uint8_t pcx_magic[4] = {0x0A, 5, 1, 8};
    bool loadable = size >= static_cast<size_t>(PCX_HEADER_BYTES + PCX_PALETTE_BYTES) &&
                    std::memcmp(data, pcx_magic, 4) == 0;
    if (!loadable) {
        if (std::memcmp(surface, surface_before, sizeof surface) != 0) fail("a refused file changed the page");
        if (std::memcmp(palette, palette_before, sizeof palette) != 0) fail("a refused file changed the palette");
        return 0;
    }

    const uint8_t* file_palette = data + size - PCX_PALETTE_BYTES;
    for (int i = 0; i < 240 * 3; i++)
        if (palette[i] != file_palette[i] >> 2) fail("a user colour is not the file's");
    int rows = le16(data + 10) + 1;
    int width = le16(data + 66);
    for (int py = 0; py < PAGE; py++)
        for (int px = 0; px < PAGE; px++)
            if ((py >= rows || px >= width) && surface[(PAGE_Y + py) * SURFACE_W + PAGE_X + px] != 0)
                fail("a page pixel outside the picture is not colour 0");
    return 0;
}
