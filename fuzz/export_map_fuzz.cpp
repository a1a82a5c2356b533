// libFuzzer target for the export with a map, as --export PICTURE --map MAP.BIN runs it: each input
// is the export's options (a few bytes), a picture file and a .BIN map (fuzz_files.h); the map is
// read by the export's reader and the page, the palette and the map encoded for the console the
// options name, with the region they give. Besides the sanitizers, the run stops at an export that
// neither refuses nor gives its files, and at a refusal with files.
#include <cstdint>
#include <string>
#include <vector>

#include "doc/console.h"
#include "files/export.h"
#include "files/export_files.h"
#include "files/picture.h"
#include "files/picture_file.h"
#include "fuzz_files.h"
#include "ui/geometry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> parts = fuzz_files(data, size, 3);
    const std::string picture_path = fuzz_file("p.pcx", parts[1]), map_path = fuzz_file("m.bin", parts[2]);
    static Picture picture;
    if (picture_read(picture_path.c_str(), PICTURES_ANY, &picture)) return 0;
    static std::vector<uint16_t> map(size_t{MAP_SIZE} * MAP_SIZE);
    static std::vector<uint8_t> attrs(size_t{MAP_SIZE} * MAP_SIZE);
    if (export_map_read(map_path.c_str(), map.data(), attrs.data())) return 0;
    // The options: console, flips and dedupe, tile base, and a region of the map where given.
    std::string o = parts[0];
    o.resize(12, '\0');
    auto byte = [&](int k) { return static_cast<uint8_t>(o[k]); };
    ExportOptions options;
    options.target = byte(0) % CONSOLE_COUNT;
    options.flip = byte(1) & 1;
    options.dedupe = byte(1) & 2;
    options.tile_base = (byte(2) | byte(3) << 8) % 2048;
    options.map = map.data();
    options.attrs = attrs.data();
    options.region = parts[0].size() >= 12;
    options.region_x = static_cast<int16_t>(byte(4) | byte(5) << 8);
    options.region_y = static_cast<int16_t>(byte(6) | byte(7) << 8);
    options.region_w = static_cast<int16_t>(byte(8) | byte(9) << 8);
    options.region_h = static_cast<int16_t>(byte(10) | byte(11) << 8);
    ExportResult result;
    export_encode(picture.pixels, picture.colors, options, "FUZZ", &result);
    if ((result.refusal == REFUSE_NONE) == result.files.empty()) fuzz_broken("export_map", "files and refusal disagree");
    return 0;
}
