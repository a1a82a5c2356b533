// Program entry.
#include <cstdio>

#include "app/program.h"

int main(int argc, char** argv) { return program_run(argc, argv, stderr); }
