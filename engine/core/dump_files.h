// The dump files "xdump.txt" and "solver.txt" in the working directory: each is
// created anew by the first write of a run and then appended to.
#pragma once
#include "engine/core/types.h"

// Descriptor of "xdump.txt": 0 not yet opened in this run, -1 creation failed.
extern i32 g_dump_fd;
extern i32 g_solver_dump_fd;

// Appends text (and "\n" when newline is non-zero); the result of the last write.
int dump_text(const char* text, int newline);
// Appends text and "\n" to "solver.txt"; NULL closes it for a fresh start.
int dump_solver_text(const char* text);
