// safe_write: the file it names holds either what it held before or all the new bytes, a failure
// says why, and no temporary file is ever left beside it.
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/safe_write.h"
#include "support/e2e.h"
#include "support/unprivileged.h"

namespace {

// Returns what safe_write returns: null on success, otherwise the reason. The size is passed
// separately, so an empty text is a write of zero bytes.
const char* write_text(const std::string& path, const std::string& text) {
    return safe_write(path.c_str(), reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// Uses lstat so that a symbolic link reports itself and not its target. If lstat fails, the zeroed
// struct gives mode 0, which matches none of the modes expected below.
mode_t mode_of(const std::string& path) {
    struct stat st {};
    lstat(path.c_str(), &st);
    return st.st_mode;
}

}  // namespace

TEST(SafeWrite, WritesNewFilesAndReplacesOldOnes) {
    std::string dir = make_temp_dir();
    // Longer than its replacement, so any old bytes left after "shorter" would show.
    write_file(dir + "/OLD.PCX", std::string(5000, 'o'));
    // Under the common umask 022 a new file gets 0644, so finding 0640 afterwards shows that the
    // old mode was carried over.
    chmod((dir + "/OLD.PCX").c_str(), 0640);
    write_file(dir + "/REAL.PCX", "real");
    ASSERT_EQ(symlink("REAL.PCX", (dir + "/LINK.PCX").c_str()), 0);

    EXPECT_EQ(write_text(dir + "/NEW.PCX", "new"), nullptr);
    EXPECT_EQ(write_text(dir + "/OLD.PCX", "shorter"), nullptr);
    EXPECT_EQ(write_text(dir + "/LINK.PCX", "through the link"), nullptr);
    EXPECT_EQ(write_text(dir + "/EMPTY.PCX", ""), nullptr);
    // A bare file name has no directory part, so it is tried from inside the directory. The
    // working directory belongs to the whole process and must be restored for later tests.
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    EXPECT_EQ(write_text("HERE.PCX", "relative"), nullptr);
    ASSERT_EQ(chdir(cwd), 0);

    EXPECT_EQ(read_file(dir + "/NEW.PCX"), "new");
    EXPECT_EQ(read_file(dir + "/OLD.PCX"), "shorter");
    EXPECT_EQ(read_file(dir + "/REAL.PCX"), "through the link");
    EXPECT_EQ(read_file(dir + "/EMPTY.PCX"), "");
    EXPECT_EQ(read_file(dir + "/HERE.PCX"), "relative");
    EXPECT_TRUE(S_ISLNK(mode_of(dir + "/LINK.PCX"))) << "the link stays a link";
    EXPECT_EQ(mode_of(dir + "/OLD.PCX") & 0777, 0640u) << "a replaced file keeps its permissions";
    // The umask can be read only by setting it, so it is set to 0 and put back at once. With 022
    // the new file must have 0666 & ~022 = 0644.
    mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(mode_of(dir + "/NEW.PCX") & 0777, 0666u & ~mask);
    // The exact listing also catches any temporary file left behind.
    EXPECT_EQ(names_in(dir), (std::vector<std::string>{"EMPTY.PCX", "HERE.PCX", "LINK.PCX", "NEW.PCX", "OLD.PCX",
                                                      "REAL.PCX"}));
}

// What goes wrong when writing where it cannot be done, in `dir` (see the test below); "" when
// nothing does.
std::string refused_write_faults(const std::string& dir) {
    // Each case pairs the reason safe_write returns with the system's own text. Several share
    // WRITE_ERROR, and there only the text tells a directory from a device.
    struct Case {
        std::string what, path;
        const char* reason;
        std::string text;   // the system's, as the command line says it
    };
    const Case cases[] = {
        {"a directory", dir + "/SUB.PCX", WRITE_ERROR, "Is a directory"},
        {"a device", "/dev/full", WRITE_ERROR, "Operation not supported"},
        {"a directory that does not exist", dir + "/NONE/X.PCX", WRITE_NO_FOLDER, "No such file or directory"},
        {"a plain file in a directory's place", dir + "/LOCKED.PCX/X.PCX", WRITE_NOT_FOLDER, "Not a directory"},
        {"a name too long", dir + "/" + std::string(300, 'n') + ".PCX", WRITE_LONG_NAME, "File name too long"},
        {"no file name", dir + "/", WRITE_ERROR, "Is a directory"},
        {"a read-only directory", dir + "/RO/X.PCX", WRITE_DENIED, "Permission denied"},
        {"a file in a read-only directory", dir + "/RO/OLD.PCX", WRITE_DENIED, "Permission denied"},
        {"a read-only file", dir + "/LOCKED.PCX", WRITE_DENIED, "Permission denied"},
    };
    // Faults are gathered as text because the test runs this function through unprivileged() and
    // checks just the string that comes back.
    std::string faults;
    const std::vector<std::string> before = names_in(dir), before_ro = names_in(dir + "/RO");
    for (const Case& c : cases) {
        const char* got = write_text(c.path, std::string(100000, 'n'));
        // Null means the write went through, which is itself a fault here; it is tested first
        // because strcmp cannot take null.
        if (!got || std::strcmp(got, c.reason) != 0)
            faults += c.what + ": " + (got ? got : "written") + " instead of " + c.reason + "; ";
        else if (fault_text(got) != c.text)
            faults += c.what + ": the system's text is " + fault_text(got) + "; ";
    }
    // A refused write must neither leave a temporary behind nor remove a file, in either
    // directory.
    if (names_in(dir) != before || names_in(dir + "/RO") != before_ro) faults += "a file was left or taken; ";
    if (read_file(dir + "/RO/OLD.PCX") != "old" || read_file(dir + "/LOCKED.PCX") != "locked")
        faults += "a file that was there changed; ";
    return faults;
}

TEST(SafeWrite, RefusedWritesSayWhyAndChangeNothing) {
    std::string dir = make_temp_dir();
    ASSERT_EQ(mkdir((dir + "/SUB.PCX").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((dir + "/RO").c_str(), 0700), 0);
    write_file(dir + "/RO/OLD.PCX", "old");
    write_file(dir + "/LOCKED.PCX", "locked");
    // The empty name is the directory itself. Its 0700 subdirectories would shut out an
    // unprivileged user who did not own them, and the cases would then fail for the wrong reason.
    for (const char* name : {"", "/SUB.PCX", "/RO", "/RO/OLD.PCX", "/LOCKED.PCX"}) give_to_nobody(dir + name);
    // Set only after OLD.PCX was made inside. 0500 still allows listing and reading, but no entry
    // can be created, renamed or removed.
    ASSERT_EQ(chmod((dir + "/RO").c_str(), 0500), 0);
    // The directory around this file stays writable, so the system would allow a rename over it;
    // the refusal has to come from the file's own mode. Reading stays allowed for the content
    // check.
    ASSERT_EQ(chmod((dir + "/LOCKED.PCX").c_str(), 0400), 0);
    std::string faults = unprivileged([&dir] { return refused_write_faults(dir); });
    // "!" stands for a run that could not take place, as distinct from a list of faults or the
    // empty string for none.
    if (faults == "!") GTEST_SKIP() << "running as root, and cannot become an unprivileged user";
    EXPECT_EQ(faults, "");
    // Gives write permission back so that the directory's contents can be deleted again.
    chmod((dir + "/RO").c_str(), 0700);
}

// A full file system and a read-only one, each a small tmpfs mounted in a mount namespace of the
// child's own; skipped where that cannot be had.
TEST(SafeWrite, FullAndReadOnlyFileSystems) {
    std::string dir = make_temp_dir();
    std::string report = in_child([&dir]() -> std::string {
        // The order matters: the mount is attempted only once private_mounts() has succeeded,
        // which keeps it out of the mounts other processes see.
        if (!private_mounts() || mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=64k") != 0)
            return "!";
        std::string faults;
        write_file(dir + "/OLD.PCX", "old");
        // 1 MiB cannot fit in a file system of 64 KiB, so the write must run out of space with the
        // old file still whole.
        const char* got = write_text(dir + "/OLD.PCX", std::string(1 << 20, 'n'));
        if (!got || std::strcmp(got, WRITE_FULL) != 0) faults += std::string("full: ") + (got ? got : "written") + "; ";
        if (names_in(dir) != std::vector<std::string>{"OLD.PCX"} || read_file(dir + "/OLD.PCX") != "old")
            faults += "full: the old file changed or a file was left; ";
        // Remounting keeps the contents, so OLD.PCX is still there for the write over an existing
        // file.
        if (mount("tmpfs", dir.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k") != 0) return faults + "remount; ";
        got = write_text(dir + "/NEW.PCX", "new");
        if (!got || std::strcmp(got, WRITE_READ_ONLY) != 0) faults += std::string("read-only: ") + (got ? got : "written") + "; ";
        got = write_text(dir + "/OLD.PCX", "new");
        if (!got || std::strcmp(got, WRITE_READ_ONLY) != 0) faults += std::string("read-only over a file: ") + (got ? got : "written") + "; ";
        if (names_in(dir) != std::vector<std::string>{"OLD.PCX"}) faults += "read-only: a file was left; ";
        umount(dir.c_str());
        return faults;
    });
    if (report == "!") GTEST_SKIP() << "no tmpfs can be mounted here (no mount namespace of our own allowed)";
    EXPECT_EQ(report, "");
}

// The temporaries a crash leaves beside a file (named after the process that wrote them) go at the
// next write in their directory, once their process has ended; those of a running process, and
// names that are not the editor's, stay.
TEST(SafeWrite, AWriteRemovesTheTemporariesOfEndedProcesses) {
    // Yields a process number that is known to have ended. The child leaves with _exit, so it runs
    // none of the test program's exit handlers.
    pid_t ended = fork();
    if (ended == 0) _exit(0);
    ASSERT_GT(ended, 0);
    // Until it is waited for, an ended child remains as a zombie and its number still exists.
    ASSERT_EQ(waitpid(ended, nullptr, 0), ended);
    // The parent serves as a running process other than this one.
    const std::string dead = std::to_string(ended), alive = std::to_string(getppid());
    std::string dir = make_temp_dir();
    write_file(dir + "/.veldine-" + dead + "-0.tmp", "left by a crash");
    // A temporary can also be a directory, which has to go together with the file in it.
    ASSERT_EQ(mkdir((dir + "/.veldine-" + dead + "-1.tmp").c_str(), 0700), 0);
    write_file(dir + "/.veldine-" + dead + "-1.tmp/page.png", "a generation never finished");
    // Near misses that must stay: a running process's number, no counter after the number, a
    // letter before the number, and no leading dot.
    std::vector<std::string> kept = {".veldine-" + alive + "-0.tmp", ".veldine-" + dead + ".tmp",
                                     ".veldine-x" + dead + "-0.tmp", "veldine-" + dead + "-0.tmp"};
    for (const std::string& name : kept) write_file(dir + "/" + name, "not to remove");
    EXPECT_EQ(write_text(dir + "/NEW.PCX", "new"), nullptr);
    kept.push_back("NEW.PCX");
    // Sorted to match the order in which names_in lists the directory.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(names_in(dir), kept);
}
