// The logic diagram: a base x cover table of the shown path, one row per
// truth, one column per link (or per truth candidate no link covers), and in
// each cell the candidates the two sets share. A candidate used in two or
// more cells carries a letter; one used once shows as a small box. The
// diagram can be rearranged by dragging, saved as a reference and compared;
// the reference travels with the puzzle's settings.
#pragma once
#include "engine/core/grid.h"
#include "engine/core/path_store.h"
#include "engine/core/types.h"
#include "engine/search/cand_bits.h"

enum : int {
  DIAG_MAX = 162,
  // Rows and columns a diagram holds.
  DIAG_MAX_ROWS = 161,
  DIAG_MAX_COLS = 161,
  DIAG_CHAIN_ROWS = 80,
  DIAG_SLOTS = 3,
  // Size of a saved reference (also the settings block's room).
  DIAG_SAVED_MAX = 100,
  // Columns that stand for a candidate rather than a set.
  DIAG_CAND_COL = 0x1000,
  // Row label number.
  DIAG_ROW_LABEL_NUMBER = 48,
  // Panel point of the diagram's corner: the mode marker is pressed within
  // x - 12 .. x + 39, y + 1 .. y + 29, and the cells start at (x + 40, y + 30).
  DIAG_PANEL_X = 175,
  DIAG_PANEL_Y = 40,
};

// g_diag_spans bits.
enum : u8 {
  SPAN_ROW = 0x1,
  SPAN_COL = 0x2,
  SPAN_ROW_FIRST = 0x4,
  SPAN_COL_FIRST = 0x8,
  SPAN_ROW_LAST = 0x10,
  SPAN_COL_LAST = 0x20,
};

// Results of diagram_drag's press.
enum : int { DIAG_PRESS_NONE = 0, DIAG_PRESS_DRAG = 1, DIAG_PRESS_MARKER = 2 };

// Comparison states of g_diag_cmp.
enum : i32 { DIAG_DIFFERENT = 0, DIAG_SAME_SETS = 1, DIAG_SAME = 3 };

// Up to three candidates, each candidate number + 1 (0 empty), in order.
struct DiagramCell {
  i16 slot[DIAG_SLOTS];
};

extern i16 g_diag_rows[DIAG_MAX];
extern i32 g_diag_row_count;
extern i16 g_diag_cols[DIAG_MAX];
extern i32 g_diag_col_count;
extern DiagramCell g_diag_cells[DIAG_MAX][DIAG_MAX];
// Per candidate number + 1: its use count during the build, then its mark:
// ' ' unused, '*' used once, a letter for two or more uses.
extern u8 g_diag_letters[NCANDS + 1];
extern u8 g_diag_spans[DIAG_MAX][DIAG_MAX];
extern i32 g_diag_generation;
extern i32 g_diag_set_stamp[NSETS];

// Saved reference, kept in the puzzle's settings block.
extern i16 g_saved_rows[DIAG_SAVED_MAX];
extern i16 g_saved_cols[DIAG_SAVED_MAX];
extern i32 g_saved_row_count;
extern i32 g_saved_col_count;
extern i32 g_diag_cmp;
extern i32 g_diag_just_saved;
// 0 frame only, 1 small, 2 large; kept in the settings block.
extern i32 g_diag_mode;
// Set while a comparison waits for the next build (recompare_diagram).
extern i32 g_diag_first_show;
// 0: the simple interface, no diagram; written by the desktop at start-up.
extern i32 g_interface_level;

// Drag state.
extern i32 g_diag_dragging;
extern i32 g_diag_drag_row;
extern i32 g_diag_drag_col;
extern i32 g_diag_hover_row;
extern i32 g_diag_hover_col;

void diagram_build(PathRecord* path);
int diagram_next_row(const i16* base, int count, int position);
int diagram_add_row(int set, int row, int total_rows);
void cover_bits_of_cand(CandBits* out, int cand);
void diagram_spans();
int diagram_compare(int reorder);
void diagram_compare_state();
void recompare_diagram();
int save_diagram();
void draw_diagram(int x, int y);
// Frame point where the view loop draws the diagram: its mode marker and
// cell area then lie at the panel points diagram_drag tests.
void diagram_frame_origin(int* x, int* y);
void draw_diagram_frame(int cols, int rows, int x, int y);
int diagram_drag(int release);
int diagram_row_letter_count(int mark, int row);
int diagram_col_letter_count(int mark, int col);
// True for a mark that is a letter: neither ' ' nor '*'.
inline bool diag_is_letter(int mark) { return mark != ' ' && mark != '*' && mark != 0; }
// Turns the use counts in g_diag_letters into marks.
void diagram_marks_from_counts();
// Empties the diagram and the saved reference's counts.
void diagram_clear();
