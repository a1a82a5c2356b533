// The program's console: its output (start-up messages and the closing line), and its lines on
// standard error (where the session is kept, a fault); tests point them at memory. Defined with
// start-up (app/startup.cpp).
#pragma once
#include <cstdio>

extern FILE* console_out;
extern FILE* console_err;
