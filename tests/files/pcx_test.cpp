// The PCX decoder, from memory, against pictures written and decoded by Pillow
// (make_pcx_fixtures.py) and against the previous loader on random files; and the loader, which
// reads files onto the page.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <vector>

#include "../../fuzz/pcx_check.h"
#include "files/load_check.h"
#include "files/pcx.h"
#include "files/pcx_fixtures.h"
#include "palette/palette.h"
#include "platform/dac.h"
#include "platform/display.h"
#include "platform/safe_write.h"
#include "support/e2e.h"
#include "ui/geometry.h"

namespace {

constexpr int PX = page_x, PY = page_y;

const uint8_t* bytes_of(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// Where the first page pixel differs from `expected` (256 rows of 256 bytes), or "".
std::string page_difference(const uint8_t* expected, const uint8_t* got, int stride) {
    for (int py = 0; py < 256; py++)
        for (int px = 0; px < 256; px++)
            if (expected[py * 256 + px] != got[py * stride + px]) {
                std::ostringstream s;
                s << "page (" << px << ", " << py << ") is " << int(got[py * stride + px]) << ", want "
                  << int(expected[py * 256 + px]);
                return s.str();
            }
    return "";
}

struct Fixture {
    std::string name, refusal;   // refusal "" for the ones that load
};
std::vector<Fixture> manifest() {
    std::vector<Fixture> rows;
    std::ifstream in(pcx_fixture_dir() + "/manifest.txt");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        Fixture f;
        std::string what;
        words >> f.name >> what >> std::ws;
        std::getline(words, f.refusal);
        rows.push_back(f);
    }
    return rows;
}

std::unique_ptr<Picture> decoded(const std::string& file, const char** refused) {
    auto picture = std::make_unique<Picture>();
    *refused = pcx_decode(bytes_of(file), file.size(), picture.get());
    return picture;
}

// The plain load's result, or false when it has not returned within five seconds.
bool load_returns(const std::string& path, const char** result) {
    auto got = std::make_shared<const char*>(nullptr);
    if (!returns_in_time([path, got] { *got = load_at(path.c_str(), PICTURES_PLAIN, PX, PY); })) return false;
    *result = *got;
    return true;
}

std::string le16(int v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }

constexpr int NO_XMAX = -65536;   // outside 16 bits
// A header of Ymax and the line length, the picture as wide as its lines unless `xmax` says.
std::string header(int ymax, int bytes_per_line, int xmin = 0, int ymin = 0, int xmax = NO_XMAX) {
    std::string h(128, '\0');
    h[0] = 0x0A; h[1] = 5; h[2] = 1; h[3] = 8;
    h.replace(4, 2, le16(xmin));
    h.replace(6, 2, le16(ymin));
    h.replace(8, 2, le16(xmax != NO_XMAX ? xmax : xmin + bytes_per_line - 1));
    h.replace(10, 2, le16(ymax));
    h[65] = 1;
    h.replace(66, 2, le16(bytes_per_line));
    return h;
}

}  // namespace

// The decoder's and the loader's tests of wide lines, odd runs and broken data, run with each way
// of counting the columns past the page.
using PcxDecodeCounted = PcxEachCounting;
using PcxLoadCounted = PcxEachCounting;
PCX_EACH_COUNTING(PcxDecodeCounted);
PCX_EACH_COUNTING(PcxLoadCounted);

TEST(PcxDecode, PicturesMatchPillowAndRefusedFilesSayWhy) {
    REQUIRE_PCX_FIXTURES();
    auto rows = manifest();
    ASSERT_GE(rows.size(), 25u);
    for (const Fixture& f : rows) {
        SCOPED_TRACE(f.name);
        std::string base = pcx_fixture_dir() + "/" + f.name;
        std::string file = read_file(base + ".PCX");
        const char* refused = nullptr;
        auto picture = decoded(file, &refused);
        EXPECT_EQ(pcx_decode_check(bytes_of(file), file.size()), nullptr);
        if (!f.refusal.empty()) {
            ASSERT_NE(refused, nullptr);
            EXPECT_STREQ(refused, f.refusal.c_str());
            continue;
        }
        ASSERT_EQ(refused, nullptr) << refused;
        EXPECT_EQ(page_difference(bytes_of(read_file(base + ".page")), picture->pixels, 256), "");
        std::string pal = read_file(base + ".pal");
        ASSERT_EQ(pal.size(), 720u);
        EXPECT_TRUE(std::memcmp(picture->colors, pal.data(), 720) == 0) << "user colours";
    }
}

