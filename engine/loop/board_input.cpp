/*
 * Turns pointer presses, drags and wheel turns into selections, set toggles and candidate edits. A
 * press is hit-tested in the flat or the cube view, and the result goes into the g_pick words,
 * which board_click and the edit commands then read. Edits that can be undone call undo_push
 * before they touch the grid, and lasting changes are announced with REQA_GRID_EDITED in
 * g_request_a. Context menus are not opened here: a click leaves a request that take_popup_request
 * hands over once.
 */
#include "engine/loop/board_input.h"

#include "engine/core/grid.h"
#include "engine/core/log.h"
#include "engine/core/marks.h"
#include "engine/core/path_store.h"
#include "engine/core/undo_ring.h"
#include "engine/files/puzzle_file.h"
#include "engine/host.h"
#include "engine/loop/chain_record.h"
#include "engine/loop/command_loop.h"
#include "engine/loop/keys.h"
#include "engine/render/board_painter.h"
#include "engine/render/camera.h"
#include "engine/render/cube_scene.h"
#include "engine/render/geometry.h"
#include "engine/render/logic_diagram.h"
#include "engine/render/raster.h"
#include "engine/render/view_handover.h"
#include "engine/search/cand_bits.h"
#include "engine/solver/puzzle_checks.h"

// Spread layout: the shift of each digit position's glyph.
static const int spread_dx[9] = {-4, -4, -4, 0, 0, 0, 4, 4, 4};
// Indexed by position 0 to 8, row by row. Positive is up: hit_test_2d adds this to the pointer's y
// but subtracts spread_dx from its x.
static const int spread_dy[9] = {-4, 0, 4, -4, 0, 4, -4, 0, 4};

// A context menu asked for by the last click, opened by the GUI later.
static int s_popup_pending;
// The clicked candidate's grid byte, or 0 when the click came in the check view.
static int s_popup_flags;
// The 3D view: where the last right press stopped the mouse rotation.
static int s_right_x, s_right_y;

// 0 is idle, 1 waits for a board click, and 2 means board_click took that click; reset_pick
// returns it to 0.
i32 g_pick_state;
u32 g_pick_request;
// 1 or -1 is a step still waiting to be taken up; until it changes, board_wheel sets no further
// step.
i32 g_wheel_step;
std::atomic<i32> g_click_pending{0};

static void request_redraw() { g_redraw_request = 1; }

static int clamp3(int v) { return v < 0 ? 0 : v > 2 ? 2 : v; }

// Positions run 0 to 8 across, then down, so hit_test_update can use them as digits. With a cell
// unit of 12 the pitch is 48: a pointer 100 right of and 70 below the board's corner gives column
// 2, row 1 and, from the remainders 4 and 22, position 3. If only one axis hits, its index is
// still written, but the position is -1 and the result 0.
int hit_test_2d(int* col, int* row, int* pos) {
  const int half = g_board_px / 2;
  const int x0 = g_view_x + half - g_pan_x - 60;
  const int y0 = g_view_y + half - g_pan_y - 60;
  const int pitch = 4 * g_cell_unit;
  const int mx = g_mouse_x, my = g_mouse_y;
  int c = -1, r = -1, p = -1;
  if (pitch > 0) {
    // The comparison must come first because integer division rounds towards zero: 10 pixels left
    // of the board would otherwise count as column 0.
    if (mx >= x0) c = (mx - x0) / pitch;
    if (c > 8) c = -1;
    if (my >= y0) r = (my - y0) / pitch;
    if (r > 8) r = -1;
  }
  if (c >= 0 && r >= 0) {
    int px = (mx - x0 - c * pitch) * 3 / pitch;
    int py = (my - y0 - r * pitch) * 3 / pitch;
    p = py * 3 + px;
    // The first position only chooses which shift to take off, then the division is repeated. In a
    // 48-pixel cell, offset 46 in the top row is third 2; its shift makes it 50, which divides to
    // 3, and clamp3 brings it back to 2.
    if (g_spread_layout) {
      px = clamp3((mx - spread_dx[p] - x0 - c * pitch) * 3 / pitch);
      py = clamp3((my + spread_dy[p] - y0 - r * pitch) * 3 / pitch);
      p = py * 3 + px;
    }
  }
  *col = c;
  *row = r;
  *pos = p;
  return c >= 0 && r >= 0;
}

