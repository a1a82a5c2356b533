// The map file codecs: our TMX read by Python's XML parser (check_saved_map.py), maps written the
// way Tiled writes them (make_tmx_fixtures.py), round trips, the BIN layout, and what is refused.
#include <dirent.h>
#include <unistd.h>
#include <gtest/gtest.h>
#include <zlib.h>
#include <zstd.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "../../fuzz/tmx_check.h"
#include "files/map_bin.h"
#include "files/tmx.h"
#include "support/e2e.h"

namespace {

// Every cell buffer here holds SIDE * SIDE = 262144 values; the codecs take only a pointer to it,
// so a shorter vector would be overrun.
constexpr int SIDE = 512;
using Cells = std::vector<uint16_t>;

// Cells are stored column by column: (1, 0) is element 512 and (0, 1) is element 1. The map files
// go row by row, so the codecs have to swap the order, and a mistake there shows as a transposed
// map.
uint16_t& at(Cells& m, int x, int y) { return m[x * SIDE + y]; }

// A map whose cells take the values of `pick`, one cell in `spread` non-empty.
template <class Pick>
Cells random_map(unsigned seed, int spread, Pick pick) {
    // The generator's sequence is fixed by the C++ standard, so a seed gives the same map on every
    // run and a failure can be repeated.
    std::mt19937 rng(seed);
    Cells m(SIDE * SIDE, 0);
    // `pick` draws from the generator only for a cell that was chosen. A `spread` of 1 fills every
    // cell, since any number % 1 is 0; 0 would divide by zero and must not be passed.
    for (uint16_t& v : m)
        if (rng() % spread == 0) v = pick(rng);
    return m;
}

// Any 16-bit value: tile numbers, pattern numbers up to 8191 and reserved bits 13..15.
uint16_t any_value(std::mt19937& rng) { return static_cast<uint16_t>(rng() % 65535 + 1); }

// The bytes are taken by value because tmx_decode wants a writable pointer; the caller's text
// stays as it was. The copy is gone on return, while the tests go on reading the result, so
// nothing in a TmxResult may point into it. `into` must already have its full size.
TmxResult decode(std::string bytes, Cells& into) {
    return tmx_decode(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size(), into.data());
}

TEST(TmxWrite, PythonReadsATiledMapOfThePageWithEveryCell) {
    // Values of every kind, the page's top-left tile (256) and values beyond the tiles among them.
    Cells m = random_map(1, 3, [](std::mt19937& rng) {
        // About half of the non-empty cells get 1 to 257, so plain tiles, 256 and the first value
        // after it turn up often; drawn from all 65535 values they would be rare.
        return rng() % 2 ? static_cast<uint16_t>(rng() % 257 + 1) : any_value(rng);
    });
    // The four corners differ, so a swapped axis or an offset of one cannot go unseen: transposing
    // the map would exchange the 256 at (511, 0) with the 255 at (0, 511). 0xE010 is tile 16 with
    // bits 13, 14 and 15 all set.
    at(m, 0, 0) = 0;
    at(m, 511, 0) = 256;
    at(m, 0, 511) = 255;
    at(m, 511, 511) = 0xE010;
    std::string dir = make_temp_dir();
    // Both files come from the same cells, so the script can hold the TMX against the BIN without
    // knowing how the map was made. An empty result from python_run is the pass.
    write_file(dir + "/MAP.TMX", tmx_encode(m.data(), "MAP-TILES.PNG"));
    write_file(dir + "/MAP.BIN", bin_encode(m.data()));
    EXPECT_EQ(python_run(VELDINE_SOURCE_DIR "/tests/files/check_saved_map.py " + dir + "/MAP.TMX " + dir +
                         "/MAP.BIN MAP-TILES.PNG"), "");
}

TEST(TmxWrite, MapsComeBackCellForCell) {
    struct Case {
        const char* what;
        Cells map;
    } cases[] = {
        {"empty", Cells(SIDE * SIDE, 0)},
        {"page tiles and 256", random_map(2, 2, [](std::mt19937& rng) { return static_cast<uint16_t>(rng() % 256 + 1); })},
        {"every value, full", random_map(3, 1, any_value)},
        {"every value, sparse", random_map(4, 50, any_value)},
    };
    // A tile number fits in a gid, but a value such as 514 does not: its cell shows tile 2 and the
    // exact value has to travel in the map's veldine-cells list. The "every value" cases come back
    // whole only if both parts agree, under either data encoding.
    for (const Case& c : cases)
        for (TmxLayerData data : {TMX_DATA_CSV, TMX_DATA_ZLIB}) {
            SCOPED_TRACE(std::string(c.what) + (data == TMX_DATA_ZLIB ? ", zlib" : ", csv"));
            // Filled with 7 so that a cell the decoder leaves unwritten is noticed, in the empty
            // map as well.
            Cells back(SIDE * SIDE, 7);
            // The & and the quotes in the image name cannot stand in an XML attribute as they are,
            // so this also covers escaping on the way out and unescaping on the way back.
            const std::string text = tmx_encode(c.map.data(), "A&B \"1\".PNG", data);
            // Without this look at the text, an encoder that ignored `data` would still pass the
            // round trip.
            EXPECT_NE(text.find(data == TMX_DATA_ZLIB ? R"(encoding="base64" compression="zlib")" : R"(encoding="csv")"),
                      std::string::npos);
            TmxResult r = decode(text, back);
            ASSERT_EQ(r.reason, nullptr) << r.reason;
            // A note reports a map that was cut on loading; one of exactly 512 x 512 must not
            // raise it.
            EXPECT_EQ(r.note, nullptr);
            EXPECT_EQ(r.image, "A&B \"1\".PNG");
            EXPECT_TRUE(back == c.map);
        }
    // An empty map, as most of a session's is: some 5 KB compressed, over 500 KB in CSV.
    const Cells empty(SIDE * SIDE, 0);
    EXPECT_LT(tmx_encode(empty.data(), "p.png", TMX_DATA_ZLIB).size(), 8000u);
    // An empty cell costs two characters, "0,", so 262144 cells make about 524000 bytes before any
    // markup.
    EXPECT_GT(tmx_encode(empty.data(), "p.png", TMX_DATA_CSV).size(), 500000u);
}

TEST(MapBin, RowByRowLittleEndian) {
    Cells m(SIDE * SIDE, 0);
    at(m, 1, 0) = 0x0102;
    at(m, 0, 1) = 0xFFFE;
    at(m, 511, 511) = 18;
    std::string bin = bin_encode(m.data());
    // Two bytes a cell and nothing else, 524288 in all: the format has no header, which is why its
    // size is the thing bin_decode can check.
    ASSERT_EQ(bin.size(), 512u * 512u * 2u);
    // Works out the file position on its own, row by row: (1, 0) starts at byte 2, (0, 1) at byte
    // 1024 and (511, 511) at byte 524286.
    auto cell = [&](int x, int y) {
        size_t i = (size_t(y) * SIDE + x) * 2;
        // The casts matter where char is signed: the 0xFE of 0xFFFE would otherwise become a
        // negative int and fill the upper bits of the result.
        return static_cast<uint8_t>(bin[i]) | static_cast<uint8_t>(bin[i + 1]) << 8;
    };
    EXPECT_EQ(cell(1, 0), 0x0102);
    // Looks at the raw byte of cell (1, 0), so the byte order is checked without relying on the
    // helper above.
    EXPECT_EQ(static_cast<uint8_t>(bin[2]), 0x02) << "low byte first";
    EXPECT_EQ(cell(0, 1), 0xFFFE);
    EXPECT_EQ(cell(511, 511), 18);
    EXPECT_EQ(cell(0, 0), 0);
}

TEST(MapBin, BigEndianAndReadBack) {
    Cells m = random_map(7, 5, any_value);
    // The two bytes of 0x0102 differ, so the byte at offset 2 tells the orders apart: 0x01 here,
    // 0x02 in the little-endian file.
    at(m, 1, 0) = 0x0102;
    std::string big = bin_encode(m.data(), true);
    EXPECT_EQ(static_cast<uint8_t>(big[2]), 0x01) << "high byte first";
    std::string bin = bin_encode(m.data());
    Cells back(SIDE * SIDE, 1);
    // bin_decode gives nullptr on success and otherwise the reason as text. It is handed the
    // little-endian form, the one bin_encode makes by default.
    EXPECT_EQ(bin_decode(reinterpret_cast<const uint8_t*>(bin.data()), bin.size(), back.data()), nullptr);
    EXPECT_EQ(back, m);
    // Any other size is refused and the cells stay as they were.
    Cells untouched(SIDE * SIDE, 5);
    // Nothing at all, one byte short and one whole cell too many. The last is an even size, so a
    // check for odd sizes or for too few bytes alone would let it through.
    for (size_t size : {size_t{0}, bin.size() - 1, bin.size() + 2}) {
        std::string other = bin;
        other.resize(size);
        EXPECT_STREQ(bin_decode(reinterpret_cast<const uint8_t*>(other.data()), size, untouched.data()), BIN_BAD_SIZE);
    }
    // All three attempts share this buffer, so a write by any of them shows here.
    EXPECT_EQ(untouched, Cells(SIDE * SIDE, 5));
}

// Where the cells differ from a fixture map of w x h (below), or "".
std::string fixture_difference(Cells& m, int w, int h) {
    // Walks the whole page and not just w x h, so cells beyond the map must have been emptied. It
    // stops at the first difference, going down each column in turn.
    for (int x = 0; x < SIDE; x++)
        for (int y = 0; y < SIDE; y++) {
            // The remainder runs from 0 to 256, so the fixtures cover the empty gid and all 256
            // tiles. At (1, 0) the gid is 7 and the cell must be 6; at (35, 1) it is 258 mod 257 =
            // 1, which is tile 0 and must load as 256, because a cell of 0 means empty.
            int gid = x < w && y < h ? (7 * x + 13 * y) % 257 : 0;
            uint16_t want = gid == 0 ? 0 : gid == 1 ? 256 : static_cast<uint16_t>(gid - 1);
            if (at(m, x, y) != want)
                return "cell (" + std::to_string(x) + ", " + std::to_string(y) + ") = " + std::to_string(at(m, x, y)) +
                       ", want " + std::to_string(want);
        }
    return "";
}

// The maps of make_tmx_fixtures.py: gid (7x + 13y) mod 257 at (x, y) within the map, empty
// beyond it; tile 0 (gid 1) loads as 256.
TEST(TmxRead, MapsAsTiledWritesThem) {
    std::string dir = make_temp_dir();
    ASSERT_EQ(python_run(VELDINE_SOURCE_DIR "/tests/files/make_tmx_fixtures.py " + dir), "");
    struct Case {
        const char* file;
        // The size of the map in the file, which may exceed the page. For 600 x 530 every page
        // cell lies inside the map, so all 512 x 512 must hold the formula's values even though
        // the rows in the file are longer than those kept.
        int w, h;
        const char* note;
        // Empty for external.tmx, whose tileset lives in a file of its own: the map then names
        // that file and not an image.
        const char* image;
    } cases[] = {
        {"zlib.tmx", 40, 30, nullptr, "tiles.png"},  {"gzip.tmx", 40, 30, nullptr, "tiles.png"},
        {"zstd.tmx", 40, 30, nullptr, "tiles.png"},
        {"base64.tmx", 7, 5, nullptr, "tiles.png"},  {"csv.tmx", 21, 9, nullptr, "tiles.png"},
        {"xml.tmx", 6, 4, nullptr, "tiles.png"},     {"external.tmx", 5, 5, nullptr, ""},
        {"cut.tmx", 600, 530, "CUT TO 512", "tiles.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Cells m(SIDE * SIDE, 7);
        TmxResult r = decode(read_file(dir + "/" + c.file), m);
        ASSERT_EQ(r.reason, nullptr) << r.reason;
        // A null note counts as "", so a map with an unexpected note and one lacking its note both
        // fail with readable text.
        EXPECT_STREQ(r.note ? r.note : "", c.note ? c.note : "");
        EXPECT_EQ(r.image, c.image);
        EXPECT_EQ(fixture_difference(m, c.w, c.h), "");
    }
}

// Tiled itself rewrites the zstd map, and the map whose tileset is in page.tsx (beside the
// fixtures, with their tiles.png): both read back as the maps they are.
TEST(TmxRead, MapsTiledItselfWroteWithZstdDataAndATsxTileset) {
    if (access("/usr/bin/tiled", X_OK) != 0) GTEST_SKIP() << "Tiled (Debian package tiled) is missing";
    // Tiled gets a fresh home and runtime directory, so the user's own settings neither affect the
    // export nor are changed by it.
    std::string dir = make_temp_dir(), home = make_temp_dir(), runtime = make_temp_dir();
    ASSERT_EQ(python_run(VELDINE_SOURCE_DIR "/tests/files/make_tmx_fixtures.py " + dir), "");
    for (const char* file : {"zstd", "external"}) {
        SCOPED_TRACE(file);
        // The output goes beside the fixtures, so the reference to page.tsx stays a bare file
        // name, as checked below.
        const std::string out = dir + "/tiled-" + file + ".tmx";
        // The offscreen platform lets this Qt program run without a display. Its output is
        // discarded, so the exit status is the only sign of a failed export.
        const std::string cmd = "HOME=" + home + " XDG_CONFIG_HOME=" + home + " XDG_DATA_HOME=" + home +
                                " XDG_CACHE_HOME=" + home + " XDG_RUNTIME_DIR=" + runtime +
                                " QT_QPA_PLATFORM=offscreen /usr/bin/tiled --export-map tmx " + dir + "/" + file +
                                ".tmx " + out + " >/dev/null 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        const std::string text = read_file(out);
        Cells m(SIDE * SIDE, 7);
        TmxResult r = decode(text, m);
        ASSERT_EQ(r.reason, nullptr) << r.reason;
        if (std::string(file) == "zstd") {
            // Makes sure the file really holds zstd data: had Tiled saved it in another encoding,
            // the cells could still match and the zstd path would go untested.
            EXPECT_NE(text.find(R"(compression="zstd")"), std::string::npos) << text.substr(0, 600);
            EXPECT_EQ(fixture_difference(m, 40, 30), "");
        } else {
            // The image takes two steps here: the map yields only the tileset's file name, and
            // tsx_image then finds the picture in that file.
            EXPECT_EQ(r.tileset, "page.tsx");
            EXPECT_EQ(r.image, "");
            EXPECT_EQ(fixture_difference(m, 5, 5), "");
            std::string tsx = read_file(dir + "/page.tsx");
            EXPECT_EQ(tsx_image(reinterpret_cast<uint8_t*>(tsx.data()), tsx.size()), "tiles.png");
        }
    }
}

// Packs three bytes into four characters of six bits each. The tests need their own encoder so
// that they can wrap damaged or oversized data in valid base64.
std::string base64(const std::string& raw) {
    static const char abc[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < raw.size(); i += 3) {
        size_t left = raw.size() - i;
        // A short tail is padded with zero bits and marked with =: the single byte 0x01 gives n =
        // 0x010000, hence indexes 0 and 16 and the text "AQ==". Four gids are 16 bytes and end in
        // such a tail.
        uint32_t n = static_cast<uint8_t>(raw[i]) << 16;
        if (left > 1) n |= static_cast<uint8_t>(raw[i + 1]) << 8;
        if (left > 2) n |= static_cast<uint8_t>(raw[i + 2]);
        out += abc[n >> 18 & 63];
        out += abc[n >> 12 & 63];
        out += left > 1 ? abc[n >> 6 & 63] : '=';
        out += left > 2 ? abc[n & 63] : '=';
    }
    return out;
}

// TMX binary layer data is one 32-bit number per cell, low byte first: gid 1000 (0x3E8) becomes E8
// 03 00 00.
std::string gid_bytes(std::vector<uint32_t> gids) {
    std::string raw;
    for (uint32_t g : gids)
        for (int k = 0; k < 4; k++) raw += static_cast<char>(g >> (8 * k));
    return raw;
}

std::string deflated(const std::string& raw, bool gzip) {
    z_stream zs{};
    // Window bits of 15 ask zlib for its own header and trailer; adding 16, which gives 31, asks
    // for gzip's.
    deflateInit2(&zs, 9, Z_DEFLATED, gzip ? 31 : 15, 9, Z_DEFAULT_STRATEGY);
    // deflateBound is asked after deflateInit2 because the bound depends on the stream's settings.
    // With that much room a single deflate call with Z_FINISH completes the stream, so no loop is
    // needed.
    std::string out(deflateBound(&zs, raw.size()), '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
    zs.avail_in = static_cast<uInt>(raw.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    // The bound is larger than the result; leftover zeros would count as bytes after the stream's
    // end, which the reader refuses.
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

std::string zstd_packed(const std::string& raw) {
    std::string out(ZSTD_compressBound(raw.size()), '\0');
    // ZSTD_compress returns the number of bytes written, which trims the buffer from its upper
    // bound to the actual frame.
    out.resize(ZSTD_compress(out.data(), out.size(), raw.data(), raw.size(), 3));
    return out;
}

// Covers gids 1 to 256: a gid less firstgid is the tile number, so 257 is the first one outside.
const std::string TILESET = R"(<tileset firstgid="1" tilewidth="16" tileheight="16" tilecount="256" columns="16"><image source="t.png"/></tileset>)";

// Leaves out width and height, so that a case can add wrong ones or none; the space at the end
// separates what is appended.
const std::string ORTHO = R"(orientation="orthogonal" tilewidth="16" tileheight="16" )";

// A map around `body`, 2 x 2 unless `attrs` says otherwise.
std::string map2(const std::string& body, const std::string& attrs = ORTHO + R"(width="2" height="2")") {
    return R"(<?xml version="1.0"?><map )" + attrs + ">" + body + "</map>";
}
// `tileset` goes in ahead of the layer as it stands, so a case can pass a different tileset,
// several of them or further elements.
std::string csv2(const std::string& values, const std::string& tileset = TILESET) {
    return map2(tileset + R"(<layer width="2" height="2"><data encoding="csv">)" + values + "</data></layer>");
}
// The layer states no size of its own, unlike the one in csv2, so the map's 2 x 2 has to decide
// how many gids are expected.
std::string base64_2(const std::string& payload, const std::string& compression) {
    return map2(TILESET + R"(<layer><data encoding="base64" compression=")" + compression + "\">" + payload +
                "</data></layer>");
}

TEST(TmxRead, RefusesWhatItCannotLoadAndChangesNothing) {
    const std::string four = gid_bytes({1, 2, 3, 4});
    std::string zlib_four = deflated(four, false), zstd_four = zstd_packed(four);
    std::string empty_elements;   // 64 MB of pugixml's nodes
    // About a million elements in only 4 MB of text. The map around them is a valid 2 x 2, so its
    // TOO BIG comes from the XML reader's memory and not from the cell count.
    for (int i = 0; i < 1 << 20; i++) empty_elements += "<a/>";
    // The reason also fixes the order of the checks: the isometric map has no layer either, yet
    // must say NOT ORTHO. Among the gids, 536870913 is 0x20000001, gid 1 with the diagonal flag;
    // 2684354564 is 0xA0000004, gid 4 with the diagonal and horizontal flags; 268435457 is
    // 0x10000001. With tilecount 4, gid 5 is tile 4, one past the last. The huge layer's 999999999
    // x 999999999 cells do not fit in 32 bits.
    struct Case {
        const char* what;
        std::string text;
        const char* reason;
    } cases[] = {
        {"empty", "", "NOT TMX"},
        {"text", "hello", "NOT TMX"},
        {"cut short", csv2("1,2,3,4").substr(0, 60), "NOT TMX"},
        {"another root", "<tileset/>", "NOT TMX"},
        {"isometric", map2("", R"(orientation="isometric" tilewidth="16" tileheight="16" width="2" height="2")"), "NOT ORTHO"},
        {"no orientation", map2("", R"(tilewidth="16" tileheight="16" width="2" height="2")"), "NOT ORTHO"},
        {"infinite", map2("", ORTHO + R"(width="2" height="2" infinite="1")"), "INFINITE"},
        {"chunks", map2(TILESET + R"(<layer><data encoding="csv"><chunk x="0" y="0" width="2" height="2">1,2,3,4</chunk></data></layer>)"), "INFINITE"},
        {"32-pixel map tiles", map2("", R"(orientation="orthogonal" tilewidth="32" tileheight="32" width="2" height="2")"), "TILE SIZE"},
        {"8-pixel tileset", csv2("1,2,3,4", R"(<tileset firstgid="1" tilewidth="8" tileheight="8"/>)"), "TILE SIZE"},
        {"width 0", map2("", ORTHO + R"(width="0" height="2")"), "BAD SIZE"},
        {"width -5", map2("", ORTHO + R"(width="-5" height="2")"), "BAD SIZE"},
        {"width 1e3", map2("", ORTHO + R"(width="1e3" height="2")"), "BAD SIZE"},
        {"width 11 digits", map2("", ORTHO + R"(width="99999999999" height="2")"), "BAD SIZE"},
        {"no height", map2("", ORTHO + R"(width="2")"), "BAD SIZE"},
        {"10 million cells", map2("", ORTHO + R"(width="4000" height="2500")"), "TOO BIG"},
        {"a huge layer", map2(TILESET + R"(<layer width="999999999" height="999999999"/>)"), "TOO BIG"},
        {"firstgid 0", csv2("1,2,3,4", R"(<tileset firstgid="0" tilewidth="16" tileheight="16"/>)"), "BAD SET"},
        {"tilecount many", csv2("1,2,3,4", R"(<tileset firstgid="1" tilewidth="16" tileheight="16" tilecount="many"/>)"), "BAD SET"},
        {"no tile layer", map2(TILESET + "<objectgroup/>"), "NO LAYER"},
        {"no data", map2(TILESET + "<layer/>"), "BAD DATA"},
        {"three values", csv2("1,2,3"), "BAD DATA"},
        {"five values", csv2("1,2,3,4,5"), "BAD DATA"},
        {"empty value", csv2("1,,3,4"), "BAD DATA"},
        {"trailing comma", csv2("1,2,3,4,"), "BAD DATA"},
        {"semicolons", csv2("1;2;3;4"), "BAD DATA"},
        {"beyond 32 bits", csv2("1,2,3,4294967296"), "BAD DATA"},
        {"the layer's size against its data", map2(TILESET + R"(<layer width="3" height="2"><data encoding="csv">1,2,3,4</data></layer>)"), "BAD DATA"},
        {"unknown encoding", map2(TILESET + R"(<layer><data encoding="hex">01</data></layer>)"), "BAD DATA"},
        {"flipped diagonally", csv2("536870913,2,3,4"), "FLIPPED"},
        {"flipped diagonally and across", csv2("1,2,3,2684354564"), "FLIPPED"},
        {"turned (hexagonal)", csv2("268435457,2,3,4"), "FLIPPED"},
        {"gid 257", csv2("1,2,3,257"), "BAD TILE"},
        {"beyond tilecount", csv2("1,2,3,5", R"(<tileset firstgid="1" tilewidth="16" tileheight="16" tilecount="4"/>)"), "BAD TILE"},
        {"a second tileset's tile", csv2("1,2,3,300", TILESET + R"(<tileset firstgid="257" tilewidth="16" tileheight="16"/>)"), "BAD TILE"},
        {"below firstgid", csv2("1,0,0,20", R"(<tileset firstgid="10" tilewidth="16" tileheight="16"/>)"), "BAD TILE"},
        {"no tileset", map2(R"(<layer><data encoding="csv">0,0,0,1</data></layer>)"), "BAD TILE"},
        {"base64, not base64", base64_2("@@@@", ""), "BAD DATA"},
        {"base64, three gids", base64_2(base64(gid_bytes({1, 2, 3})), ""), "BAD DATA"},
        {"base64, padding inside", base64_2("AQAA=AAAAgAAAAMAAAAEAAAA", ""), "BAD DATA"},
        {"zstd, not zstd", base64_2(base64(four), "zstd"), "BAD DATA"},
        {"zstd, five gids", base64_2(base64(zstd_packed(gid_bytes({1, 2, 3, 4, 5}))), "zstd"), "BAD DATA"},
        {"zstd, three gids", base64_2(base64(zstd_packed(gid_bytes({1, 2, 3}))), "zstd"), "BAD DATA"},
        {"zstd, 64 MiB of zeros", base64_2(base64(zstd_packed(std::string(64 << 20, '\0'))), "zstd"), "BAD DATA"},
        {"zstd, cut short", base64_2(base64(zstd_four.substr(0, zstd_four.size() - 3)), "zstd"), "BAD DATA"},
        {"zstd, bytes after its end", base64_2(base64(zstd_four + "xyz"), "zstd"), "BAD DATA"},
        {"zstd, gid 1000", base64_2(base64(zstd_packed(gid_bytes({1, 2, 1000, 4}))), "zstd"), "BAD TILE"},
        {"lzma", base64_2(base64(four), "lzma"), "BAD DATA"},
        {"zlib, five gids", base64_2(base64(deflated(gid_bytes({1, 2, 3, 4, 5}), false)), "zlib"), "BAD DATA"},
        {"zlib, three gids", base64_2(base64(deflated(gid_bytes({1, 2, 3}), false)), "zlib"), "BAD DATA"},
        {"zlib, 64 MiB of zeros", base64_2(base64(deflated(std::string(64 << 20, '\0'), false)), "zlib"), "BAD DATA"},
        {"zlib, cut short", base64_2(base64(zlib_four.substr(0, zlib_four.size() - 3)), "zlib"), "BAD DATA"},
        {"zlib, bytes after its end", base64_2(base64(zlib_four + "xyz"), "zlib"), "BAD DATA"},
        {"gzip called zlib", base64_2(base64(deflated(four, true)), "zlib"), "BAD DATA"},
        {"zlib, a diagonal flip", base64_2(base64(deflated(gid_bytes({1, 2, 0x20000003u, 4}), false)), "zlib"), "FLIPPED"},
        {"gzip, gid 1000", base64_2(base64(deflated(gid_bytes({1, 2, 1000, 4}), true)), "gzip"), "BAD TILE"},
        {"tile element, bad gid", map2(TILESET + R"(<layer><data><tile/><tile gid="x"/><tile/><tile/></data></layer>)"), "BAD DATA"},
        {"tile elements, three", map2(TILESET + R"(<layer><data><tile/><tile/><tile/></data></layer>)"), "BAD DATA"},
        {"more elements than the XML reader holds", csv2("1,2,3,4", TILESET + empty_elements), "TOO BIG"},
    };
    // Every cell is non-zero and the values vary, so a decoder that clears or partly fills the
    // cells before refusing is caught.
    Cells marked = random_map(9, 1, any_value);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a new copy, so one that does change the cells cannot make the
        // following ones fail.
        Cells m = marked;
        TmxResult r = decode(c.text, m);
        EXPECT_STREQ(r.reason, c.reason);
        EXPECT_TRUE(m == marked) << "a refused map changed the cells";
        // Runs the fuzz target's check over the same texts, so every refusal here is held to the
        // reader's general promises too; nullptr means none was broken.
        EXPECT_EQ(tmx_decode_check(reinterpret_cast<const uint8_t*>(c.text.data()), c.text.size()), nullptr);
    }
}

// The exact values beyond the tiles (see tmx.h): an entry counts while its cell shows the tile of
// its value; one whose cell was changed in Tiled, emptied or lies outside the map is passed over.
TEST(TmxRead, ExactValuesApplyWhileTheirCellShowsTheirTile) {
    // The data is row by row: tile 2 at (0, 0), tile 4 at (1, 0), nothing at (0, 1) and tile 0 at
    // (1, 1). List entries are x,y,value.
    auto with_cells = [](const std::string& list) {
        return map2(TILESET + R"(<layer width="2" height="2"><properties><property name="veldine-cells" value=")" +
                    list + R"("/></properties><data encoding="csv">3,5,0,1</data></layer>)");
    };
    Cells m(SIDE * SIDE, 7);
    // The tile an entry stands for is its value's low byte: 514 = 2 * 256 + 2 matches tile 2, 768
    // = 3 * 256 matches tile 0, and 8194 = 32 * 256 + 2 does not match tile 4. The entry at x =
    // 600 is off the map and is passed over without an error.
    TmxResult r = decode(with_cells("0,0,514 1,0,8194 0,1,300 1,1,768 600,0,999"), m);
    ASSERT_EQ(r.reason, nullptr) << r.reason;
    EXPECT_EQ(at(m, 0, 0), 514) << "tile 2 shown, 514 listed";
    EXPECT_EQ(at(m, 1, 0), 4) << "tile 4 shown, 8194 (tile 2) listed: changed in Tiled";
    EXPECT_EQ(at(m, 0, 1), 0) << "empty in Tiled";
    EXPECT_EQ(at(m, 1, 1), 768) << "tile 0 shown, 768 listed";

    // An outdated entry is skipped, but a malformed one refuses the whole map: too few numbers, a
    // trailing comma, letters, the value 0, which would mean an empty cell, and 65536, which does
    // not fit in 16 bits.
    for (const char* bad : {"0,0", "0,0,514,", "a,b,c", "0,0,0", "0,0,65536"}) {
        SCOPED_TRACE(bad);
        Cells kept = m;
        EXPECT_STREQ(decode(with_cells(bad), m).reason, "BAD CELLS");
        EXPECT_TRUE(m == kept);
    }
}

// Tiled's horizontal and vertical flags are the cells' flip bits 13 and 14, in every encoding and
// beside an exact value, whose list holds no flips.
TEST(TmxRead, MirroredTilesLoadWithTheirFlipBits) {
    // The two top bits of a 32-bit gid. They are unsigned so that std::to_string writes 3 | H as
    // 2147483651 and not as a negative number.
    const uint32_t H = 0x80000000u, V = 0x40000000u;
    struct Case {
        const char* what;
        std::string map;
    } cases[] = {
        {"csv", csv2(std::to_string(3 | H) + "," + std::to_string(5 | V) + ",0," + std::to_string(1 | H | V))},
        {"zlib", base64_2(base64(deflated(gid_bytes({3 | H, 5 | V, 0, 1 | H | V}), false)), "zlib")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Cells m(SIDE * SIDE, 7);
        TmxResult r = decode(c.map, m);
        ASSERT_EQ(r.reason, nullptr) << r.reason;
        // The flags come off before the gid is looked up: gid 3 is tile 2, and the horizontal flag
        // then adds 0x2000, giving 8194.
        EXPECT_EQ(at(m, 0, 0), 2 | 0x2000);
        EXPECT_EQ(at(m, 1, 0), 4 | 0x4000);
        EXPECT_EQ(at(m, 0, 1), 0);
        EXPECT_EQ(at(m, 1, 1), 256 | 0x6000) << "tile 0 is 256";
    }
    // Flips and exact values come from different places and are joined: the gid 3 | H shows tile
    // 2, the list makes it 514, and the flag adds 0x2000 to give 8706. The match with the list
    // must therefore ignore the flip bits.
    Cells m(SIDE * SIDE, 7);
    TmxResult r = decode(map2(TILESET + R"(<layer width="2" height="2"><properties><property name="veldine-cells" value="0,0,514 1,0,1028"/></properties><data encoding="csv">)" +
                                  std::to_string(3 | H) + "," + std::to_string(5 | V) + ",0,0</data></layer>"),
                         m);
    ASSERT_EQ(r.reason, nullptr) << r.reason;
    EXPECT_EQ(at(m, 0, 0), 514 | 0x2000);
    EXPECT_EQ(at(m, 1, 0), 1028 | 0x4000);
    // Written back: the flags again, the list without them.
    std::string text = tmx_encode(m.data(), "t.png");
    // The two gids stand side by side because (0, 0) and (1, 0) are neighbours in a row. The
    // search relies on tmx_encode writing CSV when no encoding is given.
    EXPECT_NE(text.find(std::to_string(3 | H) + "," + std::to_string(5 | V) + ","), std::string::npos);
    // The quotes on both sides make this the whole attribute, so a further entry in the list would
    // fail as well.
    EXPECT_NE(text.find(R"(value="0,0,514 1,0,1028")"), std::string::npos);
}

TEST(TmxRead, AnEmptyMapNeedsNoTileset) {
    // The map covers four cells, so the zeros expected everywhere below also show that the rest of
    // the page is cleared. A single gid 1 without a tileset is refused as BAD TILE in the cases
    // above.
    Cells m(SIDE * SIDE, 7);
    TmxResult r = decode(map2(R"(<layer><data encoding="csv">0,0,0,0</data></layer>)"), m);
    ASSERT_EQ(r.reason, nullptr) << r.reason;
    EXPECT_TRUE(m == Cells(SIDE * SIDE, 0));
    EXPECT_EQ(r.image, "");
}

// The first visible tile layer loads, found inside a group too; every other layer is named as
// passed over, by its name or, unnamed, by its kind. A hidden layer or group is passed over
// (of a map whose tile layers are all hidden the first loads).
TEST(TmxRead, NamesTheLayersItPassesOver) {
    // The two contents tell the layers apart: at (1, 1) `data` gives tile 3 and `other` gives tile
    // 8, so loading a hidden layer by mistake shows in the cell and not only in the names.
    const std::string data = R"(<data encoding="csv">1,2,3,4</data>)";
    const std::string other = R"(<data encoding="csv">9,9,9,9</data>)";
    struct Case {
        const char* what;
        std::string body;
        // Names are joined in document order. Groups are left out: "Back" and "G" are not
        // expected, only the layers within them, and the layer "In" counts as hidden through its
        // group although it carries no attribute itself.
        const char* passed_over;
    } cases[] = {
        {"one layer", "<layer>" + data + "</layer>", ""},
        {"layers of every kind, the first in a group",
         R"(<group name="Back"><objectgroup name="Spawns"/><layer name="Ground">)" + data +
             R"(</layer></group><layer name="Top">)" + data + "</layer><imagelayer/>",
         "Spawns, Top, imagelayer"},
        {"a hidden layer first", R"(<layer name="Off" visible="0">)" + other + R"(</layer><layer name="On">)" + data + "</layer>",
         "Off"},
        {"the first layer in a hidden group", R"(<group name="G" visible="0"><layer name="In">)" + other +
             R"(</layer></group><layer name="On" visible="1">)" + data + "</layer>", "In"},
        {"every tile layer hidden", R"(<layer name="A" visible="0">)" + data + R"(</layer><layer name="B" visible="0">)" +
             other + "</layer>", "B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Cells m(SIDE * SIDE, 0);
        TmxResult r = decode(map2(TILESET + c.body), m);
        ASSERT_EQ(r.reason, nullptr) << r.reason;
        EXPECT_EQ(at(m, 1, 1), 3);  // gid 4
        EXPECT_EQ(r.passed_over, c.passed_over);
    }
}

// The fuzz target's seeds and findings (fuzz/corpus/tmx) keep its promises.
TEST(TmxRead, FuzzSeedsAndFindingsKeepTheReadersPromises) {
    std::string dir = VELDINE_SOURCE_DIR "/fuzz/corpus/tmx";
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        // Names starting with a dot are skipped, which drops the entries for the directory itself
        // and its parent.
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        closedir(d);
    }
    // A missing or empty directory leaves the list empty; without this the test would pass having
    // checked nothing.
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::string bytes = read_file(dir + "/" + name);
        EXPECT_EQ(tmx_decode_check(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), nullptr);
    }
}

}  // namespace