TEST(PcxDecode, PaletteComponentsAreShiftedToSixBits) {
    REQUIRE_PCX_FIXTURES();
    const char* refused = nullptr;
    auto picture = decoded(read_file(pcx_fixture_dir() + "/P64X64.PCX"), &refused);
    ASSERT_EQ(refused, nullptr);
    // The fixture's entry 7 is (255, 128, 3), entry 1 is (1, 254, 37).
    const uint8_t* p = picture->colors;
    EXPECT_EQ(std::vector<int>({p[21], p[22], p[23], p[3], p[4], p[5]}), std::vector<int>({63, 32, 0, 0, 63, 9}));
}

TEST(PcxDecode, TruncatedDataLeavesTheRestOfThePageBlack) {
    REQUIRE_PCX_FIXTURES();
    const char* refused = nullptr;
    auto picture = decoded(read_file(pcx_fixture_dir() + "/TRUNC.PCX"), &refused);
    ASSERT_EQ(refused, nullptr);
    // The data runs out some 28 rows into the 320x200 picture; nothing past it is drawn, and
    // certainly no runs of colour 255 from reading past the end.
    for (int py = 40; py < 256; py++)
        for (int px = 0; px < 256; px++) ASSERT_EQ(picture->pixels[py * 256 + px], 0) << px << ", " << py;
    EXPECT_NE(picture->pixels[10], 0);
}

// Random files in the shapes that matter: line lengths and row counts at the page's edges and at
// the extremes, corners away from 0,0; single pixels, runs, long stretches of bytes with both top bits set and count-0
// runs; cut anywhere. Each must decode as the previous loader drew it, at once and in pieces.
TEST_P(PcxDecodeCounted, SameAsThePreviousLoaderOnRandomFiles) {
    std::mt19937 rng(20240611);
    auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const int lines[] = {-300, -1, 0, 1, 7, 63, 64, 65, 255, 256, 257, 320, 1000, 4096, 32767};
    const int ymaxes[] = {-32768, -1, 0, 1, 9, 255, 256, 299, 32767};
    const int corners[] = {0, 0, 0, 1, 10, 50, -7, 300};   // Xmin and Ymin: most pictures start at 0,0
    for (int i = 0; i < 2000; i++) {
        const int xmin = corners[pick(8)], line = lines[pick(15)];
        // Now and then a picture narrower than its lines, or none at all.
        const int xmax = pick(4) == 0 ? xmin + pick(300) - 2 : xmin + line - 1;
        std::string file = header(ymaxes[pick(9)], line, xmin, corners[pick(8)], xmax);
        if (pick(20) == 0) file[pick(4)] ^= 1 << pick(8);   // now and then a header that is refused
        if (pick(20) == 0) file[65] = static_cast<char>(pick(4));
        int length = pick(20000);
        while (static_cast<int>(file.size()) < 128 + length) {
            int kind = pick(5), n = 1 + pick(300);
            for (int k = 0; k < n; k++) {
                switch (kind) {
                    case 0: file += static_cast<char>(rng()); break;
                    case 1: file += static_cast<char>(0xC0 | pick(64)); break;
                    case 2: file += static_cast<char>(pick(0xC0)); break;
                    case 3: file += static_cast<char>(0xC0 | pick(64)), file += static_cast<char>(rng()); break;
                    default: file += std::string("\xC0\x00", 2); break;
                }
            }
        }
        SCOPED_TRACE(i);
        ASSERT_EQ(pcx_decode_check(bytes_of(file), file.size()), nullptr);
    }
}

