/*
 * Draws the logic of a solution path into the board view, either as a tilted cube of rows, columns
 * and digits or flat over the board. draw_path_scene drives it: truths first, then covers as
 * links, then rectangles, picked houses and the remaining marked candidates. The shapes end in
 * draw_scene_box, which takes a centre or grid indices, or in draw_cuboid, which joins two points.
 * In the flat view much of the result is not drawn here but left as codes in g_cand_colours. The
 * steps communicate through globals such as g_logic_marks, g_box_digit_mean and g_draw_alpha, so
 * their order matters.
 */
#include "engine/render/cube_scene.h"

#include "engine/render/view_handover.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/grid.h"
#include "engine/core/marks.h"
#include "engine/core/undo_ring.h"
#include "engine/host.h"
#include "engine/render/board_painter.h"
#include "engine/render/geometry.h"
#include "engine/render/logic_diagram.h"
#include "engine/render/palette.h"
#include "engine/render/raster.h"
#include "engine/render/raster3d.h"
#include "engine/render/route_grid.h"
#include "engine/render/set_router.h"
#include "engine/render/status_panel.h"
#include "engine/render/view_handover.h"
#include "engine/search/cand_bits.h"
#include "engine/search/exact_cover.h"
#include "engine/search/perms.h"
#include "engine/search/reduction.h"
#include "engine/search/unique_rects.h"
#include "engine/solver/classifier.h"
#include "engine/solver/path_record.h"
#include "engine/solver/puzzle_checks.h"

// Projected place of a candidate, written by draw_scene_box under SCENE_RECORD. NOT_DRAWN in x
// means there is no place, and y then holds nothing useful.
i16 g_cand_screen_x[NCANDS];
i16 g_cand_screen_y[NCANDS];
// Set by marker_once, so of several callers that want a marker on the same candidate the first
// decides its colour and size.
u8 g_marker_done[NCANDS];
// Flat view only: houses whose zone is already painted, so that a blended zone is not laid twice
// over the same cells.
u8 g_house_done[HOUSE_DONE_SIZE];
// Dividing digit for box bars, set by box_digit_mean and read by draw_set_span to shift a bar up
// or down.
float g_box_digit_mean;
int g_path_mono;
i32 g_hide_markers;
u8 g_perm_view_opts;
i32 g_heat_on;
i32 g_span_swap;
i32 g_search_display;
// Covers drawn for the current path, in cover list order, kept for path_caption.
i16 g_shown_links[MAX_SHOWN_LINKS];
int g_shown_link_count;

const u32 g_truth_colours[5] = {0xC04080, 0x309060, 0x4080C0, 0xAF8073, 0xF0F080};
const u32 g_link_colours[5] = {0xF04080, 0x40F080, 0x4080F0, 0xC0907C, 0xF0F080};
const u32 g_house_colours[5] = {0xF090D0, 0x50E0A0, 0x80E0FF, 0xE0C050, 0x606060};
const u32 g_ur_colours[8] = {0xFF5555, 0x55FF55, 0x5555FD, 0xD5D555,
                             0x55D5D5, 0xD555D5, 0xFFAA55, 0x55AAFD};

// Added to the usual pencil-mark place in the alternate layout: x moves with digit / 3 and y with
// digit % 3, the reverse of the base grid. Digit index 2 therefore gets -4 in x and +4 in y.
static const int ALT_X[9] = {-4, -4, -4, 0, 0, 0, 4, 4, 4};
static const int ALT_Y[9] = {-4, 0, 4, -4, 0, 4, -4, 0, 4};
// Faces of draw_scene_box, in its drawing order.
static const int SCENE_FACE_ORDER[NFACES] = {FACE_ZN, FACE_ZP, FACE_YN, FACE_YP, FACE_XN, FACE_XP};
static const u32 WHITE = 0xFFFFFF;

static bool tilted() { return g_spinning == 1; }
static int half_board() { return g_board_px / 2; }
static int top_level() { return 9 * g_cube_pitch - half_board(); }
// Sets are numbered in blocks of 81: rows 0 to 80, columns from 81, cells from 162, boxes from
// 243, and the virtual sets after them.
static int family_of(int set) { return set / 81; }
// The family as a bit for draw_set_span. It belongs in the family argument only; in the flags
// argument the same value 0x100 asks for a stub.
static int family_mask(int set) { return 0x100 << family_of(set); }
static bool live(int k) { return (g_grid[k] & GRID_LIVE) != 0; }
static bool cand_selected(int k) { return g_cand_sel[k] != 0; }
// Board painter's alternate candidate layout.
static bool alt_layout() { return g_spread_layout != 0; }

// Pencil-mark place of a digit inside its cell, in cube units.
static void pencil_offset(int digit, int* x, int* y) {
  // Digit index 0 goes to the upper left and 8 to the lower right. Index 5 has 5 % 3 = 2 and 5 / 3
  // = 1, so it moves one step right and stays at mid height.
  int u = g_cell_unit + 2;
  *x += u * (digit % 3 - 1);
  *y -= u * (digit / 3 - 1);
  if (alt_layout()) {
    *x += ALT_X[digit];
    *y += ALT_Y[digit];
  }
}

