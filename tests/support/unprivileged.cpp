/*
 * Runs test code in a forked child, without root's rights if need be, and sets up mounts of its
 * own for a process. in_child brings the body's report back through a pipe, and unprivileged
 * builds on it when the caller is root. A report of "?" means the child failed, "!" that the
 * rights could not be dropped.
 */
#include "support/unprivileged.h"

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

std::string in_child(const std::function<std::string()>& body) {
    int fds[2];
    if (pipe(fds) != 0) return "?";
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::string report = body();
        ssize_t written = write(fds[1], report.data(), report.size());
        _exit(written == static_cast<ssize_t>(report.size()) ? 0 : 1);
    }
    close(fds[1]);
    std::string report;
    char buf[4096];
    // Reading to the end comes before waitpid: a report larger than the pipe holds would otherwise
    // block the child in write while the parent waits for it.
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) report.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return "?";
    return report;
}

std::string unprivileged(const std::function<std::string()>& body) {
    if (geteuid() != 0) return body();
    return in_child([&body] {
        // The user id goes last, since changing the groups needs the rights that setuid gives up.
        bool dropped = setgroups(0, nullptr) == 0 && setgid(NOBODY) == 0 && setuid(NOBODY) == 0;
        return dropped ? body() : std::string("!");
    });
}

void give_to_nobody(const std::string& path) {
    // Where this fails, the child meets a permission problem and reports it as a fault.
    if (geteuid() == 0 && chown(path.c_str(), NOBODY, NOBODY) != 0) std::perror("chown");
}

// Writes `text` to the file `path` of /proc; false when it cannot.
static bool proc_write(const char* path, const std::string& text) {
    int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    return ok;
}

bool private_mounts() {
    if (geteuid() == 0) {
        if (unshare(CLONE_NEWNS) != 0) return false;
    } else {
        // Both ids are read before unshare, because in a new user namespace they show as unmapped
        // until the maps are written.
        const std::string uid = std::to_string(geteuid()), gid = std::to_string(getegid());
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 || !proc_write("/proc/self/setgroups", "deny") ||
            !proc_write("/proc/self/uid_map", "0 " + uid + " 1") || !proc_write("/proc/self/gid_map", "0 " + gid + " 1"))
            return false;
    }
    return mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}