// The columns past the page are counted many bytes at a time; the line must end on the same byte
// whichever byte of such a stretch its last code falls on, with its value in the stretch after
// or not, after long stretches of bytes with both top bits set and after count-0 runs. Lines of
// every length from just past the page to some stretches further, in three kinds of data.
TEST_P(PcxDecodeCounted, WideLinesEndOnTheirLastCodeWhereverItFalls) {
    std::mt19937 rng(33);
    // 0: single pixels; 1: pixels of 0xC0..0xFF, each a code and its value, now and then a single
    // one that shifts them against the stretches; 2: a mixture, with runs of every count.
    auto token = [&rng](int kind, std::string* line) {
        const int roll = static_cast<int>(rng() % 64);
        if (kind == 0 || (kind == 1 && roll == 0) || (kind == 2 && roll < 24)) *line += static_cast<char>(rng() % 0xC0);
        else if (kind == 1 || roll < 48) *line += std::string{'\xC1', static_cast<char>(0xC0 | rng() % 64)};
        else *line += std::string{static_cast<char>(0xC0 | rng() % 64), static_cast<char>(rng())};
    };
    std::string pal(768, '\x11');
    for (int kind = 0; kind < 3; kind++)
        for (int line = 257; line < 257 + 700; line++) {
            std::string file = header(2, line);
            for (int row = 0; row < 3; row++) {
                std::string codes;
                while (codes.size() < static_cast<size_t>(line) * 2) token(kind, &codes);
                file += codes;
            }
            file += pal;
            SCOPED_TRACE(std::to_string(kind) + " " + std::to_string(line));
            ASSERT_EQ(pcx_decode_check(bytes_of(file), file.size()), nullptr);
        }
}

TEST(PcxLoad, PicturesOnThePageAndTheUserColoursAndRefusedFilesChangeNothing) {
    REQUIRE_PCX_FIXTURES();
    for (const Fixture& f : manifest()) {
        SCOPED_TRACE(f.name);
        Snapshot before = mark_and_snapshot();
        std::string base = pcx_fixture_dir() + "/" + f.name;
        const char* refused = load_at((base + ".PCX").c_str(), PICTURES_PLAIN, PX, PY);
        if (!f.refusal.empty()) {
            EXPECT_STREQ(refused, f.refusal.c_str());
            EXPECT_TRUE(snapshot() == before);
            continue;
        }
        ASSERT_EQ(refused, nullptr) << refused;
        EXPECT_EQ(outside_difference(before), "");
        // Pixels of 240..255 move unless the file's entries there are the UI colours.
        EXPECT_EQ(indexed_rule_difference(read_file(base + ".page"), ui_entries_of(read_file(base + ".pal"))), "");
        EXPECT_TRUE(std::memcmp(palette, read_file(base + ".pal").data(), 720) == 0) << "user colours";
        EXPECT_TRUE(std::memcmp(palette + 720, before.pal.data() + 720, 48) == 0) << "UI colours kept";
        EXPECT_TRUE(std::memcmp(color_table, palette, 768) == 0) << "all 256 entries loaded";
    }
}

