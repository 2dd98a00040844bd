/*
 * Turns key codes into navigation and display changes, and offers the steps for paths, puzzles and
 * cover groups that handle_key builds on. Keys arrive through g_key_mailbox, which the two wait
 * functions empty with an atomic exchange so that a key is taken once. The steps mostly change an
 * index and raise g_redraw_request; step_puzzle raises the reload and restart flags instead.
 */
#include "engine/loop/keys.h"

#include <chrono>
#include <thread>

#include "engine/core/engine_lock.h"
#include "engine/core/log.h"
#include "engine/core/marks.h"
#include "engine/core/path_store.h"
#include "engine/files/image_export.h"
#include "engine/files/puzzle_file.h"
#include "engine/host.h"
#include "engine/loop/board_input.h"
#include "engine/loop/chain_record.h"
#include "engine/loop/command_loop.h"
#include "engine/render/camera.h"
#include "engine/render/cube_scene.h"
#include "engine/render/logic_diagram.h"
#include "engine/render/palette.h"
#include "engine/render/raster.h"
#include "engine/render/raster3d.h"
#include "engine/render/status_panel.h"
#include "engine/search/chaos_settings.h"
#include "engine/search/cover_groups.h"
#include "engine/search/exact_cover.h"


// Steps of 'A' and 'S'.
static const int PATH_JUMP = 50;
static const int KEY_POLL_MS = 1;

// Engine shutdown is reported as ESC, so a caller blocked here is let out as if the user had
// cancelled.
int wait_key() {
  for (;;) {
    int key = g_key_mailbox.exchange(0);
    if (key) return key;
    if (g_engine_quit) return KEY_ESC;
    engine_sleep_ms(KEY_POLL_MS);
  }
}

// The mailbox is looked at before the limit is tested, so a timeout of 0 still takes a waiting
// key. The time is a sum of nominal sleeps, not a clock reading.
int wait_key_for(int timeout_ms) {
  for (int waited = 0;; waited += KEY_POLL_MS) {
    int key = g_key_mailbox.exchange(0);
    if (key || waited >= timeout_ms) return key;
    engine_sleep_ms(KEY_POLL_MS);
  }
}

int next_path(int puzzle) {
  if (puzzle) return step_puzzle(1);
  int n = g_cur_path + 1;
  g_cur_path = n >= g_path_count ? 0 : n;
  g_redraw_request = 1;
  return 0;
}

int prev_path(int puzzle) {
  if (puzzle) return step_puzzle(0);
  int n = g_cur_path - 1;
  if (n < 0) n = g_path_count > 0 ? g_path_count - 1 : 0;
  g_cur_path = n;
  g_redraw_request = 1;
  return 0;
}

// Wraps at both ends of the file. With no puzzles, backward from 0 gives -1, which the check below
// raises to 0.
int step_puzzle(int forward) {
  int count = g_puzzle_count;
  int cur = g_cur_case;
  if (forward)
    cur = cur + 1 > count - 1 ? 0 : cur + 1;
  else
    cur = cur <= 0 ? count - 1 : cur - 1;
  if (cur < 0) cur = 0;
  g_cur_case = cur;
  G_RELOAD = 1;
  g_restart = 1;
  csel_number = cur;
  fill_puzzle_list(9);
  return 0;
}

// Positions run from 0 to the count inclusive, one more than there are groups: with 3 groups,
// stepping back from 0 gives 3 and forward from 3 gives 0.
void cover_group_prev() {
  int n = g_cover_group_cur - 1;
  g_cover_group_cur = n < 0 ? g_cover_group_count : n;
  g_redraw_request = 1;
}

void cover_group_next() {
  int n = g_cover_group_cur + 1;
  g_cover_group_cur = n > g_cover_group_count ? 0 : n;
  g_redraw_request = 1;
}

// The engine's arrow codes run two above the toolkit's (the toolkit's 316
// and 318 are back and forward, 317 and 319 up and down): here Left steps
// back, Right forward, Up and Down as the engine's 317 and 319.
int handle_key(int code) {
  u32 lo = g_logic_opts;
  if (lo & LOGIC_ENTRY_MODES) {
    if (code == KEY_RIGHT) next_path(0);
    else if (code == KEY_LEFT) prev_path(0);
  }
  // While permutations are shown, this branch shuts out the cover-group keys below, Enter and ESC
  // included.
  if ((g_perm_view_opts & PERMV_SHOW_PERMS) && g_last_perm_count > 0) {
    if (code == KEY_UP || code == KEY_DOWN) {
      int n = g_shown_perm + (code == KEY_UP ? 1 : -1);
      if (n >= g_last_perm_count) n = 0;
      if (n < 0) n = g_last_perm_count - 1;
      g_shown_perm = n;
      g_redraw_request = 1;
      return 0;
    }
  } else if (lo & LOGIC_COVER_GROUPS) {
    switch (code) {
      case KEY_LF:
      case KEY_ENTER:
        leave_cover_group_if_active((g_key_mods & 1) ? REQB_EDIT_ALL_GROUPS : REQB_EDIT_GROUP);
        return 0;
      case KEY_ESC:
        leave_cover_group_if_active(REQB_LEAVE_GROUPS);
        return 0;
      case KEY_UP:
        cover_group_prev();
        return 0;
      case KEY_DOWN:
        cover_group_next();
        return 0;
      default:
        break;
    }
  }
  if (code >= '1' && code <= '9') return 0;
  if (code == KEY_ESC) {
    if (g_pick_state == 1) {
      g_pick_state = 0;
      g_redraw_request = 1;
      update_board_cursor(0);
    }
    g_stop_request = 1;
    return KEY_ESC;
  }
  switch (code) {
    case 'A':
      // Every single step wraps, so with 20 paths a jump of 50 from path 0 ends on path 10.
      for (int i = 0; i < PATH_JUMP; i++) prev_path(0);
      break;
    case 'S':
      for (int i = 0; i < PATH_JUMP; i++) next_path(0);
      break;
    case 'M':
      g_drag_sensitivity = g_drag_sensitivity <= 0.5f ? 1.0f : 0.5f;
      break;
    case 'R':
      g_heat_on = !g_heat_on;
      break;
    case 'T':
      g_span_swap = !g_span_swap;
      g_redraw_request = 1;
      break;
    case 'U':
      g_auto_rotate++;
      g_redraw_request = 1;
      break;
    case 'V':
      g_auto_rotate--;
      g_redraw_request = 1;
      break;
    case 'Z':
      g_auto_rotate = 0;
      g_redraw_request = 1;
      break;
    case 'X':
      g_movie_mode = !g_movie_mode;
      if (g_movie_mode) log_text("Movie mode on\n", LOG_INFO);
      else log_text("Movie mode off\n", LOG_PLAIN);
      break;
    case 'C':
      chain_on_off(0);
      break;
    default:
      break;
  }
  return 0;
}
