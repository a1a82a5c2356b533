// libFuzzer target for a map file read as LOAD reads it, with the files it names: each input is a
// TMX map, a .tsx tileset and a tileset picture (fuzz_files.h), written as m.tmx, s.tsx and t.png
// (the seeds name them so; zstd, zlib, gzip and CSV layers among them). Besides the sanitizers,
// the run stops at a read whose outcome does not hold together: tiles both loaded and refused, a
// note that LOAD does not know.
#include <cstdint>
#include <cstring>

#include "fuzz_files.h"
#include "map/map_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> files = fuzz_files(data, size, 3);
    const std::string map = fuzz_file("m.tmx", files[0]);
    fuzz_file("s.tsx", files[1]);
    fuzz_file("t.png", files[2]);
    static MapRead read;
    if (map_read(map.c_str(), &read)) return 0;
    if (read.with_tiles == (read.tiles_refused != nullptr)) fuzz_broken("map_files", "tiles both loaded and refused");
    if (read.note && std::strcmp(read.note, "CUT TO 512") != 0 && std::strcmp(read.note, "CELLS ONLY") != 0)
        fuzz_broken("map_files", "a note LOAD does not know");
    if (!read.note && !read.with_tiles) fuzz_broken("map_files", "cells only, and no note says so");
    return 0;
}
