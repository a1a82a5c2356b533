// Code that asks which console it has by name, which the console check must name: the test of
// the check, never built.
#include <cstring>

int tiles_for(int target, const char* option) {
    if (std::strcmp(option, "snes") == 0) return 1024;
    return target == CONSOLE_MD ? 2048 : 1024;
}
