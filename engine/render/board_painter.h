// The flat 9 x 9 board: chequered boxes, grid lines, placed digits and
// candidates in their glyph styles, the toolbar's digit filter and the set
// outlines, drawn into the board image (or the current target).
#pragma once
#include "engine/core/types.h"

// Candidate colours of the styles of draw_cand_glyph.
enum : u32 {
  CAND_RAISED = 0x10000000,
  CAND_SUNKEN = 0x20000000,
  CAND_PATH = 0x007703,
};

extern int g_spread_layout;
// The grid editor's mode, which the board shows.
extern int g_edit_mode;
// Chaotic search: the heat scale of its per-candidate scores.
extern float g_score_scale;
// Set entry shows the legend even without a stored path.
extern i32 g_set_entry_legend;
extern int g_cand_style;
extern int g_cand_font;
extern const u32 g_cell_pattern_colours[16];
extern const u32 g_cand_box_colours[9];
extern const u32 g_filter_digit_colours[9];

// Top-left pixel of a candidate slot's glyph (slot 0: the cell centre).
void cand_slot_position(int col, int row, int slot, int* x, int* y);

void paint_view(int fill);
void paint_board();
void draw_board_grid(int fill);
void draw_cand_glyph(int digit, int col, int row, int slot, u32 colour, u32 cell_bg);

void draw_all_candidates(int fill);
void draw_one_candidate(int col, int row, int digit, u32 colour);
void draw_sets_minimap(int x, int y);
// The flat board's share of showing the current path: truths' candidates,
// the logic's eliminations and assignments as candidate colours, and the
// path's truths (raised) and links (sunken) as set outlines.
void mark_path_colours();
// Swatch colour of the virtual strong inference set, by its set flags.
u32 vset_colour();

void fill_cell(int col, int row, u32 colour);
void draw_cell_colour(int col, int row, u32 colour);
void fill_cell_inner(int col, int row, u32 colour);
void draw_cell_bevel(int col, int row, int raised, int inset);
void draw_cand_box(int col, int row, int slot, u32 colour);
void draw_true_frame(int col, int row, int slot);
void draw_kill_mark(int col, int row, int slot, int flags);

void outline_set(int set);
void outline_marked_sets();
