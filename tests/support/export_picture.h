// A picture for the export's end-to-end tests, written as a PCX: cells of banks 0, 2 and 9, one
// the mirror image of another, and colour 0 not black.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "files/export.h"
#include "files/pcx.h"
#include "support/e2e.h"

struct ExportPicture {
    std::vector<uint8_t> page = std::vector<uint8_t>(256 * 256, 0);
    std::vector<uint8_t> palette = std::vector<uint8_t>(768, 0);

    ExportPicture() {
        for (int i = 0; i < 64; i++) {
            page[(8 + i / 8) * 256 + i % 8] = (uint8_t)(i % 5 == 0 ? 0 : 33 + i % 15);
            page[(8 + i / 8) * 256 + 15 - i % 8] = (uint8_t)(i % 5 == 0 ? 0 : 145 + i % 15);
            page[(40 + i / 8) * 256 + 200 + i % 8] = (uint8_t)(i % 3);
        }
        for (int i = 0; i < 240 * 3; i++) palette[i] = (uint8_t)((i * 7) % 64);
    }
    void write(const std::string& path) const {
        std::vector<uint8_t> pcx = pcx_encode(page.data(), palette.data());
        write_file(path, std::string(pcx.begin(), pcx.end()));
    }
    // What the export of this page with `o` writes, for `name`.
    ExportResult exported(const ExportOptions& o, const std::string& name) const {
        ExportResult r;
        export_encode(page.data(), palette.data(), o, name, &r);
        return r;
    }
};
