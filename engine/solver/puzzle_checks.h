// Checks of the candidate grid: peer removal, the basic validity check with
// singles, solution counts through the backtracking solver, and minimality.
#pragma once
#include <atomic>

#include "engine/core/grid.h"
#include "engine/core/types.h"

// Outcome of the last basic check (the command loop reads it in every pass),
// and its code: a change of either makes the view repaint.
enum : u32 { CHECK_SOLVED = 0x10000000, CHECK_INVALID = 0x20000000, CHECK_IDLE = 0x40000000 };
enum : i32 { CODE_EMPTY_SET = 256, CODE_TWO_DIGITS = 512, CODE_SOLVED = 2048 };

extern u32 g_check_result;
extern i32 g_check_code;
// Set by each puzzle load, cleared when a path is shown; the check of a
// loaded puzzle keeps its logic.
extern i32 g_logic_restored;
extern i32 g_nasa;
extern i32 g_report_cands;
extern char g_clue_digits[81];
extern i32 g_clue_stamp[81];
extern i32 g_clue_stamp_counter;
extern u8 g_accept_saved_grid[729];
extern i16 g_placed_list[81];
extern i32 g_placed_list_count;
extern i16 g_live_list[729];
extern i32 g_live_list_count;
// Solutions stored as paths by the last saving backtrack count; read
// from other threads while the engine runs.
extern std::atomic<i32> g_saved_solutions;

// Removes the live candidates that the placed candidate rules out; returns
// how many.
int remove_peers_of(int cand);
int remove_peers_all();
// Validity check, peer removal and, for the families of bit f (0 row-digit,
// 1 column-digit, 2 cell, 3 box-digit), placing a set's last candidate.
int basic_check(u32 families);
// Mode 1 places cand and removes its peers; mode 2 makes them live again.
void place_digit(int cand, int mode);
// Loads a candidate grid into the backtracking solver; BT_FAIL (and an empty
// solver grid) when a cell holds two placed digits.
int grid_to_backtrack(const u8* grid);
// Counts the solutions of g_grid up to limit; several are listed in
// g_bt_solutions.
int count_solutions(int limit);
// The count alone: a unique grid's solution is stored, several are not
// listed.
int count_solutions_only(int limit);
// The count of g_clue_digits up to 2, with or without the listing.
int count_solutions_clues();
int count_clues_only();
// Lists the clues and live candidates; 1 when fewer than min of either.
int list_clues(int min);
// Removes clues in random order while the puzzle stays unique.
int make_minimal();
// Accepts the grid as a new puzzle (kind 1 New, 2 Paste Grid, 3 Paste
// Puzzle, 9 Edit Grid, else Eval): counts its solutions, reports them and
// whether it is minimal, and leaves the grid as it was. Returns 0.
int accept_grid(int kind);
// The report line of a counted puzzle, with the minimality test.
void report_puzzle(const char* what, int solutions, int limit);
// Counts the solutions of g_grid up to limit (at most 99); with save, path
// i (from 1) is added for solution i, with no sets.
void backtrack_solutions(int limit, int save);
// Reloads the stored givens; 1 when they make a unique puzzle, else 0 with
// the previous state back from the undo ring.
int load_original_puzzle();
// Mode 'P': the grid keeps the shown path's candidates and the live members
// of its truths; 'O' also the live candidates the logic eliminates.
void grid_from_path_sets(int mode);
// Generator trials: the grid and solution into the ring and back.
void undo_push_light();
void undo_pop_light();
// Repaints and hands over the board between generator trials.
void refresh_display();
