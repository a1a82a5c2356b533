// What tests/app/read_session.py prints of a session holding `d`, after its "generation N" line.
#pragma once
#include <sys/stat.h>
#include <zlib.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "app/editor_data.h"
#include "app/session_store.h"
#include "support/e2e.h"

// Damage to a generation written whole: the part `name` of the pack of generation directory
// `gen` (the manifest, an empty line, the files' bytes in its order) gets a byte flipped in its
// middle, or, with `cut`, the pack loses its last bytes from the middle of that part on.
inline void pack_damage(const std::string& gen, const std::string& name, bool cut = false) {
    std::string pack = read_file(gen + "/pack");
    const size_t end = pack.find("\n\n");
    size_t at = end + 2;
    std::istringstream lines(pack.substr(0, end));
    std::string line;
    for (int skip = 0; skip < 2; skip++) std::getline(lines, line);   // the header and the time
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string part;
        size_t size = 0;
        fields >> part >> size;
        if (part == name) break;
        at += size;
    }
    const size_t middle = at + 8;
    if (cut) pack.resize(middle);
    else pack[middle] ^= 1;
    write_file(gen + "/pack", pack);
}

// A generation as an earlier version wrote it: in directory `gen`, the manifest and each file
// beside it.
inline void generation_of_old_write(const std::string& gen, const SessionFiles& files) {
    mkdir(gen.c_str(), 0700);
    std::string manifest = "veldine session generation\nwritten 1\n";
    for (const SessionFile& f : files) {
        char crc[16];
        std::snprintf(crc, sizeof crc, "%08lx", crc32(0, reinterpret_cast<const Bytef*>(f.bytes.data()), (uInt)f.bytes.size()));
        manifest += f.name + " " + std::to_string(f.bytes.size()) + " " + crc + "\n";
        write_file(gen + "/" + f.name, f.bytes);
    }
    write_file(gen + "/manifest", manifest);
}

inline std::string session_reading(const Data& d) {
    std::string s = "png P 256 256\npalette";
    for (uint8_t c : d.colours) s += " " + std::to_string((c << 2) | (c >> 4));
    s += "\npixels ";
    static const char hex[] = "0123456789abcdef";
    for (uint8_t p : d.page) s += {hex[p >> 4], hex[p & 15]};
    s += "\ntmx 512 512 page.png\ncells";
    for (int y = 0; y < MAP_SIZE; y++)
        for (int x = 0; x < MAP_SIZE; x++)
            if (uint16_t v = d.map[x * MAP_SIZE + y])
                s += " " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(v % 256 + 1);
    return s + "\n";
}
