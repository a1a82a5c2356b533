// An export's files on the disk as one set: whatever moment a kill comes, NAME.TXT either lists
// the files as they lie (size and CRC-32, read back here by a parser of its own and zlib) or is
// the one of the set before; a failed write changes no file; the temporaries of a killed export
// go with the next one.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "files/export_files.h"
#include "support/e2e.h"
#include "support/export_picture.h"

namespace {

constexpr char NAME[] = "Hero";

// Whether the files NAME.TXT in `dir` lists ("  Hero.CHR  1234 bytes  CRC-32 0a1b2c3d  ...") lie
// there with those sizes and CRCs; "" when they all do, else what does not.
std::string list_mismatch(const std::string& dir) {
    std::istringstream text(read_file(dir + "/" + NAME + ".TXT"));
    std::string line, faults;
    int listed = 0;
    while (std::getline(text, line)) {
        char file[64];
        unsigned long size;
        unsigned crc;
        if (std::sscanf(line.c_str(), "  %63s %lu bytes  CRC-32 %8x", file, &size, &crc) != 3) continue;
        listed++;
        const std::string bytes = read_file(dir + "/" + file);
        const unsigned got = (unsigned)crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), (uInt)bytes.size());
        if (bytes.size() != size || got != crc) faults += std::string(file) + " differs; ";
    }
    return listed == 0 ? "no list" : faults;
}

std::vector<std::string> temporaries_in(const std::string& dir) {
    std::vector<std::string> found;
    for (const std::string& name : names_in(dir))
        if (name.rfind(".veldine-", 0) == 0) found.push_back(name);
    return found;
}

// Two pages of the same name whose every file differs: the test picture, and it with other
// colours and one more cell.
ExportPicture other_picture() {
    ExportPicture p;
    for (int i = 0; i < 64; i++) p.page[(16 + i / 8) * 256 + 100 + i % 8] = (uint8_t)(17 + i % 9);
    for (int i = 0; i < 240 * 3; i++) p.palette[i] = (uint8_t)((i * 11 + 5) % 64);
    return p;
}

ExportOptions with_map(const std::vector<uint16_t>& map) {
    ExportOptions o;
    o.map = map.data();
    o.region = true;
    o.region_w = o.region_h = 8;
    return o;
}

int kill_after;   // the rename after which the child ends, as a kill would end it

}  // namespace

