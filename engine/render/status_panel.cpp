/*
 * Fills the label, value and status-bar text buffers and keeps the state of a segmented progress
 * bar. One mode number picks both a label set and the counters shown beside it, matched by slot.
 * The label, value and path_caption writers flag their texts in g_status_dirty after writing them,
 * and a label change also calls gui_callback. The progress bar needs progress_begin first, because
 * drawing relies on the segment width set there.
 */
#include "engine/render/status_panel.h"

#include <cstdio>
#include <cstring>

#include "engine/core/marks.h"
#include "engine/core/path_store.h"
#include "engine/core/set_names.h"
#include "engine/core/stopwatch.h"
#include "engine/core/undo_ring.h"
#include "engine/core/ur_records.h"
#include "engine/host.h"
#include "engine/render/camera.h"
#include "engine/render/geometry.h"
#include "engine/render/raster.h"
#include "engine/search/cand_bits.h"
#include "engine/search/cover_groups.h"
#include "engine/search/exact_cover.h"
#include "engine/search/perms.h"
#include "engine/search/unique_rects.h"
#include "engine/solver/classifier.h"
#include "engine/solver/generator.h"
#include "engine/solver/puzzle_checks.h"
#include "engine/solver/step_solver.h"

char g_status_labels[NSTATUS_SLOTS][STATUS_TEXT_SIZE];
char g_status_values[NSTATUS_SLOTS][STATUS_TEXT_SIZE];
// Starts at -1, which is no mode, so the first valid set_status_labels call is not taken for a
// repeat.
int g_status_mode = -1;
i32 g_status_hold = 0;
std::atomic<i32> g_status_dirty{0};
char g_status_bar_texts[NSTATUS_BAR_TEXTS][STATUS_BAR_TEXT_SIZE];
char g_chain_text[CHAIN_TEXT_SIZE];

int g_progress_total;
int g_progress_segment;
int g_progress_width;
int g_progress_done;
int g_progress_shown;

// Slot order is shared with set_status_values, which writes each value under its label's index, so
// an entry moved here must move there too.
static const char* const STATUS_LABELS_OF[NSTATUS_MODES][NSTATUS_SLOTS] = {
    {"Filter Mode", "Editing Mode", "Solutions", "Assigned", "Candidates", "Eliminations",
     "Assignments", "AURs found", "Cover Group", "Virtual Cand.", ""},
    {"Filter Mode", "Editing Mode", "Searchs", "Duplicate", "Reject", "Subpaths", "Paths",
     "Eliminations", "Assignments", "Candidates", ""},
    {"Filter Mode", "Editing Mode", "Loops", "Grid no.", "Candidates", "Assigned", "Difficulty",
     "", "", "", ""},
};

const char* status_label_text(int mode, int slot) {
  if (mode < 0 || mode >= NSTATUS_MODES || slot < 0 || slot >= NSTATUS_SLOTS) return "";
  return STATUS_LABELS_OF[mode][slot];
}

void set_status_labels(int mode) {
  // Only the three label sets exist; any other mode changes nothing.
  if (mode == g_status_mode || mode < 0 || mode >= NSTATUS_MODES) return;
  g_status_mode = mode;
  for (int i = 0; i < NSTATUS_SLOTS; i++)
    std::snprintf(g_status_labels[i], STATUS_TEXT_SIZE, "%s", STATUS_LABELS_OF[mode][i]);
  // Or-ing keeps other pending bits, and the flag is set after the texts and before the callback
  // so the GUI finds both ready.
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
  // The low byte picks the name and bit 0x100 adds the suffix, so 0x102 gives "MUG-0".
  if (g_ur_result & 0x100) std::strncat(text, "-0", sizeof text - std::strlen(text) - 1);
  put_text(slot, text);
}

