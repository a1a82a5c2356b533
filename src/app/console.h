// The program's console: its output (start-up messages and the closing line), and its lines on
// standard error (where the session is kept, a fault, why a write failed: console_err, kept with
// the system services below so that the tools reach it too); tests point them at memory.
// console_out is defined with start-up (app/startup.cpp).
#pragma once
#include <cstdio>

#include "platform/services.h"

extern FILE* console_out;
