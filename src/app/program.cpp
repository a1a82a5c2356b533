#include "app/program.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <functional>
#include <vector>

#include "app/export_command.h"
#include "app/help.h"
#include "app/startup.h"
#include "app/state_dump.h"
#include "doc/console.h"
#include "files/bank_import_file.h"
#include "platform/headless_host.h"
#include "platform/options.h"
#include "platform/services.h"
#include "platform/script.h"
#include "platform/start_values.h"
#include "platform/window_module.h"

// The whole of a file, or of standard input for "-".
static bool read_whole(const std::string& path, std::string* text) {
    FILE* f = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text->append(buf, n);
    // Asked before fclose, after which the stream may not be used; fread returns 0 on an error as
    // well as at the end.
    bool ok = !std::ferror(f);
    if (f != stdin) std::fclose(f);
    return ok;
}

// The script the options ask for, loaded; false (with the message on `err`) when it cannot be.
static bool script_setup(FILE* err, const ScriptText* given) {
    ScriptText script;
    if (given) {
        script = *given;
    } else {
        std::string path = host_options.script;
        // A headless run without --script reads standard input; with a window, an empty path means
        // no script and still counts as success.
        if (host_options.headless && path.empty()) path = "-";
        if (path.empty()) return true;
        script.name = path == "-" ? "<stdin>" : path;
        if (!read_whole(path, &script.text)) {
            std::fprintf(err, "veldine: cannot read script '%s'\n", script.name.c_str());
            return false;
        }
    }
    std::string error;
    if (!script_load(script.text, script.name, &error)) {
        std::fprintf(err, "%s\n", error.c_str());
        return false;
    }
    return true;
}

// --import-banks PICTURE --out FILE [--dither] [--palette FILE] [--banks LIST]: the page written, no editor run. Status 0, or 2
// with one line on `err`.
static int import_command(FILE* err, const std::vector<char*>& rest) {
    const char* wrong = host_options.out.empty() ? "--import-banks needs --out FILE"
                        : rest.size() > 1        ? "--import-banks takes no other file"
                                                 : nullptr;
    int status = 2;
    std::string warning;
    BankLoad how;
    how.dither = host_options.dither, how.keep = !host_options.palette.empty(), how.banks = host_options.banks;
    if (!wrong)
        wrong = bank_import_file(host_options.import_banks.c_str(), host_options.palette, host_options.out.c_str(),
                                 console_current, how, &warning, &status);
    if (!warning.empty()) std::fprintf(err, "veldine: warning: %s\n", warning.c_str());
    if (!wrong) return 0;
    std::fprintf(err, "veldine: %s\n", wrong);
    return status;
}

// Runs `run` for its status. No exception ends the program unsaid: one nothing expected is a
// fault, told as such, status 1.
static int faults_told(FILE* err, const char* name, const std::function<int()>& run) {
    try {
        return run();
    } catch (const std::exception& e) {
        std::fprintf(err, "veldine: FAULT in %s: %s\n", name, e.what());
        return 1;
    }
}

int program_run(int argc, char** argv, FILE* err, const ScriptText* script) {
    editor_reset();
    std::vector<char*> rest;
    std::string error;
    if (!host_options_parse(argc, argv, &rest, &error)) {
        std::fprintf(err, "veldine: %s\n", error.c_str());
        return 2;
    }
    if (host_options.version || host_options.help || host_options.list_keys) {
        if (host_options.version) std::printf("veldine %s\n", host_version());
        else if (host_options.help) std::fputs(help_text().c_str(), stdout);
        else std::fputs(key_list().c_str(), stdout);
        // A usage that did not reach its reader (a full disk, a closed pipe) is a failure.
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            std::fprintf(err, "veldine: cannot write the usage: %s\n", std::strerror(errno));
            return 1;
        }
        return 0;
    }
    bool importing = !host_options.import_banks.empty();
    if (!host_options.target.empty() && console_find(host_options.target) < 0) {
        std::fprintf(err, "veldine: unknown target '%s' (%s)\n", host_options.target.c_str(), console_names().c_str());
        return 2;
    }
    if (!host_options.target.empty()) console_current = console_find(host_options.target);
    if (importing || host_options.exporting) {
        // Without a window or a script: the host's services only read and write files.
        headless_host_select();
        if (importing) return faults_told(err, "--import-banks", [&] { return import_command(err, rest); });
        return faults_told(err, "--export", [&] { return export_command(rest, err); });
    }
    if (!script_setup(err, script)) return 2;
    state_writer = state_dump_write;
    // The arguments are checked and the start-up file read before a display is opened, so that
    // their errors are told as such with no display too; until the window opens, the host's
    // services only read files.
    headless_host_select();
    rest.push_back(nullptr);
    console_err = err;
    if (int status = faults_told(err, "start-up", [&] { return startup_arguments((int)rest.size() - 1, rest.data()); })) {
        console_err = stderr;
        return status;
    }
    if (!host_options.headless && !window_host_start(&error)) {
        std::fprintf(err, "veldine: %s\n", error.c_str());
        console_err = stderr;
        return 1;
    }
    // A fault in a command is the command's own (app/fault.h); this is one outside them all.
    int status = faults_told(err, "the editor", [&] { return veldine_main((int)rest.size() - 1, rest.data()); });
    console_err = stderr;
    if (!host_options.headless) window_host_stop();
    return status;
}
