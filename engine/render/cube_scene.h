// The cube scene: live candidates as small cubes in the 9x9x9 cube, the
// truths and links of the shown path as bars and slabs, eliminations and
// assignments as coloured cubes, unique rectangles as boxes and highlighted
// houses. While the view is flat the same routines draw the board's overlays
// in the pencil-mark layout.
//
// The 3D hit test reads g_cand_screen_x / g_cand_screen_y: the projected
// position of each candidate cube's centre (x right and y up from the frame
// point 625, 475; in perspective when the faces are), recorded by
// draw_scene_box. Entries of candidates not drawn in the last scene hold
// NOT_DRAWN in g_cand_screen_x.
#pragma once
#include "engine/core/grid.h"
#include "engine/core/path_store.h"
#include "engine/core/types.h"

enum : int {
  NOT_DRAWN = 21845,
  // Links the shown-links list of a path keeps.
  MAX_SHOWN_LINKS = 160,
  // Flat house bars drawn once per frame, per set.
  HOUSE_DONE_SIZE = 320,
  // Bytes of the set-line routing store cleared for each shown path (81 x 81).
  ROUTE_STORE_SIZE = 6561,
  // The small solution grid stands this far right of the board; its cell
  // size, and the smallest it shrinks to where the window shows less room.
  SOLUTION_GRID_GAP = 12,
  SOLUTION_GRID_CELL = 13,
  SOLUTION_GRID_MIN_CELL = 9,
  // The legend's column, swatch and text, and its gap below the solution grid.
  LEGEND_COLUMN_WIDTH = 96,
  LEGEND_GRID_GAP = 8,
  // Row and column labels stand this far outside the board.
  AXIS_LABEL_GAP = 4,
  AXIS_LABEL_COLOUR = 0x505053,
};
// Colours of the cube frame and of its cell and box lines.
enum : u32 { CUBE_EDGE_COLOUR = 0x707070, CUBE_CELL_LINE = 0xA0A0A0, CUBE_BOX_LINE = 0x505050 };

// draw_scene_box flags (with the fill and box bits of raster3d.h).
enum : int {
  SCENE_STEM = 0x20,        // while tilted: a stem up to the top level
  SCENE_PENCIL = 0x80,      // flat view: the candidate's pencil-mark place
  SCENE_RECORD = 0x800,     // with BOX_INDEX: record the screen position
};

// draw_set_span family masks: 0x100 << family index.
enum : int {
  SPAN_FAM_ROW = 0x100,
  SPAN_FAM_COL = 0x200,
  SPAN_FAM_CELL = 0x400,
  SPAN_FAM_BOX = 0x800,
  SPAN_FAM_VIRTUAL = 0x1000,
  // Cell and box sets: every pair of consecutive members gets its own span.
  SPAN_FAM_CELL_BOX = SPAN_FAM_CELL | SPAN_FAM_BOX,
};

// Display codes the scene writes into g_cand_colours.
enum : u8 {
  SHOW_TRUTH = 1,
  SHOW_MARKED = 2,
  SHOW_ELIM = 3,
  SHOW_ASSIGN = 4,
  SHOW_UR = 6,
  SHOW_VTRUTH = 7,
  SHOW_SOLUTION = 9,
  SHOW_PERM = 10,
};

extern i16 g_cand_screen_x[NCANDS];
extern i16 g_cand_screen_y[NCANDS];
extern u8 g_marker_done[NCANDS];
extern u8 g_house_done[HOUSE_DONE_SIZE];
extern float g_box_digit_mean;
extern int g_path_mono;
// Non-zero hides the selection and pick markers.
extern i32 g_hide_markers;
// Permutation display options (PERMV_* bits), kept with each puzzle.
extern u8 g_perm_view_opts;
// Heat colouring of truths by chain position (toggled by a key).
extern i32 g_heat_on;
// Span orientation switch of box bars.
extern i32 g_span_swap;
// Non-zero while a search shows its intermediate paths.
extern i32 g_search_display;
// The links the shown path drew, for its caption.
extern i16 g_shown_links[MAX_SHOWN_LINKS];
extern int g_shown_link_count;
extern const u32 g_truth_colours[5];
extern const u32 g_link_colours[5];
extern const u32 g_house_colours[5];
extern const u32 g_ur_colours[8];

void draw_scene_box(int x, int y, int z, int w, int h, int d, u32 colour, int flags);
void draw_candidate_cubes();
void draw_logic_cells(PathRecord* path, int draw);
void draw_set_span(int r0, int c0, int d0, int r1, int c1, int d1, int size, u32 colour,
                   int flags, int family_mask);
void draw_set_around(int cand, int set, u32 colour, int flags);
void draw_set_member_box(int cand, int set, u32 colour, int flags);
void draw_cell_post(int row, int col, int flags, u32 colour);
void draw_truth_set(PathRecord* path, int set, int chain_pos, int truth_count, int draw);
void draw_house(int set, int flags);
void draw_house_if_shown(int set, int flags);
void draw_ur_boxes();
void draw_path_scene(PathRecord* path, int draw);
void highlight_set(int set, int size, int cube_size, int dark);
void box_digit_mean(PathRecord* path, int truth_count, const i16* covers, int cover_count);
// While tilted with the board on top: the cube's edges and, on its bottom
// face, the cell grid with darker box lines.
void draw_cube_frame();
// Truth filter of the toolbar: the row houses of every selected digit.
void draw_filter_highlight();
// The known solution as a small digit grid right of the flat board's top.
void draw_solution_grid();
// The frame rectangle the small solution grid fills; false when it is not shown.
bool solution_grid_box(int* x0, int* y0, int* x1, int* y1);
// "r1".."r9" left of the board and "c1".."c9" above it: beside the flat
// board, or on the board level of the tilted cube.
void draw_axis_labels();
// The board image laid flat on the board level of the tilted cube.
void draw_board_plane();
// A small 3D bar of the legend at frame pixel (x, y), flat, in colour.
void draw_legend_swatch_3d(int x, int y, u32 colour);
