// The BIOS formats of files/export_pack.h read back by a decoder of this test's own, which takes
// nothing on trust: a wrong header, a reference before the start or at distance 1, a stream that
// ends early or runs past its size all fail. The LZ77 stream is also held against a greedy
// longest-match encoder written here.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "files/export.h"
#include "files/export_pack.h"

namespace {

uint8_t at(const std::string& s, size_t i) { return (uint8_t)s[i]; }

// The unpacked bytes, or a failure naming what is wrong in `packed`.
::testing::AssertionResult unpack(const std::string& packed, int type, std::string* out) {
    out->clear();
    if (packed.size() < 4) return ::testing::AssertionFailure() << "no header";
    if (at(packed, 0) != type) return ::testing::AssertionFailure() << "type " << (int)at(packed, 0);
    size_t size = at(packed, 1) | at(packed, 2) << 8 | at(packed, 3) << 16, i = 4;
    auto need = [&](size_t n) { return i + n <= packed.size(); };
    while (out->size() < size) {
        if (type == 0x10) {
            if (!need(1)) return ::testing::AssertionFailure() << "ends before a flag byte at " << out->size();
            uint8_t flags = at(packed, i++);
            for (int b = 7; b >= 0 && out->size() < size; b--) {
                if (!(flags >> b & 1)) {
                    if (!need(1)) return ::testing::AssertionFailure() << "ends in a literal";
                    *out += packed[i++];
                    continue;
                }
                if (!need(2)) return ::testing::AssertionFailure() << "ends in a reference";
                size_t len = (at(packed, i) >> 4) + 3, d = ((at(packed, i) & 15) << 8 | at(packed, i + 1)) + 1;
                i += 2;
                if (d < 2) return ::testing::AssertionFailure() << "distance 1 at " << out->size();
                if (d > out->size()) return ::testing::AssertionFailure() << "reference before the start";
                if (out->size() + len > size) return ::testing::AssertionFailure() << "reference past the size";
                for (size_t k = 0; k < len; k++) *out += (*out)[out->size() - d];
            }
        } else {
            if (!need(1)) return ::testing::AssertionFailure() << "ends before a flag at " << out->size();
            uint8_t flag = at(packed, i++);
            size_t len = flag & 0x80 ? (flag & 0x7F) + 3u : (flag & 0x7F) + 1u;
            if (out->size() + len > size) return ::testing::AssertionFailure() << "run past the size";
            if (flag & 0x80) {
                if (!need(1)) return ::testing::AssertionFailure() << "ends in a run";
                out->append(len, packed[i++]);
            } else {
                if (!need(len)) return ::testing::AssertionFailure() << "ends in literals";
                out->append(packed, i, len);
                i += len;
            }
        }
    }
    // The blocks' last flag byte may name items past the end; nothing else may follow.
    if (i != packed.size()) return ::testing::AssertionFailure() << packed.size() - i << " bytes past the data";
    return ::testing::AssertionSuccess();
}

// The plain encoder: at each place the longest match (at distance 2 or more), else a literal.
size_t greedy_lz77_size(const std::string& s) {
    size_t n = s.size(), out = 4, items = 0;
    for (size_t i = 0; i < n;) {
        size_t best = 0;
        for (size_t d = 2; d <= 4096 && d <= i; d++) {
            size_t len = 0;
            while (len < 18 && i + len < n && s[i + len - d] == s[i + len]) len++;
            best = std::max(best, len);
        }
        if (items++ % 8 == 0) out++;
        if (best >= 3) out += 2, i += best;
        else out += 1, i++;
    }
    return out;
}

std::string random_bytes(std::mt19937& rng, size_t n, int alphabet) {
    std::string s(n, '\0');
    for (char& c : s) c = (char)(rng() % alphabet);
    return s;
}

// Edge buffers for both formats: empty, one byte, runs about each length limit (LZ77's 18 and
// RLE's 3 and 130, literals of 128), a repeat just inside and just past LZ77's window, and
// random bytes with and without repeats.
std::vector<std::pair<std::string, std::string>> cases() {
    std::mt19937 rng(7);
    std::vector<std::pair<std::string, std::string>> c = {{"empty", ""}, {"one byte", "A"}, {"two bytes", "AA"}};
    for (size_t n : {3, 17, 18, 19, 36, 129, 130, 131, 132, 260, 5000})
        c.push_back({"run of " + std::to_string(n), std::string(n, '\x55')});
    c.push_back({"128 literals then a run", random_bytes(rng, 128, 256) + std::string(5, 'z')});
    c.push_back({"129 distinct", [] { std::string s; for (int i = 0; i < 129; i++) s += (char)i; return s; }()});
    c.push_back({"alternating", [] { std::string s; for (int i = 0; i < 1000; i++) s += "ab"[i % 2]; return s; }()});
    std::string block = random_bytes(rng, 40, 256);
    c.push_back({"repeat at 4096", block + random_bytes(rng, 4096 - 40, 256) + block});
    c.push_back({"repeat at 4097", block + random_bytes(rng, 4097 - 40, 256) + block});
    c.push_back({"random", random_bytes(rng, 3000, 256)});
    c.push_back({"few symbols", random_bytes(rng, 3000, 3)});
    return c;
}

TEST(ExportPack, EveryBufferUnpacksToItselfInBothFormats) {
    for (const auto& [what, bytes] : cases()) {
        std::string back;
        EXPECT_TRUE(unpack(lz77_pack(bytes), 0x10, &back)) << "LZ77, " << what;
        EXPECT_TRUE(back == bytes) << "LZ77, " << what;
        EXPECT_TRUE(unpack(rle_pack(bytes), 0x30, &back)) << "RLE, " << what;
        EXPECT_TRUE(back == bytes) << "RLE, " << what;
    }
}

TEST(ExportPack, HeaderHoldsTypeAndTheSizeIn24Bits) {
    std::string big(70000, '\0');
    for (auto [packed, type] : {std::pair{lz77_pack(big), 0x10}, std::pair{rle_pack(big), 0x30}}) {
        EXPECT_EQ(at(packed, 0), type);
        EXPECT_EQ(at(packed, 1) | at(packed, 2) << 8 | at(packed, 3) << 16, 70000);
    }
    EXPECT_EQ(lz77_pack("").size(), 4u);
    EXPECT_EQ(rle_pack("").size(), 4u);
    // Runs take the longest a flag can name: 130 bytes in two of RLE's.
    EXPECT_EQ(rle_pack(std::string(130, 'x')).size(), 6u);
    EXPECT_EQ(rle_pack(std::string(131, 'x')).size(), 8u);
}

// The files of an exported page, as a game packs them, and random data: no longer than 5 % over
// the greedy encoder.
TEST(ExportPack, Lz77IsNoLongerThanTheGreedyEncodersBy5Percent) {
    std::vector<uint8_t> page(256 * 256, 0), palette(768, 0);
    std::mt19937 rng(3);
    for (int cy = 0; cy < 32; cy++)
        for (int cx = 0; cx < 32; cx++) {
            int kind = (int)(rng() % 6), bank = 1 + (int)(rng() % 3);
            for (int i = 0; i < 64; i++) {
                int x = cx * 8 + i % 8, y = cy * 8 + i / 8, v = kind == 0 ? 0 : kind < 3 ? (x ^ y) % 16 : (int)(rng() % 16);
                page[y * 256 + x] = (uint8_t)(16 * bank + v);
            }
        }
    ExportOptions o;
    o.target = console_find("gba");
    ExportResult r;
    export_encode(page.data(), palette.data(), o, "T", &r);
    ASSERT_EQ(r.refusal, REFUSE_NONE) << r.reason;
    std::vector<std::pair<std::string, std::string>> inputs;
    for (const ExportFile& f : r.files)
        if (f.ext == "CHR" || f.ext == "SCR" || f.ext == "MTL") inputs.push_back({f.ext, f.bytes});
    for (const auto& c : cases())
        if (c.second.size() > 100) inputs.push_back(c);
    for (const auto& [what, bytes] : inputs) {
        size_t ours = lz77_pack(bytes).size(), greedy = greedy_lz77_size(bytes);
        EXPECT_LE(ours * 100, greedy * 105) << what << ": " << ours << " bytes, greedy " << greedy;
    }
}

}  // namespace

