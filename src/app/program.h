// The program from its command line to its exit status: the host options taken out, the input
// script read and loaded, the host picked, the editor run and the host closed. main calls it; the
// end-to-end tests call it too, with the script's text in hand.
#pragma once
#include <cstdio>
#include <string>

// A script given as text, instead of the file of --script or the standard input.
struct ScriptText {
    std::string text;
    std::string name;   // for its error messages
};

// Runs the program with argv (the program name first). Its own messages (bad options, an unreadable
// or malformed script, no display) go to `err`; the editor's console output goes to console_out.
int program_run(int argc, char** argv, FILE* err, const ScriptText* script = nullptr);
