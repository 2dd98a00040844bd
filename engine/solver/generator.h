// Puzzle generator: from a random complete grid, random clue moves that keep
// the puzzle unique, rated near the target clue count, until a puzzle reaches
// the target rating or the user stops the run. Engine thread only.
#pragma once
#include "engine/core/types.h"

enum : int {
  // g_gen_mode values.
  GEN_MODE_FREE = 0,
  GEN_MODE_SYMMETRIC = 1,
  GEN_MODE_TEMPLATE = 9,
  // Clue counts the moves steer toward.
  GEN_FREE_CLUES = 22,
  GEN_SYMMETRIC_CLUES = 26,
  // Puzzles with more clues are given rating 0 without a search.
  GEN_MAX_RATED_CLUES = 50,
  // Symmetric pair moves only up to this many clues.
  GEN_MAX_PAIR_MOVE_CLUES = 43,
  GEN_CENTRE_CELL = 40,
};

extern i32 g_gen_mode;
extern i16 g_sym_partner[81];
extern u8 g_template_cells[81];
extern double g_best_rating;
extern double g_last_rating;
extern char g_best_clues[81];
// Shown in the status panel while a run goes on.
extern i32 g_gen_iterations;
extern i32 g_gen_improvements;
// Ratings made by the run and the ticks they took (benchmarks read them).
extern i32 g_gen_ratings;
extern u64 g_gen_rating_ticks;
// The target clue count of the running (or last) run.
extern i32 g_gen_target_clues;
// Called at the end of every iteration, before the stop test (tests and
// benchmarks stop a run at a fixed iteration with it); null in the program.
extern void (*g_gen_iteration_hook)();

// The whole run; 1 when it made a puzzle, 0 when it was stopped before it
// kept one (the grid is then the one loaded before).
int generate_puzzle();
