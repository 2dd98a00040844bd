#include "engine/core/undo_ring.h"

#include <algorithm>
#include <cstring>

#include "engine/core/log.h"
#include "engine/core/marks.h"
#include "engine/core/path_names.h"
#include "engine/core/path_store.h"
#include "engine/host.h"

u8 g_grid_slots[GRID_SLOTS][NCANDS];

u8 g_undo_grids[UNDO_SLOTS][NCANDS];
u8 g_undo_checks[UNDO_SLOTS][NCELLS];
u8 g_undo_solutions[UNDO_SLOTS][NCELLS];
u8 g_undo_colours[UNDO_SLOTS][NCELLS];
u32 g_undo_flags[UNDO_SLOTS];
u8 g_undo_setbits[UNDO_SLOTS][84];
i16 g_undo_chain_counts[UNDO_SLOTS];
i16 g_undo_chains[UNDO_SLOTS][UNDO_CHAIN_MAX];
i32 g_undo_first;
i32 g_undo_cur;
i32 g_undo_last;
i32 g_undo_before[3];
std::atomic<i32> g_undo_depth{0};
std::atomic<i32> g_undo_span{0};
std::atomic<i32> g_undo_depth_saved{0};

u8 g_step_grids[UNDO_SLOTS][NCANDS];
StepPanel g_step_panels[UNDO_SLOTS];
u8 g_step_setbits[UNDO_SLOTS][84];
i16 g_step_chain_counts[UNDO_SLOTS];
i16 g_step_chains[UNDO_SLOTS][UNDO_CHAIN_MAX];
u32 g_step_flags[UNDO_SLOTS];
StepPanel g_step_panel;
i32 g_step_cur;
i32 g_step_top;
i32 g_step_shown;
std::atomic<i32> g_shs_list_mark{-1};
i32 g_step_total;

// The scratch pair step_copy_setbits fills; nothing else reads it.
static u8 s_scratch_setbits[84];

static int wrap(int i) { return i & (UNDO_SLOTS - 1); }
static bool cur_path_slot_ok() { return g_cur_path >= 0 && g_cur_path < MAX_PATHa; }
static u8* path_pair(int n) { return &g_path_setbits[n * SETBITS_PAIR]; }
static bool step_index_ok(int s) { return s >= 0 && s < UNDO_SLOTS; }
static int clamp_step(int n) { return n < 0 ? 0 : n > UNDO_SLOTS ? UNDO_SLOTS : n; }

static int clamp_chain(int n) {
  if (n < 0) return 0;
  return n > UNDO_CHAIN_MAX ? UNDO_CHAIN_MAX : n;
}

static void publish_undo_counts() {
  g_undo_depth = wrap(g_undo_cur - g_undo_first);
  g_undo_span = wrap(g_undo_last - g_undo_first);
}

void grid_slot_save(int n) {
  if (n < 0 || n >= GRID_SLOTS) return;
  std::memcpy(g_grid_slots[n], g_grid, NCANDS);
}

void grid_slot_load(int n) {
  if (n < 0 || n >= GRID_SLOTS) return;
  std::memcpy(g_grid, g_grid_slots[n], NCANDS);
}

int undo_same() {
  int s = g_undo_cur == g_undo_first ? g_undo_cur : wrap(g_undo_cur - 1);
  // Check marks (0x04, 0x08) and the temporary flag (0x40) do not count.
  for (int k = 0; k < NCANDS; k++) {
    if ((g_undo_grids[s][k] ^ g_grid[k]) & 0xb3) return 0;
  }
  static const u8 empty[84] = {};
  const u8* cur = cur_path_slot_ok() ? path_pair(g_cur_path) : empty;
  return std::memcmp(g_undo_setbits[s], cur, 84) == 0 ? 1 : 0;
}

void undo_push(int buttons, int advance) {
  if (advance && g_undo_cur != g_undo_first && undo_same()) return;
  g_undo_before[0] = g_undo_last;
  g_undo_before[1] = g_undo_first;
  g_undo_before[2] = g_undo_cur;
  int c = g_undo_cur;
  std::memcpy(g_undo_grids[c], g_grid, NCANDS);
  std::memcpy(g_undo_checks[c], g_check_marks, NCELLS);
  std::memcpy(g_undo_solutions[c], g_solution, NCELLS);
  std::memcpy(g_undo_colours[c], g_cell_colours, NCELLS);
  if (cur_path_slot_ok()) {
    const PathRecord& p = g_paths[g_cur_path];
    g_undo_flags[c] = p.flags;
    std::memcpy(g_undo_setbits[c], path_pair(g_cur_path), 84);
    int n = clamp_chain(p.chain_count);
    g_undo_chain_counts[c] = (i16)n;
    std::memcpy(g_undo_chains[c], p.truth_chain, (size_t)n * sizeof(i16));
  }
  if (advance) {
    g_undo_cur = wrap(c + 1);
    if (g_undo_cur == g_undo_first) g_undo_first = wrap(g_undo_first + 1);
    g_undo_last = g_undo_cur;
  }
  if (buttons) {
    enable_redo(0);
    enable_undo(1);
  }
  publish_undo_counts();
}

