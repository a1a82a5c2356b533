// How the session lies on the disk, end to end through the headless host: one editor to a
// session directory, whole generations and the fall back to the one before, previous/ replaced
// only by a whole one, links never followed, a working folder that went away, a full disk.
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "app/editor_data.h"
#include "app/session.h"
#include "app/session_reading.h"
#include "app/session_store.h"
#include "map/map_test_util.h"
#include "support/e2e.h"
#include "support/unprivileged.h"

using namespace map_test;

namespace {

std::vector<std::string> session_args(const std::string& dir) { return {"--session-dir", dir}; }
std::vector<std::string> resume_args(const std::string& dir) { return {"--resume", "--session-dir", dir}; }

// Two kinds of work that differ in page, palette and map: the test page loaded with a map cell
// placed, and a greyscale of the fresh page's colours with another cell.
std::string first_work() { return std::string(load_page) + open_map + click(page_square(2, 1)) + click(window_cell(0, 0)) + "key Esc\nwait 3\n"; }
const std::string SECOND_WORK = "wait 10\n" + click(600, 455, 1) + open_map + click(page_square(1, 0)) +
                                click(window_cell(4, 4)) + "key Esc\nwait 3\n";

// The data a run leaves after `script` in `dir` (no session kept).
Data data_after(const std::string& dir, const std::string& script) {
    EXPECT_EQ(run_editor_in(dir, script).status, 0);
    return data_now();
}

// The entries of `dir` that are temporaries.
std::vector<std::string> temporaries_in(const std::string& dir) {
    std::vector<std::string> found;
    for (const std::string& name : names_in(dir))
        if (name.rfind(".veldine-", 0) == 0) found.push_back(name);
    return found;
}

// A directory another editor holds is refused before anything starts, with one line and status 2;
// a run that ends lets go of its directory.
TEST(SessionStore, OneEditorToASessionDirectory) {
    const std::string dir = make_temp_dir() + "/session";
    const int lock = store_lock(dir);
    ASSERT_GE(lock, 0);
    for (std::vector<std::string> args : {session_args(dir), resume_args(dir)}) {
        args.insert(args.begin(), "--headless");
        RunResult r = run_binary(args, "wait 3\n" + click(356, 340, 1));
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "veldine: the session in " + dir + " is in use by another running editor; not starting\n");
    }
    EXPECT_TRUE(generations_of(dir).empty());
    store_unlock(lock);

    RunResult r = run_editor("wait 10\n" + click(356, 340, 1), session_args(dir));
    EXPECT_EQ(r.err, "veldine: session kept in " + dir + "\n");
    const int after = store_lock(dir);
    EXPECT_GE(after, 0) << "the run kept its lock after it ended";
    store_unlock(after);
}

// A generation that does not read whole is passed over for the one before it, with a line that
// says so, and nothing of it comes back (its page is good, its map is not). previous/ takes only
// a whole generation: a fresh run over a damaged session leaves the earlier one there.
TEST(SessionStore, ResumeFallsBackToTheGenerationBeforeAndNeverMixes) {
    const std::string pictures = page_dir(), kept = make_temp_dir();
    const Data first = data_after(pictures, first_work());
    ASSERT_EQ(run_editor_in(pictures, first_work(), session_args(kept)).status, 0);
    ASSERT_EQ(run_editor("wait 5\n" + click(356, 340, 1), resume_args(kept)).status, 0);   // one RGB step more
    const Data second = data_now();
    ASSERT_EQ(generations_of(kept), (std::vector<long>{2, 1}));
    ASSERT_FALSE(second.page == first.page && second.colours == first.colours);

    pack_damage(kept + "/generation-2", "map.tmx");
    RunResult r = run_editor("wait 5\n", resume_args(kept));
    EXPECT_EQ(r.err, "veldine: the newest session in " + kept +
                         " is damaged (map.tmx: checksum); resumed the one before it\n"
                         "veldine: session kept in " + kept + "\n");
    Data resumed = data_now();
    EXPECT_TRUE(resumed == first) << "differs in" << differences(resumed, first);

    // Both damaged: a fresh run keeps its own work, and previous/ is not given the damaged one.
    const std::string earlier = make_temp_dir();
    ASSERT_EQ(run_editor(SECOND_WORK, session_args(earlier)).status, 0);
    const Data second_work = data_now();
    ASSERT_EQ(run_editor_in(pictures, first_work(), session_args(earlier)).status, 0);   // SECOND_WORK to previous/
    for (long n : generations_of(earlier)) pack_damage(earlier + "/generation-" + std::to_string(n), "page.png", true);
    ASSERT_EQ(run_editor("wait 5\n" + click(356, 340, 1), session_args(earlier)).status, 0);
    r = run_editor("wait 5\n", resume_args(earlier + "/previous"));
    EXPECT_EQ(r.err, "veldine: session kept in " + earlier + "/previous\n");
    resumed = data_now();
    EXPECT_TRUE(resumed == second_work) << "differs in" << differences(resumed, second_work);
}