// With BOX_INDEX the position is row, column and digit, otherwise cube coordinates of the centre.
// Note the swap: the row is passed as x but decides cy, and the column decides cx. The corners
// come from the unit faces, scaled by w, h and d around the centre.
void draw_scene_box(int x, int y, int z, int w, int h, int d, u32 colour, int flags) {
  int cx = x, cy = y, cz = z;
  int half = half_board(), pitch = g_cube_pitch, hp = g_cube_half_pitch;
  bool index = flags & BOX_INDEX;
  if (index) {
    int row = x, col = y, digit = z;
    cx = col * pitch - half + hp;
    // Rows count downwards while y grows upwards, hence the subtraction. A row or digit above 8 is
    // taken as a ready cube coordinate, which lets draw_cell_post pass a height in place of a
    // digit.
    cy = row <= 8 ? half - row * pitch - hp : row;
    cz = digit <= 8 ? digit * pitch - half + hp : digit;
    if ((flags & SCENE_RECORD) && row >= 0 && row <= 8 && col >= 0 && col <= 8 && digit >= 0 &&
        digit <= 8) {
      // Projected as the box's faces are, so the place is where it shows.
      Vec3 o;
      if (tilted() && (g_view_opts & VIEW_PERSPECTIVE))
        camera_project(&g_camera, &o, (float)cx, (float)cy, (float)cz);
      else
        camera_transform(&g_camera, &o, (float)cx, (float)cy, (float)cz);
      int k = cand_at(row, col, digit);
      g_cand_screen_x[k] = (i16)(int)o.x;
      g_cand_screen_y[k] = (i16)(int)o.y;
    }
    // Done after the recording above, so the stored screen place is the cell position without the
    // pencil shift. In a tilted view the shift applies only when the tilt is practically nil.
    if ((flags & SCENE_PENCIL) && (!tilted() || g_view_tilt_sq < 0.0001f) && digit >= 0 &&
        digit <= 8)
      pencil_offset(digit, &cx, &cy);
  }
  // Only the fill bits go on to the quads; the other flags steer this function.
  int quad = flags & (FILL_BLEND | FILL_BOARD | FILL_OUTLINE | FILL_OUTLINE_DARK);
  bool lit = (flags & BOX_LIT) && (g_render_opts & RENDER_LIT_FACES) && tilted();
  float ext[3] = {(float)w, (float)h, (float)d}, ctr[3] = {(float)cx, (float)cy, (float)cz};
  for (int f : SCENE_FACE_ORDER) {
    Vec3 q[4];
    for (int i = 0; i < 4; i++) {
      float* o = &q[i].x;
      for (int k = 0; k < 3; k++) o[k] = ctr[k] + g_unit_faces[f][i][k] * ext[k];
    }
    u32 c = lit ? lit_colour(colour, g_face_light[g_face_light_index[f]]) : colour;
    draw_3d_quad(&q[0], &q[1], &q[2], &q[3], c, quad);
  }
  // The lid is the box's top face moved up to the top of the cube, so it shows over the board
  // where the box lies, whatever its depth.
  if ((flags & BOX_LID) && tilted() && (g_view_opts & VIEW_BOARD_LID)) {
    Vec3 q[4];
    for (int i = 0; i < 4; i++) {
      q[i].x = ctr[0] + g_unit_faces[FACE_ZP][i][0] * ext[0];
      q[i].y = ctr[1] + g_unit_faces[FACE_ZP][i][1] * ext[1];
      q[i].z = (float)top_level();
    }
    int lf = quad | FILL_OUTLINE_SAME | ((g_view_flags & VFLAG_BOARD_BOTTOM) ? FILL_BLEND : 0);
    draw_3d_quad(&q[0], &q[1], &q[2], &q[3], g_lid_colour, lf);
  }
  if ((flags & SCENE_STEM) && tilted()) draw_3d_segment(cx, cy, cz, cx, cy, top_level(), 0x909090);
}

// A marker cube around candidate k, drawn at most once per frame.
static void marker_once(int k, u32 colour, int size, int flags) {
  if (g_marker_done[k]) return;
  g_marker_done[k] = 1;
  draw_scene_box(cand_row(k), cand_col(k), cand_digit(k), size, size, size, colour, flags);
}

// Works only in the tilted view; in the flat view it returns before touching the recorded places.
// Every place is first reset to NOT_DRAWN, so it has to run before the drawing that records new
// ones.
void draw_candidate_cubes() {
  if (!tilted()) return;
  // Only x is reset, so x is the coordinate to test.
  for (i16& v : g_cand_screen_x) v = NOT_DRAWN;
  std::memset(g_digit_done, 0, sizeof g_digit_done);
  u32 vo = g_view_opts;
  bool show = (vo & VIEW_CANDS_3D) && !(vo & VIEW_CHECK);
  bool kills = vo & VIEW_KILL_MARKS;
  bool pencil_box = (g_digit_filter & 7) == 3;
  int hp = g_cube_half_pitch;
  for (int k = 0; k < NCANDS; k++) {
    int row = cand_row(k), col = cand_col(k), digit = cand_digit(k);
    u32 c = g_cube_digit_colours[digit];
    u8 v = g_grid[k] & 3;
    if (v & GRID_LIVE) {
      bool killed = kills && g_kill_marks[k];
      if (show) {
        if (!killed && pencil_box) draw_scene_box(row, col, digit, hp / 2 - 2, hp / 2 - 2, hp / 2 - 2, c, 0x55);
        draw_scene_box(row, col, digit, 7, 8, 2, c, 0x8D5);
        if (killed)
          draw_3d_digit(row, col, digit, 0, 0xB00000, 0xC000005u);
        else
          draw_3d_digit(row, col, digit, 0, 0x202020, 0x8000015u);
        if (cand_selected(k) && !g_hide_markers) marker_once(k, WHITE, g_cand_size + 5, 0xDD);
      } else {
        // With the candidates hidden, the killed ones are still drawn, since the kill marks are a
        // view option of their own.
        if (killed) {
          draw_scene_box(row, col, digit, 7, 8, 2, c, 0x8D5);
          draw_3d_digit(row, col, digit, 0, 0xB00000, 0xC000005u);
        }
        if (g_pick_active && k == g_pick_cand && !g_hide_markers)
          marker_once(k, 0x606060, g_cand_size + 5, 0xD5);
      }
    } else if (v == GRID_PLACED) {
      bool shown = ((vo & VIEW_ASSIGNED_3D) && !(vo & VIEW_HIDE_ASSIGNED)) || g_check_result == 0x10000000u;
      if (shown) {
        draw_3d_digit(row, col, digit, 14, c, 0x80000015u);
        draw_scene_box(row, col, digit, 14, 14, 2, c, 0x55);
      }
    }
  }
}