// Distances stay squared, so HIT_3D_LIMIT is in square pixels. A candidate exactly at the limit
// does not count, and on a tie the lowest index wins. Returns -1 when none is near enough.
int nearest_projected_cand(const i16* xs, const i16* ys, int x, int y) {
  int best = -1;
  long best_d = HIT_3D_LIMIT;
  for (int k = 0; k < NCANDS; k++) {
    if (xs[k] == CAND_NOT_DRAWN) continue;
    long dx = xs[k] - x, dy = ys[k] - y;
    long d = dx * dx + dy * dy;
    if (d < best_d) {
      best_d = d;
      best = k;
    }
  }
  return best;
}

int hit_test_3d(int* col, int* row, int* digit) {
  // The pointer as a projected point: right and up from the cube's centre.
  // The view picture sits VIEW_PANEL_DY below the view's panel point.
  const int span = 2 * (g_board_px / 2);
  const int x = g_mouse_x + g_pan_x - g_view_x - span + 60;
  const int y = g_view_y + VIEW_PANEL_DY + span - g_pan_y - g_mouse_y - 60;
  const int k = nearest_projected_cand(g_cand_screen_x, g_cand_screen_y, x, y);
  if (k < 0) {
    *col = *row = *digit = -1;
    return 0;
  }
  *row = cand_row(k);
  *col = cand_col(k);
  *digit = cand_digit(k);
  return 1;
}

int hit_test_update() {
  int c, r, d;
  int hit = g_spinning ? hit_test_3d(&c, &r, &d) : hit_test_2d(&c, &r, &d);
  if (!hit || d < 0 || d > 8) {
    // Only the valid flag drops on a miss. The row, column, digit and candidate of the last hit
    // stay, and the edit commands go by g_pick_cand, not by this flag.
    g_pick_valid = 0;
    return 0;
  }
  g_pick_row = r;
  g_pick_col = c;
  g_pick_digit = d;
  g_pick_valid = 1;
  int cand = cand_at(r, c, d);
  // Compared before g_pick_cand is overwritten, so moving within one candidate asks for no
  // repaint.
  if (cand != g_pick_cand) request_redraw();
  g_pick_cand = cand;
  u32 mask = 0;
  for (int k = 0; k < 9; k++) {
    int v = g_grid[cand_at(r, c, k)] & 3;
    if (v == GRID_LIVE) mask |= 1u << (k + PICK_MASK_LIVE_SHIFT);
    if (v == GRID_PLACED) mask |= 1u << (k + PICK_MASK_PLACED_SHIFT);
  }
  g_pick_cell_mask = mask;
  return 1;
}

// Leaves a single request; a second one before take_popup_request runs replaces the first one's
// flags. g_pick_active stays set until context_menu_closed.
static void open_menu_for(int cand, int b) {
  g_pick_active = 1;
  g_hit_cand = cand;
  request_redraw();
  s_popup_pending = 1;
  s_popup_flags = b;
}

int take_popup_request(int* flags) {
  if (!s_popup_pending) return 0;
  s_popup_pending = 0;
  *flags = s_popup_flags;
  return 1;
}

void context_menu_closed() {
  g_pick_active = 0;
  request_redraw();
}

void board_left_down() {
  g_click_button = 1;
  if (!g_solver_busy) board_click(0);
  g_click_pending = 1;
}

// In the cube view the first right press stops the rotation and notes the place. A later press
// near that place starts it again, and one farther off falls through to an ordinary right click.
// The distance is squared: a move of 3 and 4 pixels compares 25 with RIGHT_DRAG_LIMIT.
void board_right_down() {
  if (!(g_view_flags & VFLAG_BOARD)) {
    if (g_mouse_rotate) {
      g_mouse_rotate = 0;
      s_right_x = g_mouse_x;
      s_right_y = g_mouse_y;
      set_cursor((i16)s_right_x, (i16)s_right_y, 1);
      return;
    }
    long dx = g_mouse_x - s_right_x, dy = g_mouse_y - s_right_y;
    if (dx * dx + dy * dy < RIGHT_DRAG_LIMIT) {
      // The turning cube follows the pointer: the view loop repaints on its moves.
      g_mouse_rotate = 1;
      request_redraw();
      return;
    }
  }
  g_click_button = 2;
  if (!g_solver_busy) board_click(1);
}

