// Runs a fuzz target's LLVMFuzzerTestOneInput once on every file named, or in each directory
// named, without libFuzzer: built with the normal compiler, for the test suite to replay the
// seeds and past findings. A broken promise aborts, as under the fuzzer; a missing directory is
// no input.
#include <dirent.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

static std::vector<std::string> inputs_of(const std::string& path) {
    std::vector<std::string> files;
    if (DIR* d = opendir(path.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') files.push_back(path + "/" + e->d_name);
        closedir(d);
        std::sort(files.begin(), files.end());
    } else if (std::ifstream(path)) {
        files.push_back(path);
    }
    return files;
}

int main(int argc, char** argv) {
    int count = 0;
    for (int i = 1; i < argc; i++)
        for (const std::string& file : inputs_of(argv[i])) {
            std::ifstream in(file, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::fprintf(stderr, "%s\n", file.c_str());
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
            count++;
        }
    std::printf("%d inputs replayed\n", count);
    return count > 0 ? 0 : 1;
}
