// The GBA BIOS's unpackers' formats, which LZ77UnCompVram and RLUnCompVram read: a 4-byte header
// (the type in its low byte, the unpacked size in the upper 24 bits, little-endian), then the data.
#pragma once
#include <string>

enum ExportPacking { PACK_NONE, PACK_LZ77, PACK_RLE };

// Type 0x10: blocks of a flag byte (high bit first) and eight items, a literal byte (0) or a
// reference (1) of two bytes: length - 3 in the high nibble, distance - 1 in 12 bits. No reference
// has distance 1, so the stream unpacks into video memory, which takes 16-bit writes only. The
// parse is the cheapest in bits over each place's longest match.
std::string lz77_pack(const std::string& bytes);
// Type 0x30: a flag byte, high bit set: (flag & 0x7F) + 3 copies of the next byte; clear:
// (flag & 0x7F) + 1 bytes as they are.
std::string rle_pack(const std::string& bytes);
// `bytes` packed as `packing` asks (PACK_NONE: as they are).
std::string export_pack(int packing, const std::string& bytes);
