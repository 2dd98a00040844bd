/*
 * Runs the mode in which the user enters or corrects a puzzle with mouse and keys. edit_grid_begin
 * saves or clears the state, switches the display over and draws the candidates; edit_grid_step
 * then handles one turn of hover, click, request and key until it returns 1. Accepting passes the
 * grid through accept_grid, discarding goes through undo_restore, and both finish in end_mode.
 * Each change is written straight into g_grid and shown through board_handover, while the static
 * hover and running fields carry the state between turns.
 */
#include "engine/loop/grid_edit.h"

#include <chrono>
#include <cstring>

#include "engine/core/engine_lock.h"
#include "engine/core/grid.h"
#include "engine/core/log.h"
#include "engine/core/path_store.h"
#include "engine/core/undo_ring.h"
#include "engine/files/puzzle_clipboard.h"
#include "engine/host.h"
#include "engine/loop/keys.h"
#include "engine/render/board_painter.h"
#include "engine/render/geometry.h"
#include "engine/render/palette.h"
#include "engine/render/view_handover.h"
#include "engine/solver/puzzle_checks.h"

// Indexed by the low two bits of a grid byte. Entry 0, for an absent candidate, is filled in by
// edit_grid_begin from the board colours.
static u32 s_value_colours[4] = {0, 0x000000, EDIT_LIVE_COLOUR, 0};
static int s_saved_spread, s_saved_style;
static u32 s_saved_layout;
static int s_hover_col = -1, s_hover_row = -1, s_hover_slot = 0;
static bool s_running;
// The mode began from an empty grid: what it enters is a new puzzle.
static bool s_cleared;