void undo_restore(int buttons, int back) {
  if (g_undo_cur == g_undo_first) return;
  if (back) g_undo_cur = wrap(g_undo_cur - 1);
  int c = g_undo_cur;
  std::memcpy(g_solution, g_undo_solutions[c], NCELLS);
  std::memcpy(g_cell_colours, g_undo_colours[c], NCELLS);
  std::memcpy(g_check_marks, g_undo_checks[c], NCELLS);
  std::memcpy(g_grid, g_undo_grids[c], NCANDS);
  if (cur_path_slot_ok()) {
    PathRecord& p = g_paths[g_cur_path];
    p.flags = g_undo_flags[c];
    int n = clamp_chain(g_undo_chain_counts[c]);
    p.chain_count = (i16)n;
    std::memcpy(p.truth_chain, g_undo_chains[c], (size_t)n * sizeof(i16));
    std::memcpy(path_pair(g_cur_path), g_undo_setbits[c], 84);
    grid_to_path_mask(g_cur_path);
  }
  if (buttons) {
    // Redo only where a newer state was written.
    enable_redo(g_undo_cur != g_undo_last ? 1 : 0);
    if (g_undo_cur == g_undo_first) enable_undo(0);
  }
  publish_undo_counts();
}

void undo() {
  if (g_undo_cur == g_undo_first) return;
  if (g_undo_cur == g_undo_last) {
    // Saved in place: the newest state, which redo returns to.
    undo_push(1, 0);
  }
  undo_restore(1, 1);
}

void redo() {
  if (g_undo_cur == g_undo_last) return;
  g_undo_cur = wrap(g_undo_cur + 1);
  undo_restore(1, 0);
  if (g_undo_cur == g_undo_last) enable_redo(0);
  enable_undo(1);
}

void undo_clear(int buttons) {
  g_undo_first = g_undo_cur = g_undo_last = 0;
  g_undo_depth = g_undo_span = g_undo_depth_saved = 0;
  if (buttons) {
    enable_undo(0);
    enable_redo(0);
  }
}

void undo_reload() {
  g_undo_last = g_undo_before[0];
  g_undo_first = g_undo_before[1];
  g_undo_cur = g_undo_before[2];
  enable_redo(g_undo_cur != g_undo_last ? 1 : 0);
  enable_undo(g_undo_cur != g_undo_first ? 1 : 0);
  publish_undo_counts();
}

void step_save(int advance) {
  int a = g_step_cur;
  // No slot past the last step: the save is dropped, slot 255 keeps its step.
  if (!step_index_ok(a)) {
    log_fmt(LOG_ERROR, "step_save: step %d past the last slot\n", a);
    return;
  }
  std::memcpy(g_step_grids[a], g_grid, NCANDS);
  g_step_panels[a] = g_step_panel;
  if (cur_path_slot_ok()) {
    const PathRecord& p = g_paths[g_cur_path];
    std::memcpy(g_step_setbits[a], path_pair(g_cur_path), 84);
    int n = clamp_chain(p.chain_count);
    g_step_chain_counts[a] = (i16)n;
    std::memcpy(g_step_chains[a], p.truth_chain, (size_t)n * sizeof(i16));
    g_step_flags[a] = p.flags;
  }
  if (advance) {
    g_step_cur = g_step_top = g_step_shown = g_step_total = a + 1;
  } else {
    g_step_shown = a;
    g_step_total = g_step_top;
  }
}

void step_save_if_enabled(int advance) {
  if (g_solver_open) step_save(advance);
}