// A left press the logic diagram takes (diagram_drag): 0 when it is not the
// diagram's. The flat board's picture lies over the diagram, so a press on
// the board is the board's.
static int diagram_press() {
  int c, r, p;
  if (!g_spinning && hit_test_2d(&c, &r, &p)) return DIAG_PRESS_NONE;
  return diagram_drag(0);
}

void board_left_up() {
  diagram_drag(1);
  request_redraw();
}

void board_left_dclick() {
  const int taken = diagram_press();
  if (taken == DIAG_PRESS_MARKER) {
    // Cycles 0, 1, 2 and back to 0.
    g_diag_mode = g_diag_mode >= 2 ? 0 : g_diag_mode + 1;
    request_redraw();
    return;
  }
  if (taken) return;
  // With neither candidate entry nor automatic logic on, a double click switches the cursor mode;
  // otherwise it counts as one more left press.
  if (!(g_logic_opts & (LOGIC_CAND_ENTRY | LOGIC_AUTO))) {
    g_cursor_mode = !g_cursor_mode;
    update_board_cursor(0);
    request_redraw();
    return;
  }
  board_left_down();
}

// Decides by the requested flags, not those in force, so a second toggle undoes the first even
// before that has taken effect. LAYOUT_FREEZE_3D keeps the view angles and leaves mouse rotation
// off.
void toggle_cube_view() {
  u32 req = g_view_flags_req;
  if (req & VFLAG_BOARD) {
    g_spinning = 1;
    g_view_flags_req.fetch_and(~(u32)VFLAG_BOARD);
    g_mouse_rotate = (g_layout_opts & LAYOUT_FREEZE_3D) ? 0 : 1;
  } else {
    g_view_flags_req.fetch_or(VFLAG_BOARD);
    if (!(g_layout_opts & LAYOUT_FREEZE_3D)) {
      g_view_angle_x = 0.0f;
      g_view_angle_y = 0.0f;
    }
    g_spinning = 0;
    g_mouse_rotate = 0;
  }
  relayout_board();
  request_redraw();
}

// The first matching use wins: cover groups, then Shift with more than one puzzle, then a step
// along the path. Returns 1 and raises the stop request only when the turn was used.
int board_wheel(int rotation) {
  bool forward = rotation < 0;
  u32 lo = g_logic_opts;
  bool acted = false;
  if (lo & LOGIC_COVER_GROUPS) {
    if (forward) cover_group_prev();
    else cover_group_next();
    acted = true;
  } else if ((lo & LOGIC_ENTRY_MODES) && (g_key_mods & 1) && g_puzzle_count > 1) {
    // After a restored logic the turn still counts as used, so it does not fall through to the
    // path step below.
    if (!g_logic_restored) {
      if (forward) next_path(1);
      else prev_path(1);
    }
    acted = true;
  } else if ((lo & LOGIC_ENTRY_MODES) && g_path_count >= 2 && g_wheel_step != 1 &&
             g_wheel_step != -1) {
    g_wheel_step = forward ? 1 : -1;
    acted = true;
  }
  if (!acted) return 0;
  g_stop_request = 1;
  request_redraw();
  return 1;
}

// Called with down set while the button is held and with 0 on release. The first hit fixes the
// origin and sets state 1; while the state is non-zero, further calls return early and cannot move
// the origin. Release turns 1 into 2, and any other state into 0.
void board_pick_drag(int down) {
  if (down) {
    if (g_morph_pick_state == 0 && g_pick_state == 0) undo_push(1, 1);
    if (g_morph_pick_state || diagram_press()) return;
    if (hit_test_update()) {
      // A pending point pick is left for board_click, so no drag starts here.
      if (g_pick_state != 1) {
        g_morph_pick_state = 1;
        g_morph_pick_row = g_pick_row;
        g_morph_pick_col = g_pick_col;
        g_morph_pick_digit = g_pick_digit;
      }
    } else {
      clear_selections(1);
    }
    return;
  }
  // A press the diagram took was a drag: its release ends it.
  diagram_drag(1);
  g_morph_pick_state = g_morph_pick_state == 1 ? 2 : 0;
  request_redraw();
}

// The frame pixel under the pointer.
static void box_corner(int* x, int* y) { panel_to_frame(g_mouse_x, g_mouse_y, x, y); }

void begin_select_box() {
  g_select_box = 1;
  // The rectangle is stored as start x, end x, start y, end y: entries 0 and 2 are the fixed
  // corner, 1 and 3 the one that follows the pointer.
  box_corner(&g_select_rect[0], &g_select_rect[2]);
  g_select_rect[1] = g_select_rect[0];
  g_select_rect[3] = g_select_rect[2];
}

