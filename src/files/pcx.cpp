#include "files/pcx.h"

void pcx_load(const char*, int16_t, int16_t) {}
