// Texts of the status panel beside the board and of the status bar's path
// captions; the GUI only shows them. Also the state of the progress bar.
#pragma once
#include <atomic>

#include "engine/core/grid.h"
#include "engine/core/types.h"

enum : int {
  NSTATUS_SLOTS = 11,
  NSTATUS_MODES = 3,
  STATUS_TEXT_SIZE = 40,
  NSTATUS_BAR_TEXTS = 5,
  STATUS_BAR_TEXT_SIZE = 250,
  // format_ticks writes at most this many bytes, the terminating zero included.
  FORMAT_TICKS_SIZE = STATUS_TEXT_SIZE,
};

// g_status_dirty bits.

enum : i32 { STATUS_VALUES = 1, STATUS_LABELS = 2, STATUS_BAR = 4 };

extern char g_status_labels[NSTATUS_SLOTS][STATUS_TEXT_SIZE];
extern char g_status_values[NSTATUS_SLOTS][STATUS_TEXT_SIZE];
extern int g_status_mode;
// Non-zero while a temporary path is evaluated: the status panel keeps its texts.
extern i32 g_status_hold;
extern std::atomic<i32> g_status_dirty;
extern char g_status_bar_texts[NSTATUS_BAR_TEXTS][STATUS_BAR_TEXT_SIZE];
// The chain text of the status bar, written by the chain record.
enum : int { CHAIN_TEXT_SIZE = 800 };
extern char g_chain_text[CHAIN_TEXT_SIZE];

// Progress bar of long reductions, drawn by the view loop.
extern int g_progress_total;
extern int g_progress_segment;
extern int g_progress_width;
extern int g_progress_done;
extern int g_progress_shown;

void set_status_labels(int mode);
// Label of a slot in the label set of mode 0, 1 or 2 ("" outside them), so
// the GUI can size its labels for every text they will show.
const char* status_label_text(int mode, int slot);
void set_status_values(int mode);
void format_ticks(char* out, double ticks);
void path_count_caption();
// Texts 0-2 for a shown path and its label in the frame.
void path_caption(int path, const i16* links, int link_count);
void no_paths_caption();
void reset_path_display();
int progress_begin(int total, int segments);
void progress_set(int n);
void progress_end();
// The bar's frame and done segments below the board in the frame.
void draw_progress_segments();
