// libFuzzer target for the session's files as --resume reads them: each input is a generation's
// page.png, map.tmx and session.txt and, where given, a manifest in place of the one the writer
// makes (fuzz_files.h); the generation is written by the session's own writer and resumed by
// session_start, as a run with --resume --session-dir does, under the sanitizers.
#include <unistd.h>

#include <cstdint>
#include <string>

#include "app/session.h"
#include "app/session_store.h"
#include "fuzz_files.h"
#include "platform/headless_host.h"
#include "platform/options.h"
#include "platform/start_values.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string dir = fuzz_dir() + "/session";
    static char* started_in = getcwd(nullptr, 0);
    const std::vector<std::string> parts = fuzz_files(data, size, 4);
    editor_reset();
    headless_host_select();
    if (generation_write(dir, {{"page.png", parts[0]}, {"map.tmx", parts[1]}, {"session.txt", parts[2]}})) return 0;
    if (!parts[3].empty()) {
        const std::vector<long> numbers = generations_of(dir);
        if (numbers.empty()) fuzz_broken("session", "a generation written is not there");
        fuzz_file("session/generation-" + std::to_string(numbers[0]) + "/manifest", parts[3]);
    }
    host_options.session_dir = dir;
    host_options.resume = true;
    if (!session_claim().empty()) fuzz_broken("session", "the session's own directory is held");
    session_start();
    session_reset();
    // A session that came back may have entered the directory it names.
    if (chdir(started_in) != 0) fuzz_broken("session", "the directory started in is gone");
    return 0;
}
