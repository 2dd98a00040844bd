#include "engine/render/status_panel.h"

#include <cstdio>
#include <cstring>

#include "engine/core/marks.h"
#include "engine/core/stopwatch.h"
#include "engine/core/undo_ring.h"
#include "engine/host.h"
#include "engine/render/geometry.h"
#include "engine/render/shared_counters.h"

char g_status_labels[NSTATUS_SLOTS][STATUS_TEXT_SIZE];
char g_status_values[NSTATUS_SLOTS][STATUS_TEXT_SIZE];
int g_status_mode = -1;
std::atomic<i32> g_status_dirty{0};
char g_status_bar_texts[NSTATUS_BAR_TEXTS][STATUS_BAR_TEXT_SIZE];

int g_progress_total;
int g_progress_segment;
int g_progress_width;
int g_progress_done;
int g_progress_shown;

static const char* const STATUS_LABELS_OF[3][NSTATUS_SLOTS] = {
    {"Filter Mode", "Editing Mode", "Solutions", "Assigned", "Candidates", "Eliminations",
     "Assignments", "AURs found", "Cover Group", "Virtual Cand.", ""},
    {"Filter Mode", "Editing Mode", "Searchs", "Duplicate", "Reject", "Subpaths", "Paths",
     "Eliminations", "Assignments", "Candidates", ""},
    {"Filter Mode", "Editing Mode", "Loops", "Grid no.", "Candidates", "Assigned", "Difficulty",
     "", "", "", ""},
};

void set_status_labels(int mode) {
  // Only the three label sets exist; any other mode changes nothing.
  if (mode == g_status_mode || mode < 0 || mode > 2) return;
  g_status_mode = mode;
  for (int i = 0; i < NSTATUS_SLOTS; i++)
    std::snprintf(g_status_labels[i], STATUS_TEXT_SIZE, "%s", STATUS_LABELS_OF[mode][i]);
  g_status_dirty.fetch_or(STATUS_LABELS);
  gui_callback(104, 2);
}

static void put_int(int slot, int v) { std::snprintf(g_status_values[slot], STATUS_TEXT_SIZE, "%d", v); }
static void put_text(int slot, const char* s) {
  std::snprintf(g_status_values[slot], STATUS_TEXT_SIZE, "%s", s);
}

static const char* filter_name() {
  static const char* const NAMES[4] = {"Cell", "Hatch", "Hide", "Truth"};
  u32 f = g_digit_filter;
  return (f & 4) ? "None" : NAMES[f & 3];
}

static const char* entry_mode_name() {
  u32 lo = g_logic_opts;
  if (!(lo & 0x8000)) return (lo & 0x4000000) ? "Cand." : "Cover";
  return (lo & 0x20000000) ? "Auto" : "Truths";
}

static void put_ur_result(int slot) {
  if (g_ur_count <= 0) {
    put_text(slot, "--");
    return;
  }
  char text[STATUS_TEXT_SIZE] = "";
  switch (g_ur_result & 0xFF) {
    case 1: std::snprintf(text, sizeof text, "%d URs", g_ur_count); break;
    case 2: std::snprintf(text, sizeof text, "MUG"); break;
    case 3: std::snprintf(text, sizeof text, "pMUG"); break;
    case 4: std::snprintf(text, sizeof text, "BUG-Lt"); break;
    case 5: std::snprintf(text, sizeof text, "BUG"); break;
    default: break;
  }
  if (g_ur_result & 0x100) std::strncat(text, "-0", sizeof text - std::strlen(text) - 1);
  put_text(slot, text);
}

static void put_cover_group(int slot) {
  if (!(g_logic_opts & 0x8000000)) {
    put_text(slot, "--");
  } else if (g_cover_group_count == 0) {
    put_text(slot, "None");
  } else if (g_cover_group_cur == g_cover_group_count) {
    put_text(slot, "All");
  } else {
    std::snprintf(g_status_values[slot], STATUS_TEXT_SIZE, "%d/%d", g_cover_group_cur + 1,
                  g_cover_group_count);
  }
}

void set_status_values(int mode) {
  put_text(0, filter_name());
  put_text(1, mode == 0 ? entry_mode_name() : "--");
  if (mode == 0) {
    put_int(2, g_solution_count);
    put_int(3, g_placed_count);
    put_int(4, g_bit_count);
    put_int(5, g_kill);
    put_int(6, g_assign_count);
    put_ur_result(7);
    put_cover_group(8);
    put_int(9, g_vset_min_true);
    put_text(10, "");
  } else if (mode == 1) {
    for (int slot = 2; slot <= 5; slot++) put_int(slot, 0);
    put_int(6, g_path_count);
    put_int(7, g_kill);
    put_int(8, g_assign_count);
    put_int(9, g_bit_count);
    put_text(10, "");
  } else if (mode == 2) {
    put_int(2, g_gen_iterations);
    put_int(3, g_gen_improvements);
    put_int(4, g_report_cands);
    put_int(5, g_nasa);
    std::snprintf(g_status_values[6], STATUS_TEXT_SIZE, "%4.2f", g_best_rating);
    put_int(7, 0);
    format_ticks(g_status_values[8], g_solve_ticks);
    put_int(9, 0);
    put_text(10, "");
  }
  g_status_dirty.fetch_or(STATUS_VALUES);
}

void format_ticks(char* out, double ticks) {
  double t = (double)g_ticks_per_ms;
  if (ticks < 200)
    std::snprintf(out, FORMAT_TICKS_SIZE, "%d", (int)ticks);
  else if (ticks > 199999999)
    std::snprintf(out, FORMAT_TICKS_SIZE, "%6.3fs", ticks * 0.001 / t);
  else if (ticks > 1999999)
    std::snprintf(out, FORMAT_TICKS_SIZE, "%6.3fm", ticks / t);
  else
    std::snprintf(out, FORMAT_TICKS_SIZE, "%6.3fu", ticks * 1000 / t);
}

void path_count_caption() {
  const char* fmt = (g_layout_opts & 0x800) ? "%d" : "Paths %d";
  std::snprintf(g_status_bar_texts[0], STATUS_BAR_TEXT_SIZE, fmt, g_path_count);
}

void no_paths_caption() {
  std::snprintf(g_status_bar_texts[0], STATUS_BAR_TEXT_SIZE, "No paths");
  for (int i = 1; i < NSTATUS_BAR_TEXTS; i++) g_status_bar_texts[i][0] = 0;
}

void reset_path_display() {
  undo_clear(1);
  step_set_top(0);
  g_shs_list_mark = -1;
  clear_check_marks();
  g_cursor_mode = 0;
  update_board_cursor(0);
}

int progress_begin(int total, int segments) {
  // No segments, no bar: the segment width would divide by zero.
  if (segments <= 0) {
    g_progress_shown = 0;
    return 0;
  }
  g_progress_total = total;
  g_progress_segment = g_board_px / segments;
  g_progress_width = g_progress_segment * segments + 1;
  g_progress_done = 0;
  g_progress_shown = 1;
  return g_progress_width;
}

void progress_set(int n) { g_progress_done = n + 1; }

void progress_end() { g_progress_shown = 0; }
