// libFuzzer target for the PCX loader. Each input is written to a file and loaded into the page
// as the file browser does it; besides the sanitizers, the run stops at the first load that
// breaks a promise of pcx_check.h. Findings go to fuzz/regressions/, which the test suite replays.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/startup.h"
#include "pcx_check.h"
#include "platform/headless_host.h"

namespace {

std::string input_path;
int input_fd = -1;

void fail(const char* what) {
    std::fprintf(stderr, "pcx_fuzz: %s\n", what);
    std::abort();
}

// A temporary file that every input overwrites; in memory where /dev/shm exists.
void input_file_open() {
    const char* dirs[] = {"/dev/shm", std::getenv("TMPDIR"), "/tmp"};
    for (const char* dir : dirs) {
        if (!dir || !*dir) continue;
        std::string tmpl = std::string(dir) + "/pcx_fuzz-XXXXXX";
        int fd = mkstemp(tmpl.data());
        if (fd < 0) continue;
        input_path = tmpl;
        input_fd = fd;
        std::atexit([] { unlink(input_path.c_str()); });
        return;
    }
    fail("no temporary file");
}

void input_file_write(const uint8_t* data, size_t size) {
    if (ftruncate(input_fd, 0) != 0) fail("ftruncate");
    size_t done = 0;
    while (done < size) {
        ssize_t n = pwrite(input_fd, data + done, size - done, static_cast<off_t>(done));
        if (n <= 0) fail("pwrite");
        done += static_cast<size_t>(n);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    editor_reset();
    headless_host_select();
    input_file_open();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    input_file_write(data, size);
    if (const char* broken = pcx_load_check(input_path.c_str(), data, size)) fail(broken);
    return 0;
}
