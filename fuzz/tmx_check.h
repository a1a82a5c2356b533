// What the TMX reader promises for any bytes whatever, checked on one decode. Shared by the fuzz
// target and the test suite, which replays the seeds and findings of fuzz/corpus/tmx.
//   - a refusal is one of the reasons tmx.h lists, and leaves the cells, note and image alone;
//   - a loaded map has no note but "CUT TO 512", and written out again with tmx_encode it reads
//     back cell for cell.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "files/tmx.h"

// nullptr when every promise held, else the one that broke.
inline const char* tmx_decode_check(const uint8_t* data, size_t size) {
    static const char* const reasons[] = {"NOT TMX", "NOT ORTHO", "INFINITE", "TILE SIZE", "BAD SIZE",
                                          "TOO BIG", "BAD SET", "NO LAYER", "BAD DATA",
                                          "FLIPPED", "BAD TILE", "BAD CELLS", "NEWER"};
    const size_t n = size_t{TMX_MAP_SIDE} * TMX_MAP_SIDE;
    static std::vector<uint16_t> marked, cells(n), again(n);
    if (marked.empty())
        for (size_t i = 0; i < n; i++) marked.push_back(static_cast<uint16_t>(i * 2654435761u >> 7));
    std::memcpy(cells.data(), marked.data(), n * 2);

    std::vector<uint8_t> bytes(data, data + size);   // parsed in place
    TmxResult r = tmx_decode(bytes.data(), bytes.size(), cells.data());
    if (r.reason) {
        bool known = false;
        for (const char* k : reasons) known = known || std::strcmp(r.reason, k) == 0;
        if (!known) return "a refusal gave an unknown reason";
        if (std::memcmp(cells.data(), marked.data(), n * 2) != 0) return "a refused map changed the cells";
        if (r.note || !r.image.empty()) return "a refused map came with a note or an image";
        return nullptr;
    }
    if (r.note && std::strcmp(r.note, "CUT TO 512") != 0) return "a loaded map came with an unknown note";
    std::string text = tmx_encode(cells.data(), "T.PNG");
    TmxResult back = tmx_decode(reinterpret_cast<uint8_t*>(text.data()), text.size(), again.data());
    if (back.reason || back.note || back.image != "T.PNG") return "a loaded map, written out, does not load back";
    if (std::memcmp(again.data(), cells.data(), n * 2) != 0) return "a loaded map, written out, reads back different cells";
    return nullptr;
}