// The box's four edges, shifted by (dx, dy), in the current target.
static void box_edges(u8* buf, int width, int dx, int dy) {
  const int x0 = g_select_rect[0] - dx, x1 = g_select_rect[1] - dx;
  const int y0 = g_select_rect[2] - dy, y1 = g_select_rect[3] - dy;
  draw_line(buf, x0, y0, x1, y0, width, SELECT_BOX_COLOUR);
  draw_line(buf, x1, y0, x1, y1, width, SELECT_BOX_COLOUR);
  draw_line(buf, x1, y1, x0, y1, width, SELECT_BOX_COLOUR);
  draw_line(buf, x0, y1, x0, y0, width, SELECT_BOX_COLOUR);
}

void draw_select_box_on_board() {
  if (!g_select_box || g_spinning) return;
  box_corner(&g_select_rect[1], &g_select_rect[3]);
  // The flat board is shown over the frame: the box is drawn on it too.
  int bx, by;
  shown_board_place(&bx, &by);
  set_draw_target(g_board_rgb, g_board_image_size);
  box_edges(g_board_rgb, g_board_image_size, bx, by);
}

// Only the cube view reads the pointer here. In the flat view the corner is the one
// draw_select_box_on_board last took, so that call has to come first for both drawings to agree.
void draw_select_box() {
  if (!g_select_box) return;
  if (g_spinning) box_corner(&g_select_rect[1], &g_select_rect[3]);
  // draw_text below is given no buffer, so the target must be the frame by then.
  set_draw_target(g_frame_rgb, FRAME_WIDTH);
  box_edges(g_frame_rgb, FRAME_WIDTH, 0, 0);
  draw_text(499, 750, "LeftClick to Start, RightClick to Save", SELECT_BOX_COLOUR,
            COLOUR_TRANSPARENT, 2);
}

// Returns 0 for a box without width or height. The corners are not sorted: after a drag to the
// left, entry 1 is smaller than entry 0.
int end_select_box() {
  box_corner(&g_select_rect[1], &g_select_rect[3]);
  g_select_box = 0;
  request_redraw();
  return g_select_rect[0] != g_select_rect[1] && g_select_rect[2] != g_select_rect[3];
}

static bool cell_has_placed(int r, int c) {
  for (int k = 0; k < 9; k++)
    if ((g_grid[cand_at(r, c, k)] & 3) == GRID_PLACED) return true;
  return false;
}

// The candidate must be live as well as belong to the set, so a placed or removed one never
// matches.
static bool set_holds_live(int set, int cand) {
  if ((g_grid[cand] & 3) != GRID_LIVE) return false;
  for (int k = 0; k < 4; k++)
    if (g_cands[cand].sets[k] == set) return true;
  return false;
}

// The set the previous click (R, C, D) and this one (r, c, d) choose, or -1.
// Same cell and digit returns -2: the candidate's mask bit is the choice.
static int click_set(int R, int C, int D, int r, int c, int d, bool alt) {
  // Set numbers start at 0 for rows, 81 for columns, 162 for cells and 243 for boxes. A previous
  // click on row 2, column 4, digit 6, followed by the same digit in column 7 of that row, gives 9
  // * 2 + 6 = 24.
  const int prev_box = 243 + 9 * box_of(R, C) + D;
  if (R == r && C == c) return D == d ? -2 : 162 + 9 * r + c;
  if (D != d) return -1;
  if (R == r) return alt ? prev_box : 9 * R + D;
  if (C == c) return alt ? prev_box : 81 + 9 * C + D;
  // The two clicks may lie in different boxes here; board_click checks that both candidates belong
  // to the set before it toggles it.
  return prev_box;
}

// A digit of -1 records a click on a whole cell, which cannot become the first half of a pair.
static void set_last_click(int r, int c, int d) {
  g_last_click_row = r;
  g_last_click_col = c;
  g_last_click_digit = d;
}