static long now_ms() {
  using namespace std::chrono;
  return (long)duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Switching on saves the spread, layout and candidate style, and switching off writes them back,
// so layout changes made during the mode are dropped. A second call with on set before the
// matching off would save the editor's own values over the user's.
void edit_mode_on_off(int on) {
  g_edit_mode = on;
  if (on) {
    s_saved_spread = g_spread_layout;
    g_spread_layout = 0;
    s_saved_layout = g_layout_opts;
    g_layout_opts.fetch_and(~(u32)LAYOUT_GRID_SIZE_LO);
    s_saved_style = g_cand_style;
    g_cand_style = 0;
    disable_toolbar_buttons(0xFFFFF);
    enable_top_menus(0xFFF, 0xC04);
  } else {
    // The toolbar comes back with its default mask, undo and redo included.
    reset_toolbar_buttons(0);
    enable_top_menus(0xFFF, 0xFFF);
    g_spread_layout = s_saved_spread;
    g_layout_opts = s_saved_layout;
    g_cand_style = s_saved_style;
  }
  enable_candidate_editor_items(on);
  select_draw_target(on ? 1 : 0);
  init_board_palette();
  g_redraw_request = 1;
}

// g_board_posted is raised before the blit and the first wait ends when the other side clears it.
// Each wait has its own time limit, so with wait_buttons the call can take up to twice
// HANDOVER_TIMEOUT_MS.
void board_handover(int wait_buttons) {
  g_board_posted = 1;
  blit_board();
  // The GUI may be gone or stuck: never wait for it for ever.
  long start = now_ms();
  while (g_board_posted && !g_engine_quit && now_ms() - start < HANDOVER_TIMEOUT_MS)
    engine_sleep_ms(1);
  if (!wait_buttons) return;
  start = now_ms();
  while (g_mouse_buttons && !g_engine_quit && now_ms() - start < HANDOVER_TIMEOUT_MS)
    engine_sleep_ms(1);
  // The press just handled is released: its latch may still be set.
  g_mouse_presses = 0;
}

// Turns the pointer into board pixels, then into a cell and one of its nine slots. With a pitch of
// 60, x = 165 and y = 70 give column 2, row 1; the rest 45 and 10 become sx = 2 and sy = 0, so the
// slot is 3. Outside the board the result is 0.
int mouse_to_cell(int* col, int* row) {
  const int p = g_cube_pitch;
  const int half = g_board_px / 2;
  const int x = g_mouse_x + g_pan_x - g_view_x - half + 60;
  const int y = g_mouse_y + g_pan_y - g_view_y - half + 60;
  int c = (p <= 0 || x < 0 || x / p > 8) ? -1 : x / p;
  int r = (p <= 0 || y < 0 || y / p > 8) ? -1 : y / p;
  *col = c;
  *row = r;
  if (c < 0 || r < 0) return 0;
  int sx = (x - c * p) * 3 / p, sy = (y - r * p) * 3 / p;
  if (sx > 2) sx = 2;
  if (sy > 2) sy = 2;
  return 3 * sy + sx + 1;
}

// Enter becomes 's', or 'S' with the lowest modifier bit set; digits and ESC pass unchanged and
// other keys give 0. A typed letter s therefore does not accept the grid.
int edit_key(int key) {
  if (key == KEY_LF || key == KEY_ENTER) return (g_key_mods & 1) ? 'S' : 's';
  if ((key >= '0' && key <= '9') || key == KEY_ESC) return key;
  return 0;
}

static u32 value_colour(u8 b) { return s_value_colours[b & 3]; }

static void draw_edit_candidates(int backgrounds) {
  if (backgrounds) draw_board_grid(1);
  for (int r = 0; r < 9; r++)
    for (int c = 0; c < 9; c++)
      for (int d = 0; d < 9; d++) draw_one_candidate(c, r, d + 1, value_colour(g_grid[cand_at(r, c, d)]));
}

static void redraw_hover(int c, int r, int slot, u32 colour) {
  if (c < 0 || r < 0 || slot < 1 || slot > 9) return;
  draw_one_candidate(c, r, slot, colour);
}

// Shared ending for accept, discard and quit. The request word is assigned, not or-ed, so other
// bits still waiting in it are replaced by REQA_GRID_EDITED.
static void end_mode() {
  draw_board_grid(1);
  edit_mode_on_off(0);
  clean_busets();
  paint_view(0);
  blit_board();
  g_request_a = REQA_GRID_EDITED;
  s_running = false;
}

// Makes every candidate that is not placed live, keeping the upper flag bits, and then runs the
// basic check, so the placed digits act as the givens of a fresh grid.
static void finish_givens() {
  for (u8& b : g_grid)
    if ((b & 3) != GRID_PLACED) b = (u8)((b & ~3) | GRID_LIVE);
  basic_check(0);
  draw_edit_candidates(1);
  board_handover(0);
  accept_grid(9);
}

void edit_grid_begin(int clear) {
  s_value_colours[0] = (g_board_colour_dark + g_board_colour / 2) / 2;
  // The push enables the undo button: it comes before the editor disables
  // the toolbar, so undo stays off with the rest while the editor runs.
  if (clear) {
    clear_all_logic(0);
  } else {
    undo_push(1, 1);
  }
  edit_mode_on_off(1);
  if (clear) std::memset(g_grid, 0, sizeof g_grid);
  s_hover_col = s_hover_row = -1;
  s_hover_slot = 0;
  draw_board_grid(1);
  draw_edit_candidates(1);
  board_handover(0);
  // A press left over from before the mode would otherwise count as the first edit.
  g_mouse_buttons = 0;
  g_mouse_presses = 0;
  s_running = true;
  s_cleared = clear != 0;
}

// Ends the mode with the entered grid kept.
static void end_accepted() {
  end_mode();
  if (s_cleared) leave_puzzle_record(BUFFER_ENTERED);
}

// A digit layer: filled when fewer than EDIT_FILL_LIMIT cells hold it, else
// emptied. Placed digits stay.
static void toggle_layer(int d) {
  // Placed digits are left out of the count. With a limit of 41, a layer with 40 live cells is
  // filled and one with 41 is emptied.
  int live = 0;
  for (int k = d; k < NCANDS; k += 9) live += (g_grid[k] & 3) == GRID_LIVE;
  for (int k = d; k < NCANDS; k += 9) {
    if ((g_grid[k] & 3) == GRID_PLACED) continue;
    g_grid[k] = live < EDIT_FILL_LIMIT ? (u8)((g_grid[k] & ~3) | GRID_LIVE) : (u8)(g_grid[k] & ~3);
  }
}

int edit_grid_step() {
  if (!s_running) return 1;
  // Read before any input is looked at and handed to the idle sleep below, so a wake-up that
  // arrives during this turn can be told from an old one.
  const u32 rung = engine_wake_count();
  // A press is taken once, where the pointer is now.
  const int presses = g_mouse_presses.exchange(0);
  int c, r;
  int slot = mouse_to_cell(&c, &r);
  bool acted = false;
  if (c < 0 || r < 0) {
    if (s_hover_slot) {
      int k = cand_at(s_hover_row, s_hover_col, s_hover_slot - 1);
      redraw_hover(s_hover_col, s_hover_row, s_hover_slot, value_colour(g_grid[k]));
      board_handover(0);
      s_hover_slot = 0;
    }
  } else if (slot >= 1 && slot <= 9) {
    if (c != s_hover_col || r != s_hover_row || slot != s_hover_slot) {
      if (s_hover_slot) {
        // The slot left behind gets its colour back from the grid byte, because the hover colour
        // was never stored there.
        int k = cand_at(s_hover_row, s_hover_col, s_hover_slot - 1);
        redraw_hover(s_hover_col, s_hover_row, s_hover_slot, value_colour(g_grid[k]));
      }
      redraw_hover(c, r, slot, EDIT_HOVER_COLOUR);
      board_handover(0);
      s_hover_col = c;
      s_hover_row = r;
      s_hover_slot = slot;
    }
    u8* cell = &g_grid[cand_at(r, c, 0)];
    const int d = slot - 1;
    // The latched presses are added to the held buttons so that a click shorter than one turn
    // still counts.
    const int buttons = g_mouse_buttons | presses;
    if (buttons & 1) {
      bool had_digit = false;
      for (int k = 0; k < 9; k++)
        if ((cell[k] & 3) == GRID_PLACED) {
          // Placement is lifted before the toggle, so a left click on the placed digit itself
          // clears it and then makes it a live candidate.
          cell[k] &= (u8)~3;
          had_digit = true;
        }
      cell[d] = (cell[d] & 3) == GRID_LIVE ? (u8)(cell[d] & ~3) : (u8)((cell[d] & ~3) | GRID_LIVE);
      draw_edit_candidates(had_digit);
      board_handover(1);
      acted = true;
    } else if (buttons & 2) {
      // Remembered before the cell is zeroed: a right click on the digit already placed leaves the
      // cell empty instead of placing it again.
      bool was_placed = (cell[d] & 3) == GRID_PLACED;
      for (int k = 0; k < 9; k++) cell[k] = 0;
      if (!was_placed) cell[d] = GRID_PLACED;
      draw_edit_candidates(1);
      board_handover(1);
      acted = true;
    }
  } else if (slot < 1) {
    log_fmt(LOG_DETAIL, "CAND=%d \n", slot);
  } else {
    log_text("CAND 9+\n", LOG_INFO);
  }
  u32 req = g_request_a;
  if (req & REQA_EDITOR_ABORT) {
    g_request_a = 0;
    // Restoring comes before end_mode, whose repaint then shows the old grid.
    undo_restore(1, 1);
    end_mode();
    return 1;
  }
  if (req & REQA_EDITOR_SAVE) {
    g_request_a = 0;
    accept_grid(9);
    end_accepted();
    return 1;
  }
  if (req & REQA_EDITOR_ADD) {
    g_request_a = 0;
    finish_givens();
    end_accepted();
    return 1;
  }
  int key = edit_key(g_key_mailbox.exchange(0));
  if (key >= '1' && key <= '9') {
    toggle_layer(key - '1');
    draw_edit_candidates(1);
    board_handover(0);
    acted = true;
  } else if (key == KEY_ESC) {
    undo_restore(1, 1);
    end_mode();
    return 1;
  } else if (key == 's') {
    accept_grid(9);
    end_accepted();
    return 1;
  } else if (key == 'S') {
    finish_givens();
    end_accepted();
    return 1;
  }
  if (g_engine_quit) {
    end_mode();
    return 1;
  }
  if (!acted) engine_idle_sleep_ms(EDIT_IDLE_MS, rung);
  return 0;
}

void edit_grid(int clear) {
  edit_grid_begin(clear);
  while (!edit_grid_step()) {
  }
}
