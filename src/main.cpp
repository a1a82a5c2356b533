// Program entry: takes out the host options, picks the host, and runs the editor.
#include <cstdio>
#include <string>
#include <vector>

#include "app/startup.h"
#include "app/state_dump.h"
#include "platform/headless_host.h"
#include "platform/options.h"
#include "platform/script.h"
#include "platform/window_module.h"

// The whole of a file, or of standard input for "-".
static bool read_whole(const std::string& path, std::string* text) {
    FILE* f = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text->append(buf, n);
    bool ok = !std::ferror(f);
    if (f != stdin) std::fclose(f);
    return ok;
}

int main(int argc, char** argv) {
    std::vector<char*> rest;
    std::string error;
    if (!host_options_parse(argc, argv, &rest, &error)) {
        std::fprintf(stderr, "veldine: %s\n%s", error.c_str(), host_usage());
        return 2;
    }
    if (host_options.help) {
        std::fputs(host_usage(), stdout);
        return 0;
    }
    std::string script_path = host_options.script;
    if (host_options.headless && script_path.empty()) script_path = "-";
    if (!script_path.empty()) {
        std::string text;
        std::string name = script_path == "-" ? "<stdin>" : script_path;
        if (!read_whole(script_path, &text)) {
            std::fprintf(stderr, "veldine: cannot read script '%s'\n", name.c_str());
            return 2;
        }
        if (!script_load(text, name, &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
    }
    state_writer = state_dump_write;
    if (host_options.headless) {
        headless_host_select();
    } else if (!window_host_start(&error)) {
        std::fprintf(stderr, "veldine: %s\n", error.c_str());
        return 1;
    }
    rest.push_back(nullptr);
    int status = veldine_main((int)rest.size() - 1, rest.data());
    if (!host_options.headless) window_host_stop();
    return status;
}