// Makes path 0 the only path and gives it step s's chain and flags. Path 0
// gets its own pair again and becomes the current pair and mask, so edits
// after a step load reach the path that is shown.
static void single_path_from_step(int s) {
  g_path_count = 1;
  g_cur_path = 0;
  PathRecord& p = g_paths[0];
  p.base_bits = 0;
  p.cover_bits = SETBITS_BYTES;
  g_setbits_next = SETBITS_PAIR;
  g_base_bits = path_pair(0);
  g_cover_bits = path_pair(0) + SETBITS_BYTES;
  g_cur_mask = p.cand_mask;
  int n = clamp_chain(g_step_chain_counts[s]);
  // A singles or solution step counts as one truth or none, but has no chain
  // of its own: the one it saved is what the record held before.
  if (g_step_panels[s].kind & (STEP_KIND_SINGLES | STEP_KIND_SOLUTION)) n = 0;
  p.chain_count = (i16)n;
  std::memcpy(p.truth_chain, g_step_chains[s], (size_t)n * sizeof(i16));
  p.flags = g_step_flags[s];
}

// A loaded step shows its own logic once it is evaluated, not the marks and
// counts of the step shown before.
static void forget_shown_logic() {
  std::memset(g_logic_marks, 0, sizeof g_logic_marks);
  clear_kill_marks();
  g_kill = 0;
  g_assign_count = 0;
}

// A loaded step is named by its own caption ("path[n] <name>. ") until its
// logic is evaluated again, not by the step shown before it; a step without
// a caption names nothing.
static void name_of_step(const StepPanel& sp) {
  g_logic_name[0] = 0;
  const size_t len = strnlen(sp.title, sizeof sp.title);
  const char* end = sp.title + len;
  const char* at = std::search(sp.title, end, "] ", "] " + 2);
  if (at == end) return;
  at += 2;
  size_t n = (size_t)(end - at);
  if (n >= 2 && at[n - 2] == '.' && at[n - 1] == ' ') n -= 2;
  if (n > LOGIC_NAME_SIZE - 1) n = LOGIC_NAME_SIZE - 1;
  std::memcpy(g_logic_name, at, n);
  g_logic_name[n] = 0;
}

void step_load(int back) {
  if (back) {
    if (g_step_cur == 0) return;
    g_step_cur--;
  }
  int s = g_step_cur;
  if (!step_index_ok(s)) return;
  forget_shown_logic();
  g_step_panel = g_step_panels[s];
  name_of_step(g_step_panel);
  std::memcpy(g_grid, g_step_grids[s], NCANDS);
  single_path_from_step(s);
  std::memcpy(path_pair(0), g_step_setbits[s], 84);
  grid_to_path_mask(0);
  g_step_shown = g_step_cur;
  g_step_total = g_step_top;
}

void step_goto(int n) {
  if (n < 0) return;
  if (n < g_step_total) {
    g_step_cur = n;
    step_load(0);
    return;
  }
  g_step_cur = g_step_total;
  forget_shown_logic();
  int t = g_step_total < UNDO_SLOTS ? g_step_total : UNDO_SLOTS - 1;
  std::memcpy(g_grid, g_step_grids[t], NCANDS);
  single_path_from_step(t);
  std::memset(path_pair(0), 0, 84);
  std::memset(&g_step_panel, 0, sizeof g_step_panel);
  name_of_step(g_step_panel);
  g_paths[0].base_count = 0;
  grid_to_path_mask(0);
  g_step_shown = g_step_cur;
  g_step_total = g_step_top;
  if (g_solver_open) shs_notify(SHS_REFRESH, SHS_UPDATE_LAST_STEP, 0);
}

void step_set_top(int n) {
  // The solver sets the top to the shown step before each save: a full
  // history must stay full, not step back onto slot 255.
  n = clamp_step(n);
  g_step_top = g_step_cur = g_step_total = g_step_shown = n;
}

void step_back() {
  if (!g_solver_open || g_step_cur <= 0) return;
  if (g_step_cur == g_step_top) step_save(0);
  step_load(1);
}

void step_forward() {
  if (!g_solver_open || g_step_cur == g_step_top) return;
  // A full history has no slot for the step after 255.
  if (!step_index_ok(g_step_cur + 1)) return;
  g_step_cur++;
  step_load(0);
}

int step_matches_path(int n) {
  if (n < 1 || n > 2 || !cur_path_slot_ok() || !step_index_ok(g_step_shown)) return 0;
  return std::memcmp(g_step_setbits[g_step_shown], path_pair(g_cur_path), (size_t)n * 42) == 0;
}

void step_copy_setbits() {
  if (step_index_ok(g_step_cur)) std::memcpy(s_scratch_setbits, g_step_setbits[g_step_cur], 84);
}
