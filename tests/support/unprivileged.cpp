#include "support/unprivileged.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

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
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) report.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return "?";
    return report;
}

std::string unprivileged(const std::function<std::string()>& body) {
    if (geteuid() != 0) return body();
    return in_child([&body] {
        bool dropped = setgroups(0, nullptr) == 0 && setgid(NOBODY) == 0 && setuid(NOBODY) == 0;
        return dropped ? body() : std::string("!");
    });
}

void give_to_nobody(const std::string& path) {
    // Where this fails, the child meets a permission problem and reports it as a fault.
    if (geteuid() == 0 && chown(path.c_str(), NOBODY, NOBODY) != 0) std::perror("chown");
}