// A session kept flat in its directory, as before there were generations, or in a generation of
// an earlier version (its files beside the manifest, before the pack), resumes, and a fresh run
// copies it into previous/; the first generation written takes the flat one's place.
TEST(SessionStore, AFlatSessionOfAnEarlierKindComesBack) {
    const std::string made = make_temp_dir();
    ASSERT_EQ(run_editor(SECOND_WORK, session_args(made)).status, 0);
    const Data work = data_now();
    SessionFiles files;
    long number;
    int64_t written;
    ASSERT_TRUE(generation_newest(made, &files, &number, &written));
    // Flat, or a generation whose files lie beside its manifest, as the version before the pack kept it.
    for (bool flat : {true, false})
    for (bool fresh : {false, true}) {
        SCOPED_TRACE(std::string(flat ? "flat, " : "an earlier version's generation, ") + (fresh ? "a fresh run over it" : "resumed"));
        const std::string kept = make_temp_dir();
        if (flat) {
            for (const SessionFile& f : files) write_file(kept + "/" + f.name, f.bytes);
        } else {
            generation_of_old_write(kept + "/generation-1", files);
        }
        const std::string from = fresh ? kept + "/previous" : kept;
        if (fresh) {
            ASSERT_EQ(run_editor("wait 5\n" + click(356, 340, 1), session_args(kept)).status, 0);
        }
        RunResult r = run_editor("wait 5\n", resume_args(from));
        EXPECT_EQ(r.err, "veldine: session kept in " + from + "\n");
        Data resumed = data_now();
        EXPECT_TRUE(resumed == work) << "differs in" << differences(resumed, work);
        if (fresh) {
            const std::vector<std::string> left = flat ? std::vector<std::string>{"generation-1", "lock", "previous"}
                                                       : std::vector<std::string>{"generation-1", "generation-2", "lock", "previous"};
            EXPECT_EQ(names_in(kept), left);
        }
        if (!flat && !fresh) {
            EXPECT_EQ(python_run(VELDINE_SOURCE_DIR "/tests/app/read_session.py " + kept + " >/dev/null"), "")
                << "the independent reader does not read an earlier version's generation";
        }
    }
}

// The session's own names are replaced, never written through: a link in the place of previous/,
// of the lock and of the next generation sends nothing to where it points.
TEST(SessionStore, LinksInTheSessionDirectoryAreNeverFollowed) {
    const std::string kept = make_temp_dir(), victim = make_temp_dir();
    write_file(victim + "/file", "victim");
    ASSERT_EQ(run_editor(SECOND_WORK, session_args(kept)).status, 0);
    const Data earlier = data_now();
    ASSERT_EQ(symlink(victim.c_str(), (kept + "/previous").c_str()), 0);
    ASSERT_EQ(unlink((kept + "/lock").c_str()), 0);
    ASSERT_EQ(symlink((victim + "/file").c_str(), (kept + "/lock").c_str()), 0);
    ASSERT_EQ(symlink(victim.c_str(), (kept + "/generation-2").c_str()), 0);

    ASSERT_EQ(run_editor("wait 5\n" + click(356, 340, 1), session_args(kept)).status, 0);
    const Data later = data_now();
    EXPECT_EQ(names_in(victim), std::vector<std::string>{"file"});
    EXPECT_EQ(read_file(victim + "/file"), "victim");
    for (const auto& [from, want] : {std::pair{kept, later}, std::pair{kept + "/previous", earlier}}) {
        SCOPED_TRACE(from);
        RunResult r = run_editor("wait 5\n", resume_args(from));
        EXPECT_EQ(r.err, "veldine: session kept in " + from + "\n");
        Data resumed = data_now();
        EXPECT_TRUE(resumed == want) << "differs in" << differences(resumed, want);
    }
}

