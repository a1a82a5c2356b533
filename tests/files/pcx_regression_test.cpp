// The PCX decoder's fuzz seeds and findings, replayed through the fuzz target's own checks, and the
// hostile files that a fuzzer cannot make.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../../fuzz/pcx_check.h"
#include "files/load_check.h"
#include "files/pcx_fixtures.h"
#include "palette/palette.h"
#include "support/e2e.h"
#include "ui/geometry.h"

namespace {

std::vector<std::string> files_in(const std::string& dir) {
    std::vector<std::string> paths;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') paths.push_back(dir + "/" + e->d_name);
        closedir(d);
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

}  // namespace

// fuzz/corpus/pcx holds the seeds (valid and broken pictures); fuzz/regressions holds every input
// that once broke the decoder, named after what it broke.
using PcxRegressionCounted = PcxEachCounting;
PCX_EACH_COUNTING(PcxRegressionCounted);

TEST_P(PcxRegressionCounted, SeedsAndFindingsKeepTheDecodersPromises) {
    std::vector<std::string> paths = files_in(VELDINE_SOURCE_DIR "/fuzz/corpus/pcx");
    ASSERT_FALSE(paths.empty());
    for (const std::string& p : files_in(VELDINE_SOURCE_DIR "/fuzz/regressions")) paths.push_back(p);
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        std::string bytes = read_file(path);
        const char* broken = pcx_decode_check(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        EXPECT_EQ(broken, nullptr) << broken;
    }
}

// A sparse file far larger than memory, with a picture at its start: the loader reads what a
// picture can need and the palette block at the end, not the whole file.
TEST(PcxRegression, FileLargerThanMemoryLoadsItsPicture) {
    std::string path = make_temp_dir() + "/BIG.PCX";
    std::string head(128, '\0');
    head[0] = 0x0A; head[1] = 5; head[2] = 1; head[3] = 8;
    head[8] = 1;                         // Xmax 1: two columns
    head[10] = 1;                        // Ymax 1: two rows
    head[65] = 1;                        // one plane
    head[66] = 2;                        // two bytes per line
    head += "\x07\x08\xC2\x09";          // rows (7, 8) and (9, 9)
    write_file(path, head);
    int fd = open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    const off_t size = off_t{1} << 40;   // 1 TiB, holes all but the first bytes
    int grown = ftruncate(fd, size);
    if (grown == 0) {
        const unsigned char last_entry[3] = {252, 128, 4};   // file entry 255, which must be ignored
        EXPECT_EQ(pwrite(fd, last_entry, 3, size - 3), 3);
    }
    close(fd);
    if (grown != 0) {
        unlink(path.c_str());
        GTEST_SKIP() << "this file system cannot hold a sparse file of 1 TiB";
    }
    reset_all();
    palette[3] = 40;
    palette[3 * 255] = 11;
    EXPECT_EQ(load_at(path.c_str(), PICTURES_PLAIN, page_x, page_y), nullptr);
    unlink(path.c_str());
    EXPECT_EQ(page_pixel(0, 0), 7);
    EXPECT_EQ(page_pixel(1, 0), 8);
    EXPECT_EQ(page_pixel(0, 1), 9);
    EXPECT_EQ(page_pixel(1, 1), 9);
    EXPECT_EQ(page_pixel(0, 2), 0);
    EXPECT_EQ(palette[3], 0) << "the palette block (a hole: zeros) was read";
    EXPECT_EQ(palette[3 * 255], 11) << "file entry 255 is not a user colour";
}