// Covers the marked candidates that no truth has handled. draw_truth_set must therefore have run
// for the path's truths before this.
void draw_logic_cells(PathRecord* path, int draw) {
  (void)path;
  (void)draw;
  float saved = g_draw_alpha;
  bool t = tilted();
  g_draw_alpha = t ? 0.94f : 0.8f;
  int hp = g_cube_half_pitch;
  for (int k = 0; k < NCANDS; k++) {
    u8 m = g_logic_marks[k];
    // Bit 0x40 is set by draw_truth_set on each candidate it has coloured. Without this test its
    // colour code would be replaced here.
    if (!(m & 3) || (m & 0x40)) continue;
    int row = cand_row(k), col = cand_col(k), digit = cand_digit(k);
    if (g_view_opts & VIEW_MARK_LOGIC) {
      if (t)
        draw_scene_box(row, col, digit, hp - 3, hp - 3, hp - 3,
                       g_cell_digits[row * 9 + col] ? 0xE0E0E0 : 0xE0E000, 0x855);
      else
        g_cell_draw_flags[col * 9 + row] |= 1;
    }
    if (!live(k)) continue;
    // g_solution holds digits 1 to 9 while the candidate's digit is 0 to 8, hence the + 1.
    bool solution = g_solution_count != 0 && g_solution[row * 9 + col] == digit + 1 && !g_hide_markers;
    // A solution candidate overrides an earlier code, but SHOW_MARKED is only given where no code
    // stands yet, so one set by the rectangles, for instance, survives.
    if (solution)
      g_cand_colours[k] = SHOW_SOLUTION;
    else if (!g_cand_colours[k])
      g_cand_colours[k] = SHOW_MARKED;
    if (t) {
      float a = g_draw_alpha;
      g_draw_alpha = 0.84f;
      int s = g_cand_size + 1;
      draw_scene_box(row, col, digit, s, s, s, solution ? 0x808080 : 0xFF8003, 0x18DC);
      g_draw_alpha = a;
      if (cand_selected(k) && !g_hide_markers) marker_once(k, WHITE, g_cand_size + 5, 0xDD);
    }
  }
  g_draw_alpha = saved;
}

// Cube point of a candidate's row, column and digit (index coordinates).
static void cube_point(int r, int c, int d, int* x, int* y, int* z) {
  *x = cube_x_of_col(c);
  *y = cube_y_of_row(r);
  *z = cube_z_of_digit(d);
}

// Flags draw_cuboid passes on to its faces.
static int cuboid_flags(int flags) { return flags & (FILL_BLEND | FILL_BOARD | FILL_OUTLINE | FILL_OUTLINE_DARK | BOX_LIT); }

