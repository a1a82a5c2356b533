/*
 * Packs a string of bytes as LZ77 or run-length data, or passes it through. The LZ77 side works in
 * three steps: matches_find notes the longest match at each place, a pass from the end picks the
 * cheapest way to cover the bytes, and a pass from the start writes the items chosen. The
 * run-length side needs one pass, holding back literals until a run or the end flushes them.
 */
#include "files/export_pack.h"

#include <cstdint>
#include <vector>

namespace {

constexpr int MIN_MATCH = 3, MAX_MATCH = 18, WINDOW = 4096, LEAST_DISTANCE = 2;
// How many earlier places of the same three bytes the match search looks at: the nearest ones,
// which on the runs and repeats of tiles and maps are the longest already.
constexpr int CHAIN_LIMIT = 256;

// The size keeps its low 24 bits only, so the input has to stay under 16 MB for the header to be
// true.
std::string header(int type, size_t size) {
    std::string out(4, '\0');
    out[0] = (char)type;
    out[1] = (char)(size & 255);
    out[2] = (char)(size >> 8 & 255);
    out[3] = (char)(size >> 16 & 255);
    return out;
}

struct Match {
    int length = 0, distance = 0;
};

// The longest match of each place among the WINDOW bytes before it, at distance 2 or more.
std::vector<Match> matches_find(const uint8_t* p, int n) {
    std::vector<Match> found(n);
    std::vector<int> head(1 << 16, -1), prev(n, -1);
    // Different triples can share a key, so it only proposes places; the comparison below starts
    // at the first byte, and a result shorter than MIN_MATCH is thrown away.
    auto key = [&](int i) { return (p[i] | p[i + 1] << 8) ^ (p[i + 2] << 4 & 0xFFFF); };
    for (int i = 0; i + MIN_MATCH <= n; i++) {
        int h = key(i);
        Match best;
        int tries = 0;
        // The chain runs from the nearest place back, so the first one outside the window ends the
        // search. Places at distance 1 are skipped but still count as tries.
        for (int j = head[h]; j >= 0 && i - j <= WINDOW && tries < CHAIN_LIMIT; j = prev[j], tries++) {
            if (i - j < LEAST_DISTANCE) continue;
            // The match may run past i into the bytes it is producing, since an unpacker copies
            // byte by byte in order. In ten equal bytes, place 2 finds place 0 at distance 2 with
            // length 8.
            int limit = n - i < MAX_MATCH ? n - i : MAX_MATCH, len = 0;
            while (len < limit && p[j + len] == p[i + len]) len++;
            if (len > best.length) best = {len, i - j};
            if (len == limit) break;
        }
        if (best.length >= MIN_MATCH) found[i] = best;
        // Entered only after the search, so that a place never finds itself.
        prev[i] = head[h];
        head[h] = i;
    }
    return found;
}

}  // namespace

std::string lz77_pack(const std::string& bytes) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(bytes.data());
    int n = (int)bytes.size();
    std::vector<Match> found = matches_find(p, n);
    // From the end: the fewest bits from each place on (a literal 9, a reference 17), and the
    // length taken there (1: a literal).
    std::vector<uint32_t> cost(n + 1, 0);
    std::vector<uint8_t> take(n, 1);
    // Any shorter length of a match is valid at the same distance, so each is tried. Three
    // literals cost 27 bits against 17 for a reference. cost[i + 1] and beyond are final when i is
    // reached, which is why the loop runs backwards.
    for (int i = n - 1; i >= 0; i--) {
        cost[i] = cost[i + 1] + 9;
        for (int len = MIN_MATCH; len <= found[i].length; len++)
            if (cost[i + len] + 17 < cost[i]) cost[i] = cost[i + len] + 17, take[i] = (uint8_t)len;
    }
    std::string out = header(0x10, bytes.size());
    size_t flag_at = 0;
    // Starts full, so that the first item opens a flag byte; empty input then gives the header
    // alone.
    int items = 8;
    for (int i = 0; i < n;) {
        if (items == 8) {
            flag_at = out.size();
            out += '\0';
            items = 0;
        }
        if (take[i] == 1) {
            out += (char)p[i];
            i++;
        } else {
            int len = take[i], d = found[i].distance - 1;
            out[flag_at] = (char)(out[flag_at] | 0x80 >> items);
            // Length 8 at distance 2 gives 0x50, 0x01. The limits of 18 and 4096 are what fit the
            // 4 and 12 bits.
            out += (char)((len - MIN_MATCH) << 4 | d >> 8);
            out += (char)(d & 255);
            i += len;
        }
        items++;
    }
    return out;
}

std::string rle_pack(const std::string& bytes) {
    std::string out = header(0x30, bytes.size());
    size_t n = bytes.size(), literal_from = 0, i = 0;
    auto literals_flush = [&](size_t end) {
        while (literal_from < end) {
            size_t count = end - literal_from < 128 ? end - literal_from : 128;
            out += (char)(count - 1);
            out.append(bytes, literal_from, count);
            literal_from += count;
        }
    };
    while (i < n) {
        // 130 is the longest run the flag can hold (127 + 3). A run of 2 would save nothing, so it
        // stays among the literals: literal_from does not move. "aaab" becomes 0x80 'a' 0x00 'b'.
        size_t run = 1;
        while (i + run < n && run < 130 && bytes[i + run] == bytes[i]) run++;
        if (run >= 3) {
            literals_flush(i);
            out += (char)(0x80 | (run - 3));
            out += bytes[i];
            i += run;
            literal_from = i;
        } else {
            i += run;
        }
    }
    literals_flush(n);
    return out;
}

std::string export_pack(int packing, const std::string& bytes) {
    if (packing == PACK_LZ77) return lz77_pack(bytes);
    if (packing == PACK_RLE) return rle_pack(bytes);
    return bytes;
}
