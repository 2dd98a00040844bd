// The path solvers a short load asks for, run at the next path display.
#pragma once

// After a short load the next path display runs the path solvers once:
// both for mode 1, none for mode 2. Returns 1 when it ran.
int run_short_load_solvers();
