// Texts of the status panel beside the board and of the status bar's path
// captions; the GUI only shows them. Also the state of the progress bar.
#pragma once
#include <atomic>

#include "engine/core/types.h"

enum : int {
  NSTATUS_SLOTS = 11,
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
extern std::atomic<i32> g_status_dirty;
extern char g_status_bar_texts[NSTATUS_BAR_TEXTS][STATUS_BAR_TEXT_SIZE];

// Progress bar of long reductions, drawn by the view loop.
extern int g_progress_total;
extern int g_progress_segment;
extern int g_progress_width;
extern int g_progress_done;
extern int g_progress_shown;

void set_status_labels(int mode);
void set_status_values(int mode);
void format_ticks(char* out, double ticks);
void path_count_caption();
void no_paths_caption();
void reset_path_display();
int progress_begin(int total, int segments);
void progress_set(int n);
void progress_end();