// The current group counts from zero, and a value equal to the count stands for all groups: of 5
// groups, 2 shows "3/5" and 5 shows "All".
static void put_cover_group(int slot) {
  if (!(g_logic_opts & LOGIC_COVER_GROUPS)) {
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

// Slots 0 and 1 are filled for any mode; a mode outside 0 to 2 leaves the other slots' old texts.
// It flags the values but does not call the GUI.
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
    // No rating is shown before the run has kept a puzzle.
    if (g_best_rating < 0)
      put_text(6, "");
    else
      std::snprintf(g_status_values[6], STATUS_TEXT_SIZE, "%4.2f", g_best_rating);
    put_int(7, 0);
    format_ticks(g_status_values[8], g_solve_ticks);
    put_int(9, 0);
    put_text(10, "");
  }
  g_status_dirty.fetch_or(STATUS_VALUES);
}

// Below 200 the raw tick count is shown. Above that the unit follows the tick count, not the time:
// s for seconds, m for milliseconds, u for microseconds. With 2000000 ticks per ms, 3000000 ticks
// give " 1.500m". The out buffer must hold FORMAT_TICKS_SIZE bytes.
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
  const char* fmt = (g_layout_opts & LAYOUT_LARGE) ? "%d" : "Paths %d";
  std::snprintf(g_status_bar_texts[0], STATUS_BAR_TEXT_SIZE, fmt, g_path_count);
}

// Appends to a status-bar text, cutting at its size.
static void bar_append(char* out, const char* text) {
  size_t n = std::strlen(out);
  size_t m = std::strlen(text);
  // Keeps the last byte for the terminator: 240 characters plus 20 more copies only 9 and ends at
  // index 249. The text must already be terminated within its size.
  if (n + m >= STATUS_BAR_TEXT_SIZE) m = STATUS_BAR_TEXT_SIZE - 1 - n;
  std::memcpy(out + n, text, m);
  out[n + m] = 0;
}

// Appends the braced group of a set list, or nothing when it does not fit.
static void bar_append_group(char* out, const i16* sets, int n, int flags) {
  char group[STATUS_BAR_TEXT_SIZE * 4];
  if (n <= 0) return;
  if (write_set_group(sets, n, group, (int)sizeof group, flags) < 0) return;
  bar_append(out, group);
}