// Draws a bar from one candidate to another as up to three straight legs: along x and y in a
// chosen order, then along z. The view options and family first settle thickness, colour and
// flags. A family of 0 gives a plain bar with no jogs and no choice of route, as draw_house uses
// it.
void draw_set_span(int r0, int c0, int d0, int r1, int c1, int d1, int size, u32 colour,
                   int flags, int family) {
  int x0, y0, z0, x1, y1, z1;
  cube_point(r0, c0, d0, &x0, &y0, &z0);
  cube_point(r1, c1, d1, &x1, &y1, &z1);
  int v = size - 1;
  bool t = tilted();
  u32 vo = g_view_opts;
  bool cell_box = family & SPAN_FAM_CELL_BOX;
  // Only bars no thicker than a normal set bar follow the bar options; thicker spans keep the look
  // their caller gave them.
  if (t && size <= g_cube_set_size) {
    if ((vo & VIEW_BARS_UNBLENDED) && !(flags & FILL_BLEND)) v = 2;
    if (vo & VIEW_BARS_OUTLINED) {
      flags = (flags & ~FILL_BLEND) | FILL_OUTLINE_DARK;
      if (cell_box) v -= 1;
    }
    // Tested after the outline option, so when both are on, blending wins and the dark outline is
    // removed again.
    if (vo & VIEW_BARS_BLENDED) {
      bool unblended = !(flags & FILL_BLEND);
      flags = (flags & ~FILL_OUTLINE_DARK) | FILL_BLEND;
      if (unblended || (vo & VIEW_BARS_OUTLINED)) colour = 0x505050;
    }
  }
  // Flat view: the bar is lifted to the top of the cube and its ends move to the pencil marks they
  // belong to. A span over several digits that is not virtual stays centred in its cell, because
  // no single mark fits it.
  if (!t && (flags & SCENE_PENCIL)) {
    int top = top_level();
    if (d0 == d1 || family == SPAN_FAM_VIRTUAL) {
      pencil_offset(d0, &x0, &y0);
      pencil_offset(d1, &x1, &y1);
      size -= 5;
      v = size - 1;
      z0 = z1 = top;
    } else {
      size = 15;
      z0 = top - 4;
      z1 = top - 8;
      v = 21;
    }
    if (!(flags & FILL_BLEND)) {
      flags &= ~FILL_OUTLINE;
      z0 = family == SPAN_FAM_BOX ? top - 10 : top - 5;
      z1 = z0 - 5;
      v = size;
    } else {
      v = (family & (SPAN_FAM_ROW | SPAN_FAM_COL | SPAN_FAM_VIRTUAL)) ? v - 3 : v - 1;
    }
  }
  if (v < 0) v = 0;
  // 0x100 replaces the bar by one box at the first end, lengthened along the family's own
  // direction: x for rows, y for columns, z for cells, and a flat square for the rest.
  if (flags & 0x100) {
    float saved = g_draw_alpha;
    int len = t ? 25 : 18;
    if (t) g_draw_alpha = 0.87f;
    int ex = v, ey = v, ez = v;
    if (family == SPAN_FAM_ROW)
      ex += len;
    else if (family == SPAN_FAM_COL)
      ey += len;
    else if (family == SPAN_FAM_CELL)
      ez += len;
    else {
      ex = ey = v + (t ? 14 : 11);
      ez = v - 1;
    }
    // The position is already in cube coordinates and already shifted, so BOX_INDEX and
    // SCENE_PENCIL must be off, or it would be read as grid indices and moved again.
    draw_scene_box(x0, y0, z0, ex, ey, ez, colour, flags & ~(SCENE_PENCIL | 0x100 | BOX_INDEX | SCENE_RECORD));
    g_draw_alpha = saved;
    return;
  }
  int cf = cuboid_flags(flags);
  if (cell_box && t) {
    // Bars of cell and box sets leave their layer by a short jog so they don't lie on row and
    // column bars. Those above the mean digit go up, the others down; digit index 8 goes down even
    // then, being the top layer. A NaN mean fails the comparison and also gives down.
    int s = (g_box_digit_mean < (float)d1 && d1 != 8) ? 1 : -1, off = g_cube_set_offset;
    draw_cuboid(x0, y0, z0, x0, y0, z0 + s * off, v, colour, cf);
    z0 += s * off;
    // Within a chain the later spans carry 0x200 and skip this jog. Since z1 then stays in the
    // layer, the last leg below runs from the shifted height back to the end point.
    if (!(flags & 0x200)) {
      draw_cuboid(x1, y1, z1, x1, y1, z1 + s * off, v, colour, cf);
      z1 += s * off;
    }
  }
  bool y_first = false;
  // A box span with different rows and columns can bend at either corner. Both routes are weighed
  // by the load on their two legs, and y goes first only when that is strictly lighter, so a tie
  // keeps x first.
  if (family == SPAN_FAM_BOX && x0 != x1 && y0 != y1 && g_span_swap) {
    int d = d0;
    int xf = route_load(c0, r0, d, c1, r0, d, ROUTE_HORIZONTAL) +
             route_load(c1, r0, d, c1, r1, d, ROUTE_VERTICAL);
    int yf = route_load(c0, r0, d, c0, r1, d, ROUTE_VERTICAL) +
             route_load(c0, r1, d, c1, r1, d, ROUTE_HORIZONTAL);
    y_first = yf < xf;
    cf |= 0x2000;
  }
  if (y_first) {
    if (y0 != y1) draw_cuboid(x0, y0, z0, x0, y1, z0, v, colour, cf);
    if (x0 != x1) draw_cuboid(x0, y1, z0, x1, y1, z0, v, colour, cf);
  } else {
    if (x0 != x1) draw_cuboid(x0, y0, z0, x1, y0, z0, v, colour, cf);
    if (y0 != y1) draw_cuboid(x1, y0, z0, x1, y1, z0, v, colour, cf);
  }
  if (z0 != z1 || d0 != d1) draw_cuboid(x1, y1, z0, x1, y1, z1, v, colour, cf);
  // Both ends in one place would leave no leg to draw, so a single cuboid stands for the span.
  if (x0 == x1 && y0 == y1 && z0 == z1) draw_cuboid(x0, y0, z0, x1, y1, z1, v, colour, cf);
}

// One span around the box that holds members m[0..n).
static void draw_members_span(const int* m, int n, int size, u32 colour, int flags, int family) {
  // The start values lie outside the grid so that the first member replaces them all. n must be at
  // least 1, otherwise a reversed range from 9 to -1 would be drawn.
  int r0 = 9, c0 = 9, d0 = 9, r1 = -1, c1 = -1, d1 = -1;
  for (int i = 0; i < n; i++) {
    r0 = std::min(r0, cand_row(m[i]));
    c0 = std::min(c0, cand_col(m[i]));
    d0 = std::min(d0, cand_digit(m[i]));
    r1 = std::max(r1, cand_row(m[i]));
    c1 = std::max(c1, cand_col(m[i]));
    d1 = std::max(d1, cand_digit(m[i]));
  }
  draw_set_span(r0, c0, d0, r1, c1, d1, size, colour, flags, family);
}