// A kill after the k-th rename, for every k (0: every temporary written, none renamed): the old NAME.TXT until the last rename, which brings
// the new one, whose list then matches. The next export removes the killed one's temporaries.
TEST(ExportFiles, AKillAfterAnyRenameLeavesTheOldListOrAWholeSet) {
    std::vector<uint16_t> old_map(512 * 512, 0), new_map(512 * 512, 0);
    // Patterns 44 and 22 hold cells of the pages, so the regions differ too.
    for (int i = 0; i < 512 * 512; i++) old_map[i] = (uint16_t)(i % 2 ? 44 : 0), new_map[i] = (uint16_t)(i % 3 ? 22 : 44);
    const ExportResult old_set = ExportPicture{}.exported(with_map(old_map), NAME);
    const ExportResult new_set = other_picture().exported(with_map(new_map), NAME);
    ASSERT_EQ(old_set.files.size(), new_set.files.size());
    for (size_t i = 0; i < old_set.files.size(); i++)
        ASSERT_TRUE(old_set.files[i].bytes != new_set.files[i].bytes) << old_set.files[i].ext << " is the same in both";
    const int files = (int)new_set.files.size();

    for (int k = 0; k <= files; k++) {
        SCOPED_TRACE("killed after rename " + std::to_string(k));
        const std::string dir = make_temp_dir();
        std::string failed;
        ASSERT_EQ(export_write(dir, NAME, old_set, &failed), nullptr);
        const std::string old_text = read_file(dir + "/" + NAME + ".TXT");
        ASSERT_EQ(list_mismatch(dir), "");
        kill_after = k;
        pid_t child = fork();
        if (child == 0) {
            export_renamed = [](int renamed) {
                if (renamed == kill_after) _exit(9);
            };
            std::string f;
            export_write(dir, NAME, new_set, &f);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        const std::string text = read_file(dir + "/" + NAME + ".TXT");
        if (k < files) {
            EXPECT_EQ(WEXITSTATUS(status), 9);
            EXPECT_EQ(text, old_text) << "NAME.TXT came before the set was whole";
            // Before the first rename the old set is still whole; after it, visibly not.
            EXPECT_EQ(list_mismatch(dir).empty(), k == 0) << "an unfinished set passes for whole";
            EXPECT_EQ(temporaries_in(dir).size(), (size_t)(files - k)) << "not every file was written first";
        } else {
            EXPECT_EQ(list_mismatch(dir), "");
            EXPECT_TRUE(temporaries_in(dir).empty());
        }
        // The next export into the folder: whole, and the temporaries gone.
        ASSERT_EQ(export_write(dir, NAME, new_set, &failed), nullptr);
        EXPECT_EQ(list_mismatch(dir), "");
        EXPECT_TRUE(temporaries_in(dir).empty());
    }
    export_renamed = nullptr;
}

// A file that cannot be written (its name taken by a folder) fails the export before any rename:
// the old set stays whole and no temporary is left.
TEST(ExportFiles, AFailedWriteChangesNoFile) {
    const std::string dir = make_temp_dir();
    const ExportResult old_set = ExportPicture{}.exported({}, NAME);
    std::string failed;
    ASSERT_EQ(export_write(dir, NAME, old_set, &failed), nullptr);
    ASSERT_EQ(unlink((dir + "/" + NAME + ".SCR").c_str()), 0);
    ASSERT_EQ(mkdir((dir + "/" + NAME + ".SCR").c_str(), 0700), 0);
    const std::vector<std::string> before = names_in(dir);
    std::vector<std::string> bytes;
    for (const std::string& name : before) bytes.push_back(read_file(dir + "/" + name));
    EXPECT_NE(export_write(dir, NAME, other_picture().exported({}, NAME), &failed), nullptr);
    EXPECT_EQ(failed, "SCR");
    EXPECT_EQ(names_in(dir), before);
    for (size_t i = 0; i < before.size(); i++) EXPECT_EQ(read_file(dir + "/" + before[i]), bytes[i]) << before[i];
}

// The real program killed at 50 moments spread over an export's run, the two pages in turn into
// one folder: after each, NAME.TXT is the one before the run or lists the files as they lie.
TEST(ExportFiles, AKillAtAnyMomentLeavesTheOldListOrAWholeSet) {
    const std::string work = make_temp_dir(), out = work + "/out";
    ASSERT_EQ(mkdir((work + "/a").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((work + "/b").c_str(), 0700), 0);
    ExportPicture{}.write(work + "/a/Hero.pcx");
    other_picture().write(work + "/b/Hero.pcx");
    auto start = [&](int run) {
        pid_t pid = fork();
        if (pid == 0) {
            if (freopen("/dev/null", "w", stderr) == nullptr) _exit(126);
            const std::string picture = work + (run % 2 ? "/b" : "/a") + "/Hero.pcx";
            execl(VELDINE_BINARY, VELDINE_BINARY, "--export", "gba", "--out", out.c_str(), picture.c_str(), (char*)nullptr);
            _exit(127);
        }
        return pid;
    };
    // An unkilled run takes about as long as the kills are spread over.
    const auto t0 = std::chrono::steady_clock::now();
    int status = 0;
    pid_t whole = start(0);
    ASSERT_EQ(waitpid(whole, &status, 0), whole);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const int span_us = std::max<int>(
        1000, (int)std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count());
    ASSERT_EQ(list_mismatch(out), "");

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    for (int run = 1; run <= 50; run++) {
        const std::string before = read_file(out + "/Hero.TXT");
        pid_t pid = start(run);
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % span_us));
        kill(pid, SIGKILL);
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        if (read_file(out + "/Hero.TXT") != before) {
            EXPECT_EQ(list_mismatch(out), "") << "run " << run;
        }
    }
    pid_t last = start(0);
    ASSERT_EQ(waitpid(last, &status, 0), last);
    EXPECT_EQ(list_mismatch(out), "");
    EXPECT_TRUE(temporaries_in(out).empty());
}
