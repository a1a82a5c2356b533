// For the fuzz targets that read files: one input holds several files, split at a fixed 4-byte
// marker, and each goes to a file of its own in a scratch directory of this process.
#pragma once
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// Between the files of one input. fuzz/make_seeds.py writes the seeds with the same bytes.
inline constexpr char FUZZ_MARKER[] = "\x1EVF\x1E";

// The input's first `count` files, split at the marker; those missing are empty and the rest of
// the input beyond the last stays in the last.
inline std::vector<std::string> fuzz_files(const uint8_t* data, size_t size, size_t count) {
    std::vector<std::string> files(count);
    const std::string input(reinterpret_cast<const char*>(data), size);
    size_t at = 0;
    for (size_t k = 0; k < count && at <= input.size(); k++) {
        size_t end = k + 1 == count ? std::string::npos : input.find(FUZZ_MARKER, at, 4);
        files[k] = input.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (end == std::string::npos) break;
        at = end + 4;
    }
    return files;
}

// A directory of this process's own (under TMPDIR, else /tmp), made once and removed as the
// process ends; each input writes the same names over the last one's.
inline const std::string& fuzz_dir() {
    // Never destroyed, so that the removal at exit still has its name.
    static const std::string& dir = *new std::string([] {
        const char* base = std::getenv("TMPDIR");
        std::string d = std::string(base && *base ? base : "/tmp") + "/veldine-fuzz-" + std::to_string(getpid());
        std::string mk = "mkdir -p '" + d + "'";
        if (std::system(mk.c_str()) != 0) std::abort();
        std::atexit([] {
            std::string rm = "rm -rf '" + fuzz_dir() + "'";
            if (std::system(rm.c_str()) != 0) std::fprintf(stderr, "cannot remove %s\n", fuzz_dir().c_str());
        });
        return d;
    }());
    return dir;
}

// Writes `bytes` as `name` in fuzz_dir(); its path.
inline std::string fuzz_file(const std::string& name, const std::string& bytes) {
    const std::string path = fuzz_dir() + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) std::abort();
    return path;
}

// Stops the run at a promise broken: the input is a finding.
[[noreturn]] inline void fuzz_broken(const char* target, const char* what) {
    std::fprintf(stderr, "%s: %s\n", target, what);
    std::abort();
}
