// Runs a command N times and prints, for each run, its wall time in microseconds and its peak
// resident size in kilobytes. A child's peak counts the memory of the process it was forked from
// until its exec, so bench/compare spawns through this small program rather than from Python.
// Only the C library is used, to keep this process itself small.
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <fcntl.h>
#include <unistd.h>

extern char** environ;

static long long now_us() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000LL + t.tv_nsec / 1000;
}

int main(int argc, char** argv) {
    if (argc < 3 || atoi(argv[1]) < 1) {
        fprintf(stderr, "usage: spawn_stats RUNS COMMAND [ARGS...]\n");
        return 2;
    }
    int runs = atoi(argv[1]);
    // The command's own output is not wanted; its errors are.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    for (int i = 0; i < runs; i++) {
        long long start = now_us();
        pid_t pid;
        if (posix_spawn(&pid, argv[2], &actions, nullptr, argv + 2, environ) != 0) {
            perror(argv[2]);
            return 1;
        }
        int status;
        rusage usage;
        if (wait4(pid, &status, 0, &usage) != pid) return 1;
        long long wall = now_us() - start;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            fprintf(stderr, "spawn_stats: %s ended with status %d\n", argv[2], status);
            return 1;
        }
        printf("%lld %ld\n", wall, usage.ru_maxrss);
    }
    return 0;
}