// The browser's directory as it was last known: one removed while the editor runs, or one whose
// path is longer than the system takes at once, never makes the session damaged. A removed one
// resumes in the home directory, saying so; a long one is entered again.
TEST(SessionStore, AWorkingFolderThatWentAwayOrIsTooLongKeepsTheSession) {
    const std::string home = make_temp_dir(), saved_home = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", home.c_str(), 1);

    // Removed between two FIFO outputs, which hold the run until the test reads them.
    const std::string outer = make_temp_dir(), gone = outer + "/gone", kept = make_temp_dir();
    ASSERT_EQ(mkdir(gone.c_str(), 0700), 0);
    const std::string hold1 = outer + "/hold1", hold2 = outer + "/hold2";
    ASSERT_EQ(mkfifo(hold1.c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(hold2.c_str(), 0600), 0);
    auto release = [](const std::string& fifo) {
        int fd = open(fifo.c_str(), O_RDONLY);
        char buf[4096];
        while (fd >= 0 && read(fd, buf, sizeof buf) > 0) {
        }
        if (fd >= 0) close(fd);
    };
    RunResult r{};
    std::thread editor([&] {
        r = run_editor_in(gone, "wait 10\n" + click(356, 340, 1) + "state " + hold1 + "\nstate " + hold2 + "\nwait 5\n",
                          session_args(kept));
    });
    release(hold1);
    EXPECT_EQ(rmdir(gone.c_str()), 0);
    release(hold2);
    editor.join();
    EXPECT_EQ(r.err, "veldine: session kept in " + kept + "\n");
    const Data work = data_now();
    r = run_editor("wait 5\n", resume_args(kept));
    EXPECT_EQ(r.err, "veldine: the session came back, but its directory " + gone +
                         " cannot be entered; the browser starts in the home directory " + home + "\n"
                         "veldine: session kept in " + kept + "\n");
    Data resumed = data_now();
    EXPECT_TRUE(resumed == work) << "differs in" << differences(resumed, work);

    // Over 4096 bytes: made and entered a part at a time.
    const std::string deep_kept = make_temp_dir(), top = make_temp_dir();
    const int back = open(".", O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(chdir(top.c_str()), 0);
    std::string deep = top;
    for (int i = 0; i < 24; i++) {
        const std::string part(200, static_cast<char>('a' + i));
        ASSERT_EQ(mkdir(part.c_str(), 0700), 0);
        ASSERT_EQ(chdir(part.c_str()), 0);
        deep += "/" + part;
    }
    ASSERT_GT(deep.size(), 4096u);
    r = run_editor("wait 10\n" + click(356, 340, 1), session_args(deep_kept));
    ASSERT_EQ(fchdir(back), 0);
    close(back);
    EXPECT_EQ(r.err, "veldine: session kept in " + deep_kept + "\n");
    r = run_editor("wait 5\n", resume_args(deep_kept));
    EXPECT_EQ(r.err, "veldine: session kept in " + deep_kept + "\n") << "the long directory was not entered";
    SessionFiles files;
    long number;
    int64_t written;
    ASSERT_TRUE(generation_newest(deep_kept, &files, &number, &written));
    EXPECT_NE(files[2].bytes.find("\ndirectory " + deep + "\n"), std::string::npos);

    if (saved_home.empty()) unsetenv("HOME");
    else setenv("HOME", saved_home.c_str(), 1);
}

// A full disk (a small tmpfs in a mount namespace of the child's own): a write that does not fit
// says FULL and leaves the generation before it whole, a fresh run's copy into previous/ that does
// not fit leaves nothing there, and no temporary stays.
TEST(SessionStore, AFullDiskLeavesTheLastWholeGeneration) {
    const std::string dir = make_temp_dir();
    std::string report = in_child([&dir]() -> std::string {
        if (!private_mounts() || mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=900k") != 0) return "!";
        const std::string kept = dir + "/session";
        std::string faults;
        auto expect = [&faults](bool ok, const std::string& what) {
            if (!ok) faults += what + "; ";
        };
        RunResult r = run_editor(SECOND_WORK, session_args(kept));
        expect(r.err == "veldine: session kept in " + kept + "\n", "first: " + r.err);
        const Data first = data_now();
        // The disk is filled but for half a generation's bytes: a second one does not fit.
        const std::vector<long> kept_generations = generations_of(kept);
        expect(kept_generations.size() == 1, "first: not one generation");
        uint64_t generation = 0;
        for (const char* name : {"page.png", "map.tmx", "session.txt", "manifest"}) {
            struct stat st{};
            if (!kept_generations.empty() &&
                stat((kept + "/generation-" + std::to_string(kept_generations[0]) + "/" + name).c_str(), &st) == 0)
                generation += static_cast<uint64_t>(st.st_size);
        }
        struct statvfs disk{};
        statvfs(dir.c_str(), &disk);
        const uint64_t free_bytes = static_cast<uint64_t>(disk.f_bavail) * disk.f_bsize;
        if (free_bytes > generation / 2)
            write_file(dir + "/filler", std::string((free_bytes - generation / 2) / 4096 * 4096, 'x'));
        r = run_editor("wait 5\n" + click(356, 340, 1), resume_args(kept));
        expect(r.err == "veldine: the session could not be kept in " + kept + " (FULL)\n", "second: " + r.err);
        r = run_editor("wait 5\n" + click(356, 340, 1), session_args(kept));
        expect(r.err == "veldine: the session could not be kept in " + kept + " (FULL)\n", "fresh: " + r.err);
        expect(generations_of(kept + "/previous").empty(), "previous/ holds a generation");
        expect(temporaries_in(kept).empty() && temporaries_in(kept + "/previous").empty(), "a temporary stayed");
        r = run_editor("wait 5\n", resume_args(kept));
        const Data resumed = data_now();
        expect(r.err == "veldine: session kept in " + kept + "\n", "resume: " + r.err);
        expect(resumed == first, "resumed differs in" + differences(resumed, first));
        umount(dir.c_str());
        return faults;
    });
    if (report == "!") GTEST_SKIP() << "no tmpfs can be mounted here (no mount namespace of our own allowed)";
    EXPECT_EQ(report, "");
}

}  // namespace
