// The session and the map's SAVE under kill -9 at random moments: every run is killed while it
// autosaves and saves its map over and over; the next start resumes one whole generation, which
// Pillow and Python's xml module read back alike, previous/ holds either nothing or the whole
// session it replaced, and no temporary stays once the next run has started and saved there.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/editor_data.h"
#include "app/session_reading.h"
#include "app/session_store.h"
#include "files/file_read.h"
#include "files/tmx.h"
#include "map/map_test_util.h"
#include "platform/png.h"
#include "support/e2e.h"

using namespace map_test;

namespace {

constexpr int RUNS = 100;

const std::string SAVE_MAP = click(SAVE_BUTTON, 3) + "key Enter\nwait 3\nkey Enter\nwait 3\n";   // REPLACE? and yes

// Steps that change the palette, the page and the map, the map saved every third one, each a few
// frames, so that a run autosaves (every simulated second) and saves its map many times.
std::string busy_script(int steps) {
    std::string s = "wait 5\n";
    for (int i = 0; i < steps; i++) {
        s += click(356, 340, 1) + click(at(ZOOM_AREA, 4 + 8 * (i % 38), 4 + 8 * (i / 38 % 38)), 1) + open_map +
             click(page_square(i % 16, i / 16 % 16)) + click(window_cell(i % 20, i / 20 % 14));
        if (i % 3 == 0) s += SAVE_MAP;
        s += "key Esc\nwait 3\n";
    }
    return s;
}

std::string reading_crc(const Data& d) {
    const std::string text = session_reading(d);
    char hex[16];
    std::snprintf(hex, sizeof hex, "%08lx", crc32(0, reinterpret_cast<const Bytef*>(text.data()), text.size()));
    return hex;
}

std::vector<std::string> temporaries_in(const std::string& dir) {
    std::vector<std::string> found;
    for (const std::string& name : names_in(dir))
        if (name.rfind(".veldine-", 0) == 0) found.push_back(name);
    return found;
}

// Whether the saved map and its tiles each decode whole (the old pair or the new one).
bool saved_pair_whole(const std::string& dir) {
    std::vector<uint8_t> tmx, png;
    if (file_read((dir + "/NONAME.TMX").c_str(), TMX_MAX_BYTES, &tmx) ||
        file_read((dir + "/NONAME-TILES.PNG").c_str(), 1 << 20, &png))
        return false;
    std::vector<uint16_t> cells(MAP_SIZE * MAP_SIZE);
    Image image;
    return !tmx_decode(tmx.data(), tmx.size(), cells.data()).reason &&
           !png_decode(png.data(), png.size(), 256, 256, &image);
}

pid_t start_killed_run(const std::string& script, const std::string& kept, const std::string& dir) {
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        if (chdir(dir.c_str()) != 0) _exit(126);
        execl(VELDINE_BINARY, VELDINE_BINARY, "--headless", "--script", script.c_str(), "--session-dir", kept.c_str(),
              "--autosave", "1", (char*)nullptr);
        _exit(127);
    }
    return pid;
}

TEST(SessionKill, EveryResumeAfterAKillIsOneWholeGeneration) {
    const std::string work = make_temp_dir(), earlier = make_temp_dir(), runs = make_temp_dir();
    // The session each run replaces, and a saved map to save over.
    // (made in the work's directory, which a resumed session's browser enters, and the map's SAVE with it)
    ASSERT_EQ(run_editor_in(work, "wait 10\n" + click(600, 455, 1), {"--session-dir", earlier}).status, 0);
    const std::string earlier_crc = reading_crc(data_now());
    ASSERT_EQ(run_editor_in(work, "wait 5\n" + std::string(open_map) + click(SAVE_BUTTON, 3) + "key Enter\nwait 3\n").status, 0);
    ASSERT_TRUE(saved_pair_whole(work));

    // A run unkilled takes about as long as the kills are spread over.
    const std::string script = runs + "/busy.txt";
    write_file(script, busy_script(30));
    const auto start = std::chrono::steady_clock::now();
    pid_t whole = start_killed_run(script, runs + "/unkilled", work);
    int status = 0;
    ASSERT_EQ(waitpid(whole, &status, 0), whole);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const int span_us = std::max<int>(
        2000, (int)std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count());
    ASSERT_GE(generations_of(runs + "/unkilled").size(), 2u) << "the run did not autosave";

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::vector<std::string> dirs, want;
    for (int run = 0; run < RUNS; run++) {
        const std::string kept = runs + "/" + std::to_string(run);
        std::filesystem::create_directory(kept);
        std::filesystem::copy(earlier + "/generation-1", kept + "/generation-1");
        pid_t pid = start_killed_run(script, kept, work);
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % span_us));
        kill(pid, SIGKILL);
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(saved_pair_whole(work)) << "run " << run << ": the saved map or its tiles are not whole";

        // The next start: it resumes, and saves the map there once more.
        // A kill after a map save that no autosave had kept yet leaves files the resumed session
        // does not know: SAVE then says CHANGED first, and a third Enter writes (where nothing
        // changed, it falls on the map screen, which takes no Enter).
        RunResult r = run_editor_in(work, "wait 5\n" + std::string(open_map) + SAVE_MAP + "key Enter\nwait 3\nkey Esc\nwait 3\n",
                                    {"--resume", "--session-dir", kept});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "veldine: session kept in " + kept + "\n") << "run " << run;
        dirs.push_back(kept);
        want.push_back(reading_crc(data_now()));
        dirs.push_back(kept + "/previous");
        want.push_back("");   // none, or the session replaced
        for (const std::string& d : {kept, kept + "/previous", work})
            EXPECT_EQ(temporaries_in(d), std::vector<std::string>{}) << "run " << run << ": a temporary stayed in " << d;
    }

    if (std::system("/usr/bin/python3 -c 'import PIL' 2>/dev/null") != 0) GTEST_SKIP() << "no Pillow to read back with";
    std::string cmd = "/usr/bin/python3 " VELDINE_SOURCE_DIR "/tests/app/read_session.py --crc";
    for (const std::string& d : dirs) cmd += " '" + d + "'";
    FILE* out = popen(cmd.c_str(), "r");
    ASSERT_NE(out, nullptr);
    char line[64];
    for (size_t i = 0; i < dirs.size(); i++) {
        ASSERT_NE(fgets(line, sizeof line, out), nullptr);
        std::string got(line);
        got.pop_back();
        if (want[i].empty()) EXPECT_TRUE(got == "none" || got == earlier_crc) << dirs[i] << ": " << got;
        else EXPECT_EQ(got, want[i]) << dirs[i] << ": what came back is not its newest whole generation";
    }
    EXPECT_EQ(pclose(out), 0);
}

}  // namespace
