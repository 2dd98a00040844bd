// The puzzle the engine tests share, with its solution, and its loader.
#pragma once
#include <cstring>

#include "engine/engine.h"

inline const char* const kPuzzle =
    "000000010400000000020000000000050604008000300001090000300400200050100000000807000";
inline const char* const kSolution =
    "793684512486512937125973846932751684578246391641398725319465278857129463264837159";

// The candidate grid of an 81-digit text: givens placed, their peers removed.
inline void load_givens(const char* text) {
  for (int i = 0; i < 81; i++) g_cell_digits[i] = (u8)(text[i] - '0');
  digits_to_grid();
  remove_peers_all();
}

// The puzzle of an 81-digit text on a cleared grid, with its first solution
// as the known one and the model built.
inline void load_with_solution(const char* givens) {
  std::memset(g_grid, 0, sizeof g_grid);
  load_givens(givens);
  g_solution_count = count_solutions(2);
  std::memcpy(g_solution, g_bt_solutions[0], sizeof g_solution);
  rebuild_model();
}