// The stages run in a fixed order, and each may use up the click: diagram, selection box, miss,
// pending pick, check colours, chain entry, then selection. The result is 0 on every path.
int board_click(int mode) {
  const bool right = mode == 1;
  if (!right && diagram_press()) {
    request_redraw();
    return 0;
  }
  if (g_select_box) {
    if (right) {
      g_select_box = 0;
    } else {
      // The box starts again at the pointer.
      box_corner(&g_select_rect[1], &g_select_rect[3]);
      g_select_rect[0] = g_select_rect[1];
      g_select_rect[2] = g_select_rect[3];
    }
    request_redraw();
    return 0;
  }
  if (!hit_test_update()) {
    clear_selections(1);
    g_last_click_row = CLICK_OUTSIDE;
    g_pick_active = 0;
    request_redraw();
    return 0;
  }
  if (g_pick_state == 1) {
    g_pick_state = 2;
    update_board_cursor(0);
    return 0;
  }
  const int cand = g_pick_cand;
  const int r = g_pick_row, c = g_pick_col, d = g_pick_digit;
  const int mods = g_key_mods;
  u8 b = g_grid[cand];
  // In the check view a left click colours a candidate in a cell without a placed digit. Shift
  // toggles mark A, a plain click mark B, and each clears the other: a plain click on a candidate
  // marked A leaves only B.
  if (g_view_opts & VIEW_CHECK) {
    if (!right && !cell_has_placed(r, c)) {
      if (mods & 1) g_grid[cand] = (u8)((g_grid[cand] ^ GRID_CHECK_A) & ~GRID_CHECK_B);
      else g_grid[cand] = (u8)((g_grid[cand] ^ GRID_CHECK_B) & ~GRID_CHECK_A);
      request_redraw();
      return 0;
    }
    // With a zero byte the candidate counts as not live, so the code below selects the cell
    // instead.
    b = 0;
  }
  // Cell selections are stored column first, unlike g_solution: row 2, column 5 is entry 47 here
  // and 23 there.
  const int sel = g_cand_sel[cand] ? 3 : g_cell_sel[c * 9 + r] ? 2 : 0;
  // Forgetting the hit lets a second click on a selected candidate reach the branch below that
  // clears the selection or opens the menu.
  if (g_pick_cand == g_hit_cand) g_hit_cand = -1;
  g_stop_request = 1;
  // Counted before this click changes the selection: a pair needs exactly one candidate selected
  // earlier.
  const int ncands = count_selected_cands();
  if (g_engine_keys) {
    chain_click(cand);
    request_redraw();
    return 0;
  }
  const bool ctrl = mods & 4;
  if (!ctrl && sel && cand != g_hit_cand) {
    if (right) open_menu_for(cand, b);
    else clear_selections(1);
    request_redraw();
    return 0;
  }
  const bool live = (b & 3) == GRID_LIVE;
  // Two left clicks on live candidates name the set they share, and that set is toggled. The last
  // click must have been on a candidate, not on a cell or outside the board.
  if (!ctrl && !(sel && right) && ncands == 1 && !right && live && entry_mode() &&
      g_last_click_row >= 0 && g_last_click_digit >= 0) {
    const int R = g_last_click_row, C = g_last_click_col, D = g_last_click_digit;
    int set = click_set(R, C, D, r, c, d, mods & 2);
    bool toggled = false;
    if (set == -2) {
      if (g_logic_opts & LOGIC_CAND_ENTRY) toggle_mask_cand(cand);
    } else if (set >= 0 && set_holds_live(set, cand) && set_holds_live(set, cand_at(R, C, D))) {
      toggle_set_cmd(set, g_cursor_mode);
      clean_busets();
      g_request_a = REQA_GRID_EDITED;
      g_pick_valid = 0;
      toggled = true;
    }
    // A pair that toggles no set is not an error: this click goes on below and is treated as a new
    // selection.
    clear_selections(1);
    if (toggled) {
      g_pick_active = 0;
      reset_last_click();
      request_redraw();
      return 0;
    }
  }
  if (sel && right) {
    open_menu_for(cand, b);
    request_redraw();
    return 0;
  }
  const bool remain = count_selected_cands() + count_selected_cells() > 0;
  const int ci = c * 9 + r;
  bool shift = mods & 1;
  // A plain click on a live candidate selects that candidate; with Shift, or when it is not live,
  // the whole cell is selected.
  if (live && !shift) {
    bool differs = g_last_click_row != r || g_last_click_col != c || g_last_click_digit != d;
    if (!differs && !remain) {
      reset_last_click();
      request_redraw();
      return 0;
    }
    set_last_click(r, c, d);
    g_cand_sel[cand] = !g_cand_sel[cand];
    // Taking away the last selected candidate also forgets the last click, so the next click
    // cannot pair with it.
    if (!g_cand_sel[cand] && count_selected_cands() == 0) {
      g_pick_active = 0;
      reset_last_click();
      request_redraw();
      return 0;
    }
  } else {
    bool other_cell = g_last_click_row != r || g_last_click_col != c;
    if (!other_cell && g_last_click_digit < 0 && !remain) {
      reset_last_click();
      request_redraw();
      return 0;
    }
    set_last_click(r, c, -1);
    g_cell_sel[ci] = !g_cell_sel[ci];
    if (!g_cell_sel[ci] && count_selected_cells() == 0) {
      reset_last_click();
      request_redraw();
      return 0;
    }
  }
  g_pick_active = 1;
  g_hit_cand = cand;
  if (right) open_menu_for(cand, b);
  request_redraw();
  return 0;
}