namespace {

// The export packs all but the palettes, each unpacking to the file it was, and NAME.TXT says so.
TEST(ExportPack, TheExportPacksAllButThePalettesAndTheTextSaysSo) {
    std::vector<uint8_t> page(256 * 256, 0), palette(768, 0);
    for (int i = 0; i < 64; i++) page[(8 + i / 8) * 256 + i % 8] = (uint8_t)(33 + i % 15);
    std::vector<uint16_t> map(512 * 512, 0);
    map[3 * 512 + 4] = 1;
    ExportOptions o;
    o.target = console_find("gba");
    o.map = map.data();
    o.region = true;
    o.region_w = o.region_h = 2;
    ExportResult plain, packed;
    export_encode(page.data(), palette.data(), o, "T", &plain);
    for (int packing : {PACK_LZ77, PACK_RLE}) {
        SCOPED_TRACE(packing);
        o.packing = packing;
        export_encode(page.data(), palette.data(), o, "T", &packed);
        ASSERT_EQ(packed.files.size(), plain.files.size());
        const std::string& txt = packed.files.back().bytes;
        for (size_t i = 0; i + 2 < plain.files.size(); i++) {   // the binaries, before -SET.PNG and TXT
            const ExportFile &p = plain.files[i], &q = packed.files[i];
            ASSERT_EQ(p.ext, q.ext);
            if (p.ext == "PAL") {
                EXPECT_TRUE(p.bytes == q.bytes);
                continue;
            }
            std::string back;
            EXPECT_TRUE(unpack(q.bytes, packing == PACK_LZ77 ? 0x10 : 0x30, &back)) << p.ext;
            EXPECT_TRUE(back == p.bytes) << p.ext;
            std::string says = "T." + p.ext + "  " + std::to_string(q.bytes.size()) + " bytes packed, " +
                               std::to_string(p.bytes.size()) + " unpacked";
            EXPECT_NE(txt.find(says), std::string::npos) << says << " in\n" << txt;
        }
    }
}

}  // namespace