// Draws a short bar from the candidate towards a neighbour in the set's direction. At index 8 it
// turns back to 7 so that it stays in the cube. Virtual sets have no direction and get a bar of no
// length.
void draw_set_around(int cand, int set, u32 colour, int flags) {
  if (cand < 0 || cand >= NCANDS || set < 0 || set >= NSETS) return;
  int r = cand_row(cand), c = cand_col(cand), d = cand_digit(cand);
  int r1 = r, c1 = c, d1 = d;
  switch (family_of(set)) {
    case 0:
    case 3:
      c1 = c < 8 ? c + 1 : c - 1;
      break;
    case 1:
      r1 = r < 8 ? r + 1 : r - 1;
      break;
    case 2:
      d1 = d < 8 ? d + 1 : d - 1;
      break;
    default:
      break;
  }
  // Half a step: the bar stays inside the candidate's own neighbourhood.
  int x0, y0, z0, x1, y1, z1;
  cube_point(r, c, d, &x0, &y0, &z0);
  cube_point(r1, c1, d1, &x1, &y1, &z1);
  int v = g_cube_set_size - 1;
  draw_cuboid(x0, y0, z0, (x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2, v < 0 ? 0 : v, colour,
              cuboid_flags(flags));
}

// Draws a set that has only one member to show. The span flags 0x100 and 0x200 are removed because
// they mean nothing for a single box.
void draw_set_member_box(int cand, int set, u32 colour, int flags) {
  if (cand < 0 || cand >= NCANDS) return;
  int s = g_cube_set_size + ((family_of(set) == 2 && !tilted()) ? 7 : 0);
  draw_scene_box(cand_row(cand), cand_col(cand), cand_digit(cand), s, s, s, colour,
                 (flags & ~(0x100 | 0x200 | SCENE_RECORD)) | BOX_INDEX);
}

// Stands for a cell set in the flat view, where a bar along the digits would be seen end on. The
// height goes in as the digit index, which draw_scene_box takes as a coordinate because it is
// above 8.
void draw_cell_post(int row, int col, int flags, u32 colour) {
  int hp = g_cube_half_pitch, s = hp / 2 > 1 ? hp / 2 : 1;
  draw_scene_box(row, col, top_level(), s, s, 6, colour,
                 (flags & ~(SCENE_PENCIL | 0x100 | 0x200 | SCENE_RECORD)) | BOX_INDEX);
}

// Live members of a set (the candidate bitset for the virtual sets).
static int set_members(int set, int* out) {
  int n = 0;
  if (set < 0 || set >= NSETS) return 0;
  if (set >= SET_V1) {
    for (int b = next_bit(&g_set_bits[set], 0); b >= 0 && n < MAX_CANDS; b = next_bit(&g_set_bits[set], b + 1))
      if (b < NCANDS && g_bit_cand[b] >= 0 && g_bit_cand[b] < NCANDS) out[n++] = g_bit_cand[b];
    return n;
  }
  for (int i = 0; i < 9; i++) {
    int k = g_sets[set].cands[i];
    if (k >= 0 && k < NCANDS && live(k)) out[n++] = k;
  }
  return n;
}

// A set as one box, a chain of spans or one span over its bounding range.
static void draw_set_shape(int set, const int* m, int n, int size, u32 colour, int flags) {
  if (n <= 0) return;
  int fam = family_mask(set);
  bool cell = family_of(set) == 2;
  if (n == 1) {
    if (cell && !tilted())
      draw_cell_post(cand_row(m[0]), cand_col(m[0]), flags, colour);
    else
      draw_set_member_box(m[0], set, colour, flags);
    return;
  }
  if (fam & SPAN_FAM_CELL_BOX) {
    if (cell && !tilted()) {
      draw_cell_post(cand_row(m[0]), cand_col(m[0]), flags, colour);
      return;
    }
    // n members need n - 1 spans, each from one member to the next, so that a bent set passes
    // through its own members and not through the corners of their range.
    for (int i = 0; i + 1 < n; i++)
      draw_set_span(cand_row(m[i]), cand_col(m[i]), cand_digit(m[i]), cand_row(m[i + 1]),
                    cand_col(m[i + 1]), cand_digit(m[i + 1]), size, colour,
                    flags | (i > 0 ? 0x200 : 0), fam);
    return;
  }
  draw_members_span(m, n, size, colour, flags, fam);
}

static bool vset_takes_part() {
  return (g_vset_rank & 0xf) != 0 && g_vset_count != 0 && (g_logic_opts & LOGIC_USE_VSET);
}

// Draws the set's bar, then gives each member a code and, in the tilted view, a box. With draw at
// 0 the bar, codes and marks are still produced but the member boxes are left out. chain_pos is
// the place in the chain, or -1 without one.
void draw_truth_set(PathRecord* path, int set, int chain_pos, int truth_count, int draw) {
  if (set < 0 || set >= NSETS) return;
  u32 colour;
  int fam = family_of(set);
  if (g_path_mono)
    colour = 0x303030;
  else if (g_set_flags[set] & SETF_CHAOS_SHOWN)
    colour = 0x202020;
  else
    colour = g_truth_colours[fam];
  if (chain_pos >= 0 && truth_count > 1 && g_heat_on) {
    // Spreads the chain over ramp entries 0 to 127: place 3 of 7 truths gives 3 * 127 / 6 = 63.
    // The test for more than one truth keeps the divisor above zero.
    colour = g_heat_ramp[chain_pos * 127 / (truth_count - 1)] | 3;
    if (chain_pos == 0 && truth_count >= 13) colour = 0x202020;
  }
  int m[MAX_CANDS];
  int n = set_members(set, m);
  int size = g_cube_set_size;
  if (set >= SET_V1) {
    if (vset_takes_part()) {
      u32 vc = g_vset_state == 0 ? 0x909090 : (tilted() ? 0x505050 : 0x000000);
      draw_set_shape(set, m, n, g_vset_state != 0 && tilted() ? size - 1 : size, vc, 0x109C);
    }
  } else {
    draw_set_shape(set, m, n, size, colour, 0x109C);
  }
  bool perms = (g_perm_view_opts & PERMV_SHOW_PERMS) && g_last_perm_count != 0 && path &&
               (path->flags & PATH_EVALUATED);
  int perm_cand = perms ? perm_cand_in_set(0, set) : -1;
  bool vtruth = (g_logic_opts & LOGIC_VSET_TRUTH) && path && (path->flags & PATH_KEYED);
  for (int i = 0; i < n; i++) {
    int k = m[i];
    u8 mark = g_logic_marks[k];
    // House members are live already, so this drops marked virtual members that have left the
    // grid.
    if ((mark & 3) && !live(k)) continue;
    u8 code;
    u32 c;
    int grow = 0;
    // The first match decides: elimination, assignment, virtual truth, plain truth. The candidate
    // of the shown perm then overrides whichever was chosen.
    if (mark & 2) {
      code = SHOW_ELIM;
      c = 0xC00000;
    } else if (mark & 4) {
      code = SHOW_ASSIGN;
      c = 0x00D070;
      grow = 1;
    } else if (vtruth && g_cand_bit[k] != NO_BIT && cb_test(g_set_bits[SET_V1], g_cand_bit[k])) {
      code = SHOW_VTRUTH;
      c = 0xC080F0;
    } else {
      code = SHOW_TRUTH;
      c = 0x909090;
    }
    if (perm_cand == k) {
      code = SHOW_PERM;
      c = 0xFFFF00;
    }
    g_cand_colours[k] = code;
    // Tells draw_logic_cells that this candidate is done. It is set before the view test because
    // the flat view needs it as well.
    g_logic_marks[k] |= 0x40;
    if (!tilted() || !draw) continue;
    int row = cand_row(k), col = cand_col(k), digit = cand_digit(k);
    int s = g_cand_size + grow;
    draw_scene_box(row, col, digit, s, s, s, c, 0x185C);
    if (g_grid[k] & GRID_TEMP) draw_scene_box(row, col, digit, 2 * s, 2 * s, 2 * s, 0xFF0000, 0x105D);
    if (cand_selected(k) && !g_hide_markers) marker_once(k, WHITE, g_cand_size + 5, 0xDD);
    if (g_view_opts & VIEW_CAND_LABELS) draw_3d_digit(row, col, digit, 7, c, 0x50000005u);
    if (g_grid[k] & GRID_TRUE) {
      float a = g_draw_alpha;
      g_draw_alpha = 0.8f;
      u32 tc = (g_vset_state & 3) ? 0xFF0000 : (g_vset_state & 0xC) ? 0x0080F0 : 0x000000;
      int ts = g_cand_size + 3;
      draw_scene_box(row, col, digit, ts, ts, ts, tc, 0x51);
      g_draw_alpha = a;
    }
  }
}

// Paints the whole zone of a house, not just its live members. It sets g_draw_alpha and leaves it
// changed, so a caller that needs the old value must save it, as draw_house_if_shown does.
void draw_house(int set, int flags) {
  if (set < 0 || set >= NHOUSES) return;
  int h = g_cube_half_pitch;
  bool t = tilted();
  int fam = family_of(set);
  const SetRecord& sr = g_sets[set];
  int thick, bar, slab;
  if (t) {
    g_draw_alpha = 0.94f;
    thick = (flags & 0x10) ? h - 12 : h - 6;
    bar = 0x15;
    slab = 3 * h - 12;
  } else {
    g_draw_alpha = 0.92f;
    if (set < HOUSE_DONE_SIZE && g_house_done[set]) return;
    if (fam == 0 || fam == 1) {
      // Seen flat, the nine digits of a row or column cover the same band, so one drawing counts
      // for all. Set 40 marks 36 to 44. Box and cell sets are marked singly.
      int base = set - set % 9;
      for (int i = 0; i < 9; i++)
        if (base + i < HOUSE_DONE_SIZE) g_house_done[base + i] = 1;
    } else if (set < HOUSE_DONE_SIZE) {
      g_house_done[set] = 1;
    }
    thick = h;
    bar = 0x11;
    slab = 3 * h;
  }
  g_sets[set].highlight |= (flags & 0x10) ? 0x08 : 0x04;
  u32 colour = (flags & 0x20) ? 0x606060 : g_house_colours[fam];
  if (flags & 0x40000000) {
    if (t) {
      colour = 0xFFFF03;
      thick = 1;
      bar |= 0x88;
      slab = 2 * h;
    } else {
      colour = 0x808080;
      thick = 0;
      bar |= 0x80;
    }
  }
  if (flags & 0x20000000) colour = 0xDDDDD3;
  switch (fam) {
    case 0:
      draw_set_span(sr.row, 0, sr.digit, sr.row, 8, sr.digit, thick, colour, bar, 0);
      break;
    case 1:
      draw_set_span(0, sr.col, sr.digit, 8, sr.col, sr.digit, thick, colour, bar, 0);
      break;
    case 2:
      draw_set_span(sr.row, sr.col, 0, sr.row, sr.col, 8, thick, colour, bar, 0);
      break;
    case 3: {
      // The slab is centred on the box's middle cell: box 5 gives row 5 / 3 * 3 + 1 = 4 and column
      // 5 % 3 * 3 + 1 = 7.
      int r = sr.box / 3 * 3 + 1, c = sr.box % 3 * 3 + 1;
      draw_scene_box(r, c, sr.digit, slab, slab, thick, colour, (bar & ~SCENE_PENCIL) | BOX_INDEX);
      break;
    }
    default:
      break;
  }
}

void draw_house_if_shown(int set, int flags) {
  u32 vo = g_view_opts;
  if (!((vo & VIEW_LINK_ZONES) || (vo & VIEW_TRUTH_ZONES) || g_morph_pick_state)) return;
  if ((flags & 0x10) && !(vo & VIEW_TRUTH_ZONES)) return;
  float saved = g_draw_alpha;
  draw_house(set, flags);
  g_draw_alpha = saved;
}

void draw_ur_boxes() {
  float saved = g_draw_alpha;
  bool t = tilted();
  g_draw_alpha = t ? 0.892f : 0.96f;
  int n = g_ur_count < 0 ? 0 : (g_ur_count > 32 ? 32 : g_ur_count);
  if (n > MAX_URS) n = MAX_URS;
  for (int i = 0; i < n; i++) {
    const UrRecord& u = g_ur_records[i];
    u32 c = g_ur_colours[i % 8];
    int dmin = std::min(u.digits[0], u.digits[1]);
    if (t) {
      draw_cuboid(u.rows[0], u.cols[0], u.digits[0], u.rows[1], u.cols[1], u.digits[1], dmin, c,
                  0xD5);
    } else if (g_link_view_opts & LINKV_AURS_BLACK) {
      for (int a = 0; a < 2; a++)
        for (int b = 0; b < 2; b++)
          for (int d = 0; d < 2; d++) {
            // Recolours up to eight candidates, two digits in four cells. Those with a logic mark
            // are passed over so that the path's own colours keep precedence.
            int k = cand_at(u.rows[a], u.cols[b], u.digits[d]);
            if (k >= 0 && k < NCANDS && !g_logic_marks[k] && live(k)) g_cand_colours[k] = SHOW_UR;
          }
    } else {
      draw_cuboid(u.rows[0], u.cols[0], u.digits[0], u.rows[1], u.cols[1], u.digits[1],
                  g_cube_half_pitch - 7, c, 0xD5);
    }
  }
  g_draw_alpha = saved;
}

// The list of a path's truths (chain order with a chain) and its covers.
static int truth_list(const PathRecord* p, const i16** list) {
  // A chain path lists its truths in chain order, which the heat colours depend on; at most 80 are
  // returned. Without a usable chain the base list serves, and a range outside g_base_lists counts
  // as empty.
  if ((p->flags & PATH_CHAIN) && p->chain_count > 0) {
    *list = p->truth_chain;
    return p->chain_count > 80 ? 80 : p->chain_count;
  }
  if (p->base_list < 0 || p->base_count <= 0 || p->base_list + p->base_count > BASE_LISTS_SIZE) {
    *list = nullptr;
    return 0;
  }
  *list = g_base_lists + p->base_list;
  return p->base_count;
}

// Returns a view into g_cover_lists, not a copy. An empty or out-of-range list gives null and 0,
// so loops over the count never touch the pointer.
static int cover_list(const PathRecord* p, const i16** list) {
  if (p->cover_list < 0 || p->cover_count <= 0 || p->cover_list + p->cover_count > COVER_LISTS_SIZE) {
    *list = nullptr;
    return 0;
  }
  *list = g_cover_lists + p->cover_list;
  return p->cover_count;
}

// Must run before any bar of the path is drawn, since draw_set_span reads the result. Sets
// numbered 243 and up count, each by the digit of its first member; empty ones are ignored.
void box_digit_mean(PathRecord* path, int truth_count, const i16* covers, int cover_count) {
  const i16* truths = nullptr;
  int nt = path ? truth_list(path, &truths) : 0;
  if (truth_count < nt) nt = truth_count;
  int n = 0;
  double sum = 0;
  auto add = [&](int s) {
    if (s <= 242 || s >= NSETS) return;
    int m[MAX_CANDS];
    int k = set_members(s, m);
    if (k <= 0) return;
    sum += cand_digit(m[0]);
    n++;
  };
  for (int i = 0; i < nt; i++) add(truths[i]);
  for (int i = 0; i < cover_count && covers; i++) add(covers[i]);
  // NaN and 9.9 both send bars down, 9.9 because no digit index exceeds it. With two sets on
  // digits 2 and 6 the mean is 4.001, so the second goes up and the first down.
  if (n == 0)
    g_box_digit_mean = NAN;
  else if (n == 1)
    g_box_digit_mean = 9.9f;
  else
    g_box_digit_mean = (float)(sum / n + 0.001);
}

static bool cand_in_truths(int k, const i16* truths, int nt) {
  for (int i = 0; i < nt; i++) {
    int s = truths[i];
    if (s < 0 || s >= NSETS) continue;
    if (s >= SET_V1) {
      if (g_cand_bit[k] != NO_BIT && cb_test(g_set_bits[s], g_cand_bit[k])) return true;
      continue;
    }
    // A candidate lies in four houses, so comparing those four numbers is enough and the members
    // of the truth need not be searched.
    for (int j = 0; j < 4; j++)
      if (g_cands[k].sets[j] == s) return true;
  }
  return false;
}

static void draw_link(int set, const i16* truths, int nt, int draw) {
  bool t = tilted();
  int fam = family_of(set);
  float saved = g_draw_alpha;
  u32 colour;
  int flags;
  if (t && (g_view_opts & VIEW_BARS_OUTLINED)) {
    colour = WHITE;
    flags = 0x101C;
  } else {
    colour = (t || fam == 3) ? g_link_colours[fam] : 0x808080;
    flags = 0x95;
  }
  // The colour choices from here on override one another in order, so a selected set shows its own
  // colour whatever else applies to it.
  if ((g_set_flags[set] & SETF_ALWAYS_FILLED) && (g_link_view_opts & LINKV_RANK0_BLACK)) {
    if (t) {
      colour = 0x505050;
    } else {
      colour = 0x000000;
      g_draw_alpha = 0.75f;
    }
  }
  if (g_path_mono) colour = 0xA0A0A0;
  if (g_set_flags[set] & SETF_CHAOS_SHOWN) colour = 0x202020;
  if (g_set_flags[set] & SETF_SELECTED) colour = 0xF0F080;
  int all[MAX_CANDS];
  int n = set_members(set, all);
  int m[MAX_CANDS], kept = 0;
  for (int i = 0; i < n; i++) {
    int k = all[i];
    // A link is drawn only between candidates that matter: those in a truth and, if the option is
    // on, the marked ones. VIEW_LINK_CANDS brings in the rest, so the bar then reaches across the
    // whole set.
    if (cand_in_truths(k, truths, nt) ||
        ((g_logic_opts & LOGIC_LINKS_TO_ELIMS) && (g_logic_marks[k] & 1))) {
      m[kept++] = k;
    } else if (g_view_opts & VIEW_LINK_CANDS) {
      if (t) {
        int s = g_cand_size;
        draw_scene_box(cand_row(k), cand_col(k), cand_digit(k), s, s, s, 0x909090, 0xD5);
      }
      m[kept++] = k;
    }
  }
  if (kept == 1) {
    draw_set_member_box(m[0], set, colour, flags);
  } else if (kept > 1) {
    int fm = family_mask(set);
    if (fm & SPAN_FAM_CELL_BOX) {
      if (fam == 2 && !t) {
        draw_cell_post(cand_row(m[0]), cand_col(m[0]), flags, colour);
      } else {
        for (int i = 0; i + 1 < kept; i++)
          draw_set_span(cand_row(m[i]), cand_col(m[i]), cand_digit(m[i]), cand_row(m[i + 1]),
                        cand_col(m[i + 1]), cand_digit(m[i + 1]), g_cube_set_size, colour,
                        flags | (i > 0 ? 0x200 : 0), fm);
        if (!draw) draw_set_around(m[kept - 1], set, colour, flags);
      }
    } else {
      draw_set_shape(set, m, kept, g_cube_set_size, colour, flags);
    }
  }
  if (g_view_opts & VIEW_LINK_ZONES) draw_house_if_shown(set, flags | 0x20);
  g_draw_alpha = saved;
}

// Draws everything belonging to one path. The truths go before draw_logic_cells because they leave
// the marks it checks, and the mean goes before both truths and links. With draw at 0 the list of
// shown links stays empty.
void draw_path_scene(PathRecord* path, int draw) {
  if (!path) return;
  g_path_mono = (path->flags & PATH_ILLEGAL) ? 1 : 0;
  // The ramp has to be ready before draw_truth_set picks heat colours from it.
  if ((path->flags & PATH_CHAIN) && g_heat_on) init_colour_ramps(3);
  const i16* truths;
  int nt = truth_list(path, &truths);
  const i16* covers;
  int nc = cover_list(path, &covers);
  box_digit_mean(path, nt, covers, nc);
  for (int i = 0; i < nt; i++) {
    draw_truth_set(path, truths[i], (path->flags & PATH_CHAIN) ? i : -1, nt, draw);
    if (g_view_opts & VIEW_TRUTH_ZONES) draw_house_if_shown(truths[i], 0x10);
  }
  g_shown_link_count = 0;
  for (int i = 0; i < nc; i++) {
    int s = covers[i];
    if (s < 0 || s >= NSETS || !(g_set_flags[s] & SETF_COVER)) continue;
    if (draw && g_shown_link_count < MAX_SHOWN_LINKS) g_shown_links[g_shown_link_count++] = (i16)s;
    draw_link(s, truths, nt, draw);
  }
  if (g_ur_count > 0 && (g_logic_opts & LOGIC_USE_URS)) draw_ur_boxes();
  if (g_morph_pick_state && g_pick_cand >= 0 && g_pick_cand < NCANDS) {
    int k = g_pick_cand;
    // The picked candidate's row, column and box for its digit, numbered by set block: a candidate
    // at row 2, column 4, digit index 6 gives 24, 81 + 42 = 123 and, in box 1, 243 + 15 = 258.
    draw_house(cand_row(k) * 9 + cand_digit(k), 0x20000000);
    draw_house(81 + cand_col(k) * 9 + cand_digit(k), 0x20000000);
    draw_house(243 + box_of(cand_row(k), cand_col(k)) * 9 + cand_digit(k), 0x20000000);
  }
  draw_logic_cells(path, draw);
  // The index is found by pointer difference, so path must be an element of g_paths whenever
  // g_search_display is off.
  if (!g_search_display) path_caption((int)(path - g_paths), g_shown_links, g_shown_link_count);
}

// Draws one set a little thicker than asked, so that it stands out from a bar of the given size. A
// set without members changes nothing.
void highlight_set(int set, int size, int cube_size, int dark) {
  int m[MAX_CANDS];
  int n = set_members(set, m);
  if (n <= 0) return;
  float saved = g_draw_alpha;
  u32 vo = g_view_opts;
  bool t = tilted();
  g_draw_alpha = t ? 0.88f : 0.8f;
  // Cleared so that draw_set_span can't restyle the highlight like an ordinary bar. The options
  // are put back at the end, so a return added in between would have to restore them as well as
  // g_draw_alpha.
  g_view_opts.fetch_and(~(u32)(VIEW_BARS_UNBLENDED | VIEW_BARS_OUTLINED | VIEW_BARS_BLENDED));
  u32 colour = dark ? 0x202020 : g_link_colours[family_of(set) < 5 ? family_of(set) : 4];
  const int flags = 0x885;
  bool cell = family_of(set) == 2, box = family_of(set) == 3;
  int fm = family_mask(set);
  if (n == 1) {
    if (cell && !t)
      draw_cell_post(cand_row(m[0]), cand_col(m[0]), flags, colour);
    else
      draw_set_member_box(m[0], set, colour, flags);
  } else if (box) {
    // The box is followed member by member, while rows and columns below need just one span over
    // their range.
    for (int i = 0; i + 1 < n; i++)
      draw_set_span(cand_row(m[i]), cand_col(m[i]), cand_digit(m[i]), cand_row(m[i + 1]),
                    cand_col(m[i + 1]), cand_digit(m[i + 1]), size + (t ? 1 : 4), colour, flags, fm);
  } else if (cell && !t) {
    draw_cell_post(cand_row(m[0]), cand_col(m[0]), flags, colour);
  } else {
    draw_members_span(m, n, size + (t ? 1 : 3), colour, flags, fm);
  }
  if (t)
    for (int i = 0; i < n; i++) {
      int k = m[i];
      draw_scene_box(cand_row(k), cand_col(k), cand_digit(k), cube_size, cube_size, cube_size,
                     0x909090, 0x8CC);
      if (cand_selected(k) && !g_hide_markers) marker_once(k, WHITE, g_cand_size + 5, 0xDD);
    }
  g_view_opts = vo;
  g_draw_alpha = saved;
}
