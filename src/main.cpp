// Program entry.
#include <cstdio>

#include "app/program.h"
#include "platform/frame.h"

// SIGTERM, SIGHUP and SIGINT are caught before the window host starts, so SDL keeps its own
// handlers out and the program leaves through its normal path.
int main(int argc, char** argv) {
    frame_signals_catch();
    return program_run(argc, argv, stderr);
}