// Candidate edits.

static bool check_colour_lock() { return !g_spinning && (g_view_opts & VIEW_CHECK); }

static bool pick_in_range() {
  return g_pick_cand >= 0 && g_pick_cand < NCANDS;
}

static bool picked_live() { return pick_in_range() && (g_grid[g_pick_cand] & 3) == GRID_LIVE; }

// Warnings need exactly one solution, since with several a digit that differs from g_solution need
// not be wrong.
static bool solution_unique_warn() {
  return g_solution_count == 1 && (g_layout_opts & LAYOUT_WARN_ERRORS);
}

void assign_picked_digit() {
  if (!pick_in_range()) return;
  const int cand = g_pick_cand;
  const int r = cand_row(cand), c = cand_col(cand), d = cand_digit(cand);
  if ((g_grid[cand] & 3) != GRID_LIVE) {
    if (g_view_opts & VIEW_CHECK) log_text("Impossible Digit\n", LOG_ERROR);
    return;
  }
  undo_push(1, 1);
  // Replaces only the two state bits; the mark bits above them survive.
  g_grid[cand] = (u8)((g_grid[cand] & ~3) | GRID_PLACED);
  drop_cand_sets(cand);
  request_redraw();
  g_request_a = REQA_GRID_EDITED;
  log_fmt(LOG_INFO, "Assign r%dc%d=%d\n", r + 1, c + 1, d + 1);
  // Digits are 0 to 8 in candidates but 1 to 9 in g_solution, so digit index 4 is compared as 5.
  if (solution_unique_warn() && g_solution[r * 9 + c] != d + 1) log_text("Wrong Digit...\n", LOG_ERROR);
}

// In the check view the state changes without an undo step or an edit request. Elsewhere a
// candidate that is already live returns early, which avoids an undo step that changes nothing.
void restore_picked_cand() {
  if (!pick_in_range()) return;
  u8& b = g_grid[g_pick_cand];
  if (g_view_opts & VIEW_CHECK) {
    b = (u8)((b & ~3) | GRID_LIVE);
    return;
  }
  if ((b & 3) == GRID_LIVE) return;
  undo_push(1, 1);
  g_request_a = REQA_GRID_EDITED;
  b = (u8)((b & ~3) | GRID_LIVE);
}

// Clears the whole byte, marks included, and the selection with it. Callers push the undo step
// first.
static void delete_cand(int k) {
  g_grid[k] = 0;
  g_kill_marks[k] = 0;
  g_cand_sel[k] = 0;
}

// Mode 1 only flips the temporary mark and needs no undo step; any other mode deletes the
// candidate.
void clear_picked_cand(int mode) {
  if (check_colour_lock() || !picked_live()) return;
  const int cand = g_pick_cand;
  if (mode == 1) {
    g_grid[cand] ^= GRID_TEMP;
    request_redraw();
    return;
  }
  const int r = cand_row(cand), c = cand_col(cand), d = cand_digit(cand);
  undo_push(1, 1);
  delete_cand(cand);
  log_fmt(LOG_NOTICE, "Clear Candidate %dr%dc%d\n", d + 1, r + 1, c + 1);
  // The reverse of the test in assign_picked_digit: here the error is removing the digit that the
  // solution holds.
  if (solution_unique_warn() && g_solution[r * 9 + c] == d + 1)
    log_text("Wrong Candidate...\n", LOG_ERROR);
  g_request_a = REQA_GRID_EDITED;
}

