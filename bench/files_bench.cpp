// The file browser's listing of a large directory: 30,000 entries made once in a temporary
// directory (pictures of both kinds, other files and subdirectories), listed as the dialogs list
// them: Alt+L's PCX pictures (argument 0), and Ctrl+O's PCX and PNG pictures merged (argument 1).
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "files/browser.h"
#include "platform/start_values.h"
#include "targets.h"

namespace {

struct LargeDirectory {
    std::string path;
    LargeDirectory() {
        std::string pattern = (std::filesystem::temp_directory_path() / "veldine-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return;
        path = pattern;
        char name[32];
        for (int i = 0; i < 30000; i++) {
            if (i % 15 == 0) {
                std::snprintf(name, sizeof name, "/DIR%05d", i);
                mkdir((path + name).c_str(), 0700);
                continue;
            }
            std::snprintf(name, sizeof name, i % 15 == 1 ? "/NOTE%05d.TXT" : i % 3 == 2 ? "/IMG%05d.png" : "/IMG%05d.PCX", i);
            if (FILE* f = std::fopen((path + name).c_str(), "wb")) std::fclose(f);
        }
    }
    ~LargeDirectory() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
};

void BM_file_list_30000(benchmark::State& state) {
    static LargeDirectory dir;
    if (dir.path.empty()) {
        state.SkipWithError("cannot make the temporary directory");
        return;
    }
    editor_reset();
    dialog_kind = state.range(0) == 0 ? DIALOG_LOAD : DIALOG_OPEN;
    const std::filesystem::path saved = std::filesystem::current_path();
    std::filesystem::current_path(dir.path);
    int listed = 0;
    const double seconds = timed_loop(state, [&listed] { listed = file_list(); });
    std::filesystem::current_path(saved);
    dialog_kind = DIALOG_LOAD;
    state.counters["entries"] = listed;
    report_target(state, "ms", seconds * 1e3, 25);
}
BENCHMARK(BM_file_list_30000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