void path_caption(int path, const i16* links, int link_count) {
  if (path < 0 || path >= g_path_count || path >= MAX_PATHa) return;
  const PathRecord& p = g_paths[path];
  bool large = (g_layout_opts & LAYOUT_LARGE) != 0;
  std::snprintf(g_status_bar_texts[0], STATUS_BAR_TEXT_SIZE, large ? "%d/%d" : "Path %d/%d",
                path + 1, g_path_count);
  char rank_ch = '?';
  // The rank becomes one character counted up from '0', so 9 gives '9' and 17 gives 'A'; the limit
  // of 80 keeps it within ASCII.
  if ((p.flags & PATH_RANK_KNOWN) && p.rank >= 0 && p.rank < 80)
    rank_ch = (char)('0' + p.rank);
  char rank_text[16];
  std::snprintf(rank_text, sizeof rank_text, "rank %c%s", rank_ch,
                (p.flags & PATH_ILLEGAL) ? "!" : "");
  int perms = p.perm_count;
  // From a million on the count is cut to thousands: 2500000 shows as "2500K".
  bool kilo = perms >= 1000000;
  std::snprintf(g_status_bar_texts[1], STATUS_BAR_TEXT_SIZE, "%s p%d/%d%c", rank_text,
                g_shown_perm + 1, kilo ? perms / 1000 : perms, kilo ? 'K' : ' ');
  char* t = g_status_bar_texts[2];
  t[0] = 0;
  int nt = p.base_count;
  if (nt > MAX_PATH_SETS) nt = MAX_PATH_SETS;
  // Tested after the clamp, so a slice that would run outside g_base_lists is never read and the
  // caption falls back to "T0 = ".
  if (p.base_list < 0 || p.base_list + nt > BASE_LISTS_SIZE) nt = 0;
  char part[32];
  if (nt <= 0) {
    bar_append(t, "T0 = ");
  } else if ((p.flags & PATH_CHAIN) && nt < 7) {
    // A chain shows its own length, held to 0 to 80, instead of the base count, and its truths are
    // joined by dashes in chain order.
    int nc = p.chain_count > 80 ? 80 : (p.chain_count < 0 ? 0 : p.chain_count);
    std::snprintf(part, sizeof part, "T%d = ", nc);
    bar_append(t, part);
    for (int i = 0; i < nc; i++) {
      if (i) bar_append(t, "-");
      bar_append(t, truth_name(p.truth_chain[i] & 0x1ff));
    }
    bar_append(t, " ");
  } else {
    std::snprintf(part, sizeof part, "T%d = ", nt);
    bar_append(t, part);
    bar_append_group(t, g_base_lists + p.base_list, nt, 0);
  }
  if (link_count < 0 || !links) link_count = 0;
  // The number is the full link count, even when the group after it is cut to MAX_PATH_SETS.
  std::snprintf(part, sizeof part, "  L%d = ", link_count);
  bar_append(t, part);
  bar_append_group(t, links, link_count > MAX_PATH_SETS ? MAX_PATH_SETS : link_count, GROUP_LOWER);
  g_status_dirty.fetch_or(STATUS_BAR);
  // With a chain text present in this key mode only the frame label is skipped; the bar texts are
  // already written and flagged.
  if (g_engine_keys == 1 && g_chain_text[0]) return;
  char label[PATH_NAME_SIZE + 16];
  std::snprintf(label, sizeof label, "[%08X]%s", (u32)p.key, g_logic_name);
  // The current draw target is saved here and put back after the label, so the caller's later
  // drawing does not land in the frame.
  u8* buf = g_draw_buf;
  int w = g_draw_width, h = g_draw_height;
  set_draw_target(g_frame_rgb, FRAME_WIDTH);
  draw_text(g_caption_x, g_caption_y, label, 0x707050, COLOUR_TRANSPARENT, 2);
  set_draw_target(buf, w, h);
}

void no_paths_caption() {
  std::snprintf(g_status_bar_texts[0], STATUS_BAR_TEXT_SIZE, "No paths");
  for (int i = 1; i < NSTATUS_BAR_TEXTS; i++) g_status_bar_texts[i][0] = 0;
}

void reset_path_display() {
  undo_clear(1);
  step_set_top(0);
  // Also clears the selected step, since g_list_selected_step is a reference to this word.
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
  // Whole pixels only: a 500 pixel board with 30 segments gives 16 each and a width of 481. More
  // segments than pixels gives 0, and then nothing is drawn.
  g_progress_segment = g_board_px / segments;
  g_progress_width = g_progress_segment * segments + 1;
  g_progress_done = 0;
  g_progress_shown = 1;
  return g_progress_width;
}

// Takes the zero-based index of the finished segment, so 0 lights one.
void progress_set(int n) { g_progress_done = n + 1; }

void progress_end() { g_progress_shown = 0; }

void draw_progress_segments() {
  if (!g_progress_shown || g_progress_segment <= 0) return;
  int x = g_board_x, y = g_board_y + g_board_px + 6;
  int done = g_progress_done;
  // Recovers the segment count from the width, (481 - 1) / 16 = 30, to keep a larger done count
  // inside the frame.
  int total = g_progress_width > 0 ? (g_progress_width - 1) / g_progress_segment : 0;
  if (done > total) done = total;
  draw_rect(x, y, x + g_progress_width, y + 7, 0x707073);
  for (int i = 0; i < done; i++) {
    int x0 = x + 1 + i * g_progress_segment;
    fill_rect(x0, y + 1, x0 + g_progress_segment - 2, y + 6, 0x0381FF);
  }
}