// Mode 9 clears the marks, the pick state and the selection. Other modes are passed on as the mark
// for each selected candidate, which is then deselected.
void truth_link_selected(int mode) {
  if (check_colour_lock()) return;
  if (mode == 9) {
    reset_pick();
    clear_cand_sel();
  } else {
    for (int k = 0; k < NCANDS; k++) {
      if (!g_cand_sel[k]) continue;
      set_truthlink_mark(k, mode);
      g_cand_sel[k] = 0;
    }
  }
  g_request_a = REQA_GRID_EDITED;
}

// Type 0 deletes, 1 flips the temporary mark and 2 the user mark. The picked candidate must be
// live, though the edit applies to the selection. Types 1 and 2 keep the selection, so repeating
// them reverses the flip.
void edit_selected_cands(int type) {
  if (check_colour_lock() || !picked_live()) return;
  if (type == 0 || type == 2) undo_push(1, 1);
  for (int k = 0; k < NCANDS; k++) {
    if (!g_cand_sel[k]) continue;
    if (type == 1) g_grid[k] ^= GRID_TEMP;
    else if (type == 2) g_grid[k] ^= GRID_USER;
    else if (type == 0) delete_cand(k);
  }
  if (type == 0 || type == 2) g_request_a = REQA_GRID_EDITED;
}

void toggle_true_mark(int type) {
  if (check_colour_lock() || !picked_live()) return;
  undo_push(1, 1);
  switch (type) {
    case 0:
      g_grid[g_pick_cand] ^= GRID_TRUE;
      break;
    case 1:
      // One pass both clears and sets, so the selection replaces the old true marks instead of
      // adding to them.
      for (int k = 0; k < NCANDS; k++) {
        g_grid[k] &= (u8)~GRID_TRUE;
        if (g_cand_sel[k]) {
          g_grid[k] |= GRID_TRUE;
          g_cand_sel[k] = 0;
        }
      }
      break;
    case 2:
      for (u8& b : g_grid) b &= (u8)~GRID_TRUE;
      break;
    case 3:
      for (u8& b : g_grid) b &= (u8)~GRID_USER;
      break;
    default:
      break;
  }
  g_request_a = REQA_GRID_EDITED;
}

// With del 0 it only counts, which gives the number that a call with del set would delete. The
// picked candidate must itself be live and carry a logic mark; otherwise the result is 0.
int delete_logic_cands(int del) {
  if (!picked_live() || !(g_logic_marks[g_pick_cand] & 3)) return 0;
  if (del) undo_push(1, 1);
  int n = 0;
  for (int k = 0; k < NCANDS; k++) {
    if ((g_grid[k] & 3) != GRID_LIVE || !(g_logic_marks[k] & 3)) continue;
    n++;
    if (del) delete_cand(k);
  }
  g_request_a = REQA_GRID_EDITED;
  return n;
}

void mark_wrong_entries() {
  // Bits from an earlier check never outlive it: a check that does not run
  // leaves none, so the basic check is not skipped for ever.
  g_wrong_entries = 0;
  // Without a unique solution the old check marks stay; with one they are cleared even when
  // warnings are off.
  if (g_solution_count != 1) return;
  clear_check_marks();
  if (!(g_layout_opts & LAYOUT_WARN_ERRORS)) return;
  int bits = 0;
  for (int r = 0; r < 9; r++)
    for (int c = 0; c < 9; c++) {
      int s = g_solution[r * 9 + c];
      if (s < 1 || s > 9) continue;
      // A cell keeps one mark, but bits collects both kinds. If the solution is 5 and its
      // candidate is gone while 7 is placed, index 4 writes the removed mark, index 6 overwrites
      // it with the wrong-digit mark, and both bits are set.
      for (int d = 0; d < 9; d++) {
        u8 b = g_grid[cand_at(r, c, d)];
        if (d == s - 1 && !(b & 3)) {
          g_check_marks[c * 9 + r] = CHECK_CAND_REMOVED;
          bits |= WRONG_CAND_REMOVED;
        } else if (d != s - 1 && (b & 3) == GRID_PLACED) {
          g_check_marks[c * 9 + r] = CHECK_WRONG_DIGIT;
          bits |= WRONG_DIGIT_PLACED;
        }
      }
    }
  if (bits) {
    g_wrong_entries = bits;
    request_redraw();
  }
}

void reset_pick() {
  g_pick_request = 0;
  g_pick_state = 0;
  clear_truthlink_marks();
}