// The loader reads the data a piece at a time; these pictures cross the pieces in every way:
// many rows to a piece, a row across two, a row longer than a piece (count-0 runs within it).
TEST_P(PcxLoadCounted, PiecesReadAsTheDecoderSeesTheWholeFile) {
    std::string dir = make_temp_dir();
    std::mt19937 rng(7);
    std::string wide = header(299, 4096), padded = header(2, 5), pal(720, '\x40');
    for (int i = 0; i < 48; i++) pal += static_cast<char>(component_8bit(ui_colors[i / 3][i % 3]));   // pixels as they are
    for (int i = 0; i < 300 * 4096; i++) {
        uint8_t v = static_cast<uint8_t>(rng() % 3 ? rng() : 7);
        if ((v & 0xC0) == 0xC0) wide += '\xC1';
        wide += static_cast<char>(v);
    }
    for (int row = 0; row < 3; row++) {
        for (int i = 0; i < 200000; i++) padded += std::string("\xC0\x00", 2);
        padded += "\x01\x02\xC3\x05";
    }
    for (const std::string& file : {wide + pal, padded + pal}) {
        const char* refused = nullptr;
        auto picture = decoded(file, &refused);
        ASSERT_EQ(refused, nullptr);
        write_file(dir + "/P.PCX", file);
        mark_and_snapshot();
        ASSERT_EQ(load_at((dir + "/P.PCX").c_str(), PICTURES_PLAIN, PX, PY), nullptr);
        EXPECT_EQ(page_difference(picture->pixels, surface + PY * SURFACE_W + PX, SURFACE_W), "");
    }
    EXPECT_EQ(page_pixel(4, 2), 5);
    unlink((dir + "/P.PCX").c_str());
}

TEST(PcxLoad, OnlyRegularFilesAreRead) {
    std::string dir = make_temp_dir();
    std::string fifo = dir + "/PIPE.PCX", folder = dir + "/DIR.PCX", dangling = dir + "/GONE.PCX";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(symlink((dir + "/nowhere.pcx").c_str(), dangling.c_str()), 0);
    const std::pair<std::string, const char*> cases[] = {
        {fifo, PCX_CANT_READ}, {folder, PCX_CANT_READ}, {dangling, WRITE_NO_FILE},
        {dir + "/MISSING.PCX", WRITE_NO_FILE}, {"/dev/zero", PCX_CANT_READ}};
    for (const auto& [path, reason] : cases) {
        SCOPED_TRACE(path);
        Snapshot before = mark_and_snapshot();
        const char* result = nullptr;
        if (!load_returns(path, &result)) {
            // Give the blocked reader a writer so it can finish, then report.
            int w = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (w >= 0) close(w);
            FAIL() << "the load blocked";
        }
        EXPECT_STREQ(result, reason);
        EXPECT_TRUE(snapshot() == before);
    }
}

TEST(PcxLoad, PicturePlacedAtTheSurfaceEdgeStaysInsideTheBuffer) {
    REQUIRE_PCX_FIXTURES();
    mark_and_snapshot();
    std::string page = read_file(pcx_fixture_dir() + "/P256.page");
    EXPECT_EQ(load_at((pcx_fixture_dir() + "/P256.PCX").c_str(), PICTURES_PLAIN, 900, 300), nullptr);
    // Like put_pixel, a row running past x 1023 goes on in the next surface row, and rows past
    // the buffer's end are dropped.
    EXPECT_EQ(surface[300 * SURFACE_W + 900], static_cast<uint8_t>(page[0]));
    EXPECT_EQ(surface[SURFACE_W * SURFACE_H - 1], static_cast<uint8_t>(page[185 * 256 + 123]));
}

// A file padded with far more count-0 runs than any picture can need is read only up to that
// limit: the load returns with the page cleared and the palette taken from the file's end.
TEST(PcxLoad, DataBeyondWhatAnyPictureNeedsIsNotRead) {
    std::string dir = make_temp_dir();
    std::string filler;
    for (int i = 0; i < 9 * 1024 * 1024; i++) filler += std::string("\xC0\x00", 2);   // 18 MiB of empty runs
    std::string pal(768, '\0');
    pal[3] = (char)252;                             // entry 1 red 252 -> 63
    write_file(dir + "/PAD.PCX", header(0, 1) + filler + "\x05" + pal);
    Snapshot before = mark_and_snapshot();
    EXPECT_EQ(load_at((dir + "/PAD.PCX").c_str(), PICTURES_PLAIN, PX, PY), nullptr);
    EXPECT_EQ(outside_difference(before), "");
    for (int py = 0; py < 256; py++)
        for (int px = 0; px < 256; px++) ASSERT_EQ(page_pixel(px, py), 0);
    EXPECT_EQ(palette[3], 63);
    unlink((dir + "/PAD.PCX").c_str());
}
