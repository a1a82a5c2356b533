// Test support: run the editor in this process through the headless host, and look at what it
// left behind (the surface, the colour table and every module's state stay as the run ended).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct RunResult {
    int status;        // exit status the program would end with
    std::string out;   // what it printed on the console (the closing line, start-up messages)
    std::string err;   // what went to standard error (script errors, where the session was kept)
    long peak_kb = 0;  // run_binary: the child's peak resident memory (ru_maxrss), in KB
};

// Resets every state variable, then runs the editor with the given script text. `args` are the
// command-line arguments after the program name, host options included (e.g. "--headless-fail=vesa",
// "vesa"). "--headless" is implied. The current directory is restored afterwards.
RunResult run_editor(const std::string& script, const std::vector<std::string>& args = {});
// The same, started in directory `dir`.
RunResult run_editor_in(const std::string& dir, const std::string& script,
                        const std::vector<std::string>& args = {});

// Runs the real `veldine` binary as a child process (stdin from `input`), for what only a separate
// process shows (exit status, standard streams, the SDL host).
RunResult run_binary(const std::vector<std::string>& args, const std::string& input = "",
                     const std::string& dir = "");

// Runs /usr/bin/python3 with `args` (a script and its arguments): "" when it ended with status 0,
// else "exit N: " and what it printed.
std::string python_run(const std::string& args);
// Runs Tiled's program `tool` (tiled, tmxrasterizer) with `args` off any display, the same way.
std::string tiled_run(const std::string& tool, const std::string& args);

// A fresh empty directory under the system's temporary directory.
std::string make_temp_dir();
void write_file(const std::string& path, const std::string& bytes);
std::string read_file(const std::string& path);
// The names in directory `dir` but "." and "..", sorted.
std::vector<std::string> names_in(const std::string& dir);

// Screen pixel (x, y) of the surface as the run left it.
uint8_t pixel(int x, int y);
// Page pixel (px, py): screen pixel (page_x + px, page_y + py).
uint8_t page_pixel(int px, int py);
// Whether icon n is shown whole with its top-left pixel at screen (x, y).
bool icon_at(int x, int y, int n);
// Puts every module's state back to its start value and clears the surface and colour table,
// for unit tests that draw into the surface directly.
void reset_all();
