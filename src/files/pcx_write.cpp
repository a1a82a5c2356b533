#include <cstring>

#include "files/pcx.h"
#include "platform/dac.h"

static void put_le16(uint8_t* p, int v) {
    p[0] = static_cast<uint8_t>(v & 0xFF);
    p[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

std::vector<uint8_t> pcx_encode(const uint8_t* page, const uint8_t* palette) {
    std::vector<uint8_t> file(PCX_HEADER_BYTES, 0);
    file.reserve(PCX_HEADER_BYTES + 2 * PCX_SIDE * PCX_SIDE + 1 + PCX_PALETTE_BYTES);
    // Maker, version 5, run-length, 8 bits; Xmin = Ymin = 0, Xmax = Ymax = 255; 72 dpi; one
    // plane of 256 bytes a line; a colour palette.
    file[0] = 0x0A, file[1] = 5, file[2] = 1, file[3] = 8;
    put_le16(&file[8], PCX_SIDE - 1);
    put_le16(&file[10], PCX_SIDE - 1);
    put_le16(&file[12], 72);
    put_le16(&file[14], 72);
    file[65] = 1;
    put_le16(&file[66], PCX_SIDE);
    put_le16(&file[68], 1);

    // Runs of up to 63 within a line; a single pixel is its own byte unless that byte would read
    // as a run code.
    for (int y = 0; y < PCX_SIDE; y++) {
        const uint8_t* line = page + y * PCX_SIDE;
        for (int x = 0; x < PCX_SIDE;) {
            uint8_t value = line[x];
            int n = 1;
            while (x + n < PCX_SIDE && n < 63 && line[x + n] == value) n++;
            if (n > 1 || (value & 0xC0) == 0xC0) file.push_back(static_cast<uint8_t>(0xC0 | n));
            file.push_back(value);
            x += n;
        }
    }

    // The 256 entries, each 6-bit component widened so that 63 becomes 255.
    file.push_back(0x0C);
    for (int i = 0; i < PCX_PALETTE_BYTES; i++) file.push_back(component_8bit(palette[i]));
    return file;
}
