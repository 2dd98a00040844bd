// Saved board states: the undo ring, the step history of a stepped solve, and
// ten numbered grid slots.
// Engine-thread code holds the engine lock already; the GUI calls the gui_
// entry points, which take it with a try-lock and return ENGINE_BUSY
// (engine_lock.h), changing nothing, when the engine is busy.
#pragma once
#include <atomic>

#include "engine/core/grid.h"
#include "engine/core/types.h"

enum : int {
  UNDO_SLOTS = 256,
  GRID_SLOTS = 10,
  // Longest truth chain a saved state keeps.
  UNDO_CHAIN_MAX = 80,
  STEP_PANEL_BYTES = 2136,
};

// Bits of StepPanel::kind.
enum : i16 {
  STEP_KIND_SINGLES = 0x1,
  STEP_KIND_SOLUTION = 0x2,
  // The solve ended here without the solution: its steps rate nothing.
  STEP_KIND_UNFINISHED = 0x4,
};

// The panel record of one solver step: its counts and texts.
struct StepPanel {
  i32 perm_count;
  i16 kind;
  i16 path_count;
  i16 path;
  i16 step;
  i16 state;
  i16 covers;
  i16 truths;
  i16 live;
  i16 placed;
  u8 stage;
  char text[1600];
  char title[200];
  char description[300];
  u8 spare[12];
};
static_assert(sizeof(StepPanel) == STEP_PANEL_BYTES, "StepPanel is 2136 bytes");

extern u8 g_grid_slots[GRID_SLOTS][NCANDS];

extern u8 g_undo_grids[UNDO_SLOTS][NCANDS];
extern u8 g_undo_checks[UNDO_SLOTS][NCELLS];
extern u8 g_undo_solutions[UNDO_SLOTS][NCELLS];
extern u8 g_undo_colours[UNDO_SLOTS][NCELLS];
extern u32 g_undo_flags[UNDO_SLOTS];
extern u8 g_undo_setbits[UNDO_SLOTS][84];
extern i16 g_undo_chain_counts[UNDO_SLOTS];
extern i16 g_undo_chains[UNDO_SLOTS][UNDO_CHAIN_MAX];
extern i32 g_undo_first;
extern i32 g_undo_cur;
extern i32 g_undo_last;
extern i32 g_undo_before[3];
// The GUI reads the counts for its unsaved-changes test and the solver
// window, and writes the saved depth when it saves a puzzle.
extern std::atomic<i32> g_undo_depth;
extern std::atomic<i32> g_undo_span;
extern std::atomic<i32> g_undo_depth_saved;

extern u8 g_step_grids[UNDO_SLOTS][NCANDS];
extern StepPanel g_step_panels[UNDO_SLOTS];
extern u8 g_step_setbits[UNDO_SLOTS][84];
extern i16 g_step_chain_counts[UNDO_SLOTS];
extern i16 g_step_chains[UNDO_SLOTS][UNDO_CHAIN_MAX];
extern u32 g_step_flags[UNDO_SLOTS];
extern StepPanel g_step_panel;
// Step numbers run 0..UNDO_SLOTS; UNDO_SLOTS means the history is full and
// a save there is dropped.
extern i32 g_step_cur;
extern i32 g_step_top;
extern i32 g_step_shown;
// The step last marked in the step list (-1: none). Both threads write it.
extern std::atomic<i32> g_shs_list_mark;
// The desktop's name for it: the step last picked in the step list.
inline std::atomic<i32>& g_list_selected_step = g_shs_list_mark;
extern i32 g_step_total;

void grid_slot_save(int n);
void grid_slot_load(int n);

void undo_push(int buttons, int advance);
void undo_restore(int buttons, int back);
void undo();
void redo();
void undo_clear(int buttons);
void undo_reload();
int undo_same();

void step_save(int advance);
void step_save_if_enabled(int advance);
void step_load(int back);
void step_goto(int n);
void step_set_top(int n);
void step_back();
void step_forward();
int step_matches_path(int n);
void step_copy_setbits();

// GUI-thread entry points: ENGINE_BUSY while the engine holds its lock, else
// 0 (gui_step_matches_path: its result).
int gui_grid_slot_save(int n);
int gui_grid_slot_load(int n);
int gui_undo_push(int buttons, int advance);
int gui_undo_restore(int buttons, int back);
int gui_undo();
int gui_redo();
int gui_step_goto(int n);
int gui_step_back();
int gui_step_forward();
int gui_step_matches_path(int n);
int gui_step_copy_setbits();
