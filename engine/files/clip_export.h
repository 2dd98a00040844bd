// Clipboard text export: the 81-digit puzzle, the pencil-mark grid, the
// truth/link solution and layer texts, and the compact result notation. The
// texts go into g_clip_buf, from where the GUI moves them to the clipboard.
// Every text is formatted with bounds; one that would not fit is refused
// with a log line, never cut.
#pragma once
#include "engine/core/types.h"
#include "engine/solver/result_text.h"

enum : int {
  CLIP_BUF_SIZE = 8000,
  // Longest cell text of the pencil-mark grid.
  GRID_CELL_MAX = 17,
};

extern char g_clip_buf[CLIP_BUF_SIZE];

// Appends text (and "\n" with newline) to g_clip_buf; NULL restarts at 0.
// Returns the characters appended, 0 when the text would not fit.
int add_cb(const char* text, int newline);
// Mode 1 the puzzle line, 2 the pencil-mark grid, 3 both (with the original
// givens when they differ), 4 the grid alone. out holds CLIP_BUF_SIZE bytes.
void grid_text(char* out, int mode);
void grid_text_into(char* out, int mode);
void copy_grid_text(int mode);
// "[5R1*1c3] => " for the sets of the lists that hold the candidate; returns
// the end of the text, or NULL when it would not fit out_size bytes.
char* cand_set_list(char* out, int out_size, const i16* links, int nlinks, const i16* truths,
                    int ntruths, int cand, int bracket);
void copy_set_solution(int path, const i16* links, int nlinks, int long_form);
void copy_layer();
// The truth x link matrix and the logic diagram (styles 0-2) as text, from
// the diagram's base and cover order, as the last diagram_build left them.
void copy_set_matrix();
void copy_logic_diagram(int style);
