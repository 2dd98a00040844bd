#include "engine/loop/command_loop.h"

#include <cstring>

#include "engine/core/engine_lock.h"
#include "engine/core/grid.h"
#include "engine/core/log.h"
#include "engine/core/marks.h"
#include "engine/core/path_store.h"
#include "engine/core/random.h"
#include "engine/core/stopwatch.h"
#include "engine/core/transforms.h"
#include "engine/core/undo_ring.h"
#include "engine/files/defs_file.h"
#include "engine/files/image_export.h"
#include "engine/files/paste.h"
#include "engine/files/puzzle_clipboard.h"
#include "engine/files/puzzle_file.h"
#include "engine/files/set_paste.h"
#include "engine/host.h"
#include "engine/search/path_ops.h"
#include "engine/loop/board_input.h"
#include "engine/loop/engine_hooks.h"
#include "engine/loop/grid_edit.h"
#include "engine/loop/keys.h"
#include "engine/loop/path_choice.h"
#include "engine/render/camera.h"
#include "engine/render/cube_scene.h"
#include "engine/render/logic_diagram.h"
#include "engine/render/palette.h"
#include "engine/render/raster.h"
#include "engine/render/raster3d.h"
#include "engine/loop/short_load.h"
#include "engine/render/render.h"
#include "engine/search/cand_bits.h"
#include "engine/search/chaos_search.h"
#include "engine/search/chaos_settings.h"
#include "engine/search/cover_groups.h"
#include "engine/search/fast_index.h"
#include "engine/search/perms.h"
#include "engine/solver/generator.h"
#include "engine/solver/method_catalogue.h"
#include "engine/solver/puzzle_checks.h"
#include "engine/solver/step_solver.h"

i32 g_blank_view;
std::atomic<i32> g_show_first_path{0};

std::atomic<i32> g_last_command{0};
std::atomic<u32> g_pass_count{0};
std::atomic<i32> g_engine_idle{0};

// Calibration wait: long enough for a stable rate, short enough for start-up.
static const u64 CALIBRATION_US = 20000;
// Poll sleeps in milliseconds: after a paint (it bounds the rate of hover
// repaints), and when nothing changed (the GUI's bell ends this one).
static const int POLL_AFTER_PAINT_MS = 10;
static const int POLL_IDLE_MS = 50;

// Check mask of the pass: kept across passes, cleared for a new puzzle.
static u32 s_check_mask;

// A path operation started by a request word, with the busy flag around it.
static void busy_path_operation(int op) {
  g_engine_busy = 1;
  path_operation(op);
  g_engine_busy = 0;
}

int translate_request_a() {
  u32 w = g_request_a.exchange(0);
  if (w & REQA_PASTE_GRID) return CMD_PASTE_GRID;
  if (w & REQA_PASTE_SETS) return CMD_PASTE_SETS;
  if (w & REQA_PASTE_NRCTZ) return CMD_PASTE_NRCTZ;
  if (w & REQA_PASTE_RIBBON) return CMD_PASTE_RIBBON;
  if (w & REQA_PASTE_EUREKA_CLEAN) return CMD_PASTE_CHAIN0;
  if (w & REQA_PASTE_EUREKA) return CMD_PASTE_CHAIN0 + 1;
  if (w & REQA_ADD_EUREKA_CLEAN) return CMD_PASTE_CHAIN0 + 2;
  if (w & REQA_ADD_EUREKA) return CMD_PASTE_CHAIN3;
  if (w & REQA_PASTE_NICE_LOOP) return CMD_PASTE_NICE_LOOP;
  if (w & (REQA_BACKTRACK | REQA_BACKTRACK_SAVE)) {
    g_engine_busy = 1;
    backtrack_solutions(100, (w & REQA_BACKTRACK) ? 0 : 1);
    g_engine_busy = 0;
    return CMD_NONE;
  }
  if (w & REQA_QUICK_EDIT) {
    g_blank_view = 1;
    return CMD_EDIT;
  }
  if (w & REQA_NEW_GRID) {
    g_blank_view = 1;
    return CMD_EDIT_CLEARED;
  }
  if (w & REQA_WORK_BITS) {
    // The pass reads these bits itself.
    g_request_a.fetch_or(w);
    return CMD_AGAIN;
  }
  if (w & REQA_TRUTHS_TO_LINKS) {
    busy_path_operation(PATH_OP_REDUCE_TRUTHS);
    g_redraw_request = 1;
    return CMD_PASS;
  }
  if (w & REQA_COVER_GROUPS) {
    busy_path_operation(PATH_OP_LINKS_THEN_GROUPS);
    return CMD_NONE;
  }
  if (w & REQA_PICK) {
    clear_kill_marks();
    g_pick_request = w;
    g_pick_state = 1;
    update_board_cursor(0);
    if (g_tl_state) {
      g_redraw_request = 1;
      return CMD_PASS;
    }
    return CMD_NONE;
  }
  return CMD_NONE;
}

int translate_request_b() {
  u32 w = g_request_b.exchange(0);
  int code = CMD_NONE;
  if (w & REQB_SINGLES) {
    code = CMD_UNDO_PUSH;
  } else if (w & REQB_CLEAR_COLOURS) {
    clear_cell_colours();
  } else if (w & REQB_CLEAR_TEMP_MARKS) {
    clear_temp_marks();
  } else if (w & REQB_CLEAR_USER_MARKS) {
    clear_grid_flags((int)g_grid_clear_mask.load());
  } else if (w & REQB_RESTORE_START) {
    code = load_original_puzzle() ? CMD_PASS : CMD_REEVALUATE;
  } else if (w & REQB_REEVALUATE) {
    code = CMD_REEVALUATE;
  } else if (w & REQB_UNDO) {
    undo();
    code = CMD_REEVALUATE;
  } else if (w & REQB_REDO) {
    redo();
    code = CMD_REEVALUATE;
  } else if (w & REQB_FIND_SETS) {
    busy_path_operation(PATH_OP_ALL_AS_TRUTHS);
    code = CMD_PASS;
  } else if (w & REQB_GENERATE) {
    g_blank_view = 1;
    code = CMD_GENERATE;
  } else if (w & (REQB_EDIT_GROUP | REQB_EDIT_ALL_GROUPS)) {
    undo_push(1, 1);
    if (g_path_count > 0 && g_cur_path >= 0 && g_cur_path < g_path_count)
      apply_cover_groups(g_cur_path, g_cover_group_cur, w);
    code = CMD_PASS;
  } else if (w & REQB_LEAVE_GROUPS) {
    g_logic_opts.fetch_and(~(u32)LOGIC_EDIT_MODES);
    g_logic_opts.fetch_or(LOGIC_TRUTH_ENTRY);
    update_board_cursor(0);
    code = CMD_PASS;
  } else if (w & REQB_REMOVE_LINKS) {
    busy_path_operation(PATH_OP_REDUCE_LINKS);
  } else if (w & REQB_FIND_ELIMS) {
    busy_path_operation(PATH_OP_REDUCE_LOGIC);
  } else if (w & REQB_CLEAN_EDIT) {
    clean_edit_buffer();
  }
  g_request_b = 0;
  g_redraw_request = 1;
  return code;
}

int finish_pick() {
  if (g_morph_pick_state == 1 && (g_key_mods & 7) == 0) g_morph_pick_state = 2;
  hit_test_update();
  if (g_morph_pick_state == 2) {
    morph_command();
    g_morph_pick_state = 0;
    g_request_a = REQA_GRID_EDITED | REQA_SKIP_CHECK;
    return CMD_AGAIN;
  }
  return CMD_NONE;
}

void pick_mark(int row, int col, int digit) { set_truthlink_mark(cand_at(row, col, digit), 8); }

// What the last paint showed; a difference forces the next paint.
struct PaintedState {
  i32 mouse_x, mouse_y;
  u32 view_flags;
  u32 check_result;
  i32 check_code;
  i32 spinning;
};
static PaintedState s_painted;

static void view_paint(int mode) {
  // The GUI's words are taken before anything is drawn: a request or a
  // pointer move it stores while this paints asks for the next paint.
  g_redraw_request = 0;
  s_painted.mouse_x = g_mouse_x;
  s_painted.mouse_y = g_mouse_y;
  bool shown = g_cur_path >= 0 && g_cur_path < g_path_count;
  if (shown) g_cur_mask = g_paths[g_cur_path].cand_mask;
  clear_cand_colours();
  no_paths_caption();
  camera_update_frame();
  clear_frame(g_frame_rgb, g_frame_depth, g_board_colour);
  draw_cube_frame();
  draw_candidate_cubes();
  if (g_spinning) draw_filter_highlight();
  if (shown) run_short_load_solvers();
  if (shown) {
    show_path(g_cur_path, mode);
  } else {
    g_spread_layout = 0;
    // A picked step with no path (the solved grid) is shown all the same.
    g_list_pick_pending = 0;
  }
  paint_view(1);
  if (g_spinning) {
    draw_board_plane();
    draw_axis_labels();
  } else {
    draw_axis_labels();
    draw_select_box_on_board();
    blit_board();
  }
  if (mode == 0 && !(g_layout_opts & LAYOUT_LARGE)) {
    int x, y;
    diagram_frame_origin(&x, &y);
    set_draw_target(g_frame_rgb, FRAME_WIDTH);
    draw_diagram(x, y);
    draw_solution_grid();
  }
  draw_select_box();
  draw_progress_segments();
  blit_view();
  g_wheel_step = 0;
  s_painted.view_flags = g_view_flags;
  s_painted.check_result = g_check_result;
  s_painted.check_code = g_check_code;
  s_painted.spinning = g_spinning;
  g_status_dirty.fetch_or(STATUS_BAR);
}

// The solver window's path counter and list follow the path the board
// shows, whoever changed it (its arrows, the keys, the wheel, a search).
static void tell_solver_of_path() {
  static i32 told_path = -1, told_count = -1;
  if (!g_solver_open || g_solver_busy) return;
  const i32 cur = g_cur_path, count = g_path_count;
  if (cur == told_path && count == told_count) return;
  told_path = cur;
  told_count = count;
  shs_notify(SHS_REFRESH, SHS_UPDATE_PATH_SHOWN, 0);
}

static bool view_changed() {
  return g_redraw_request != 0 || g_mouse_x != s_painted.mouse_x ||
         g_mouse_y != s_painted.mouse_y || g_view_flags != s_painted.view_flags ||
         g_check_result != s_painted.check_result || g_check_code != s_painted.check_code ||
         g_spinning != s_painted.spinning || (g_spinning && g_auto_rotate);
}

static int leave_view_loop(int code) {
  if (g_blank_view) {
    // A long command follows: the user sees an empty view until it ends.
    fill_frame(g_board_colour);
    blit_view();
    g_blank_view = 0;
  }
  g_engine_idle = 0;
  g_last_command = code;
  return code;
}

// ESC stays here; every other key goes to the key handler.
static int take_key() {
  int key = g_key_mailbox.exchange(0);
  if (key == KEY_ESC) {
    g_escape_flags.fetch_or(ESCAPE_BOARD);
    console_trace("-------------tsiv got ESCAPE");
    return CMD_NONE;
  }
  return key ? handle_key(key) : CMD_NONE;
}

int view_loop(int mode) {
  g_redraw_request = 1;
  g_view_angle_z = 0.0f;
  g_view_flags_req = g_view_flags.load();
  bool paint = true;
  for (;;) {
    if (paint) {
      view_paint(mode);
      if (mode & 3) return CMD_NONE;
      tell_solver_of_path();
      paint = false;
      g_engine_idle = 1;
      // A mouse rotation paints at the frame rate; a still pointer still
      // ends in the idle sleep below.
      if (!g_mouse_rotate) engine_sleep_ms(POLL_AFTER_PAINT_MS);
    }
    // Read before the words: input stored after this look rings past it.
    const u32 rung = engine_wake_count();
    if (g_engine_quit) return leave_view_loop(CMD_QUIT);
    if (g_click_pending.exchange(0)) paint = true;
    if (g_show_first_path.exchange(0)) {
      g_cur_path = 0;
      paint = true;
    }
    if (take_key() == CMD_AGAIN) return leave_view_loop(CMD_AGAIN);
    if (g_pick_state == 2) return leave_view_loop(CMD_PICKED);
    if (g_restart) return leave_view_loop(CMD_RESTART);
    if (g_request_a) {
      int code = translate_request_a();
      if (code) return leave_view_loop(code);
    }
    if (g_request_b) {
      int code = translate_request_b();
      if (code) return leave_view_loop(code);
    }
    if (g_pick_state == 5) return leave_view_loop(CMD_PICKED);
    g_view_flags = g_view_flags_req.load();
    if (g_morph_pick_state) {
      int code = finish_pick();
      if (code) return leave_view_loop(code);
    }
    if (g_wheel_step == 1 || g_wheel_step == -1) {
      if (g_wheel_step == 1) next_path(0);
      else prev_path(0);
      g_wheel_step = 2;
      paint = true;
    }
    if (g_select_box) paint = true;
    if (paint || view_changed()) {
      paint = true;
      continue;
    }
    g_engine_idle = 1;
    engine_idle_sleep_ms(POLL_IDLE_MS, rung);
  }
}

static void start_puzzle() {
  g_restart = 0;
  std::memset(g_logic_marks, 0, sizeof g_logic_marks);
  clear_kill_marks();
  clear_cand_scores();
  g_check_result = 0;
  g_pick_state = 0;
  g_pick_request = 0;
  enable_top_menus(4095, 4095);
  set_status_labels(0);
  reset_paths();
  if (g_load_mods.exchange(0) != 0) load_case_dialog(0);
  int cur = g_cur_case;
  if (cur < 0 || cur >= g_puzzle_count)
    log_text("Restore puzzle no.\n", LOG_ERROR);
  else if (load_puzzle(cur, g_case_name, G_RELOAD))
    save_last(1);
  if (g_startup_flag.exchange(0)) log_text("Loading new puzzle file\n", LOG_ERROR);
  g_request_a = 0;
  g_view_opts.fetch_or(VIEW_BOARD_LID);
  if ((g_view_opts & VIEW_BAR_STYLES) == 0) g_view_opts.fetch_or(VIEW_BARS_PLAIN);
  refresh_tool_windows();
  reset_toolbar_buttons(0);
  update_filter_buttons();
  g_solution_count = 0;
  accept_grid(0);
  g_engine_keys = 0;
  g_defs.g_image_index = 0;
  g_check_code = 0;
  g_cursor_mode = 0;
  s_check_mask = 0;
  u32 lo = g_logic_opts;
  bool truth_entry = (lo & LOGIC_TRUTH_ENTRY) || !(lo & LOGIC_CAND_ENTRY);
  g_logic_opts.fetch_and(~(u32)LOGIC_EDIT_MODES);
  g_logic_opts.fetch_or(truth_entry ? LOGIC_TRUTH_ENTRY : LOGIC_CAND_ENTRY);
  update_board_cursor(0);
  reset_pick();
  g_render_opts |= RENDER_LIT_FACES;
  clear_cand_colours();
  g_logic_opts.fetch_and(~(u32)LOGIC_CLEARED_AT_START);
  undo_push(1, 1);
  reset_path_display();
  g_status_dirty.fetch_or(STATUS_BAR);
  g_redraw_request = 1;
  if (g_logic_restored) {
    g_base_bits = g_edit_base_bits.bytes;
    g_cover_bits = g_edit_cover_bits.bytes;
  }
}

static bool grid_is_solved() {
  int placed = 0;
  for (int k = 0; k < NCANDS; k++) placed += (g_grid[k] & 3) == GRID_PLACED;
  return placed == NCELLS;
}

// The validity check of a pass; false when the grid is solved and the pass
// goes straight to its end.
static bool check_pass(u32 request) {
  if (request & REQA_SKIP_CHECK) {
    mark_wrong_entries();
    if (!grid_is_solved()) return true;
    g_cur_path = 0;
    g_path_count = 0;
    return false;
  }
  mark_wrong_entries();
  u32& e = s_check_mask;
  if (g_layout_opts & LAYOUT_SOLVE_SINGLES) e |= 0xf;
  if (!(g_layout_opts & LAYOUT_NO_ASSIGN_SINGLES)) e |= 0x1000;
  if (g_wrong_entries) return true;
  if (e == 0) {
    if (!grid_is_solved()) return true;
    g_cur_path = 0;
    g_path_count = 0;
    return false;
  }
  u32 f = 0;
  if (g_solution_count != 0) f = (u32)basic_check(e & 0xf);
  // A grid the check solved still runs the rest of the pass on no paths.
  if (grid_is_solved()) {
    g_cur_path = 0;
    g_path_count = 0;
  } else if (f) {
    rebuild_model();
  }
  return true;
}

// The end of every pass: the engine is idle again. The pass took its word
// when it began; what the GUI posted since is left for the next poll. The
// edit bit is the pass's own (new_path sets it for the path it opens).
static void end_pass() {
  s_check_mask = 0;
  // A search's labels go with its run: the values below are the board's.
  set_status_labels(0);
  set_status_values(0);
  gui_callback(104, 1);
  g_stop_request = 1;
  g_request_a.fetch_and(~(u32)REQA_GRID_EDITED);
  gui_callback(109, 1);
  refresh_cell_digits();
  g_pass_count.fetch_add(1);
}

// FIND, SOLVE and the second solve request.
static void run_solver_request(u32 w) {
  set_status_labels(1);
  g_chaos_mode = 0;
  if (w & REQA_FIND) {
    g_solve_kind = 1;
    solve_driver(0);
  } else if (w & REQA_SOLVE) {
    g_solve_kind = 2;
    solve_driver(1);
  } else {
    solve_driver(2);
  }
  solver_window_notify();
}

static void run_pass() {
  // One read serves the whole pass: a request posted later, even during
  // the check, waits for the next pass and runs there once.
  const u32 w = g_request_a.exchange(0);
  rebuild_model();
  if (check_pass(w)) {
    clean_busets();
    if (w & REQA_CHAOS) {
      set_status_labels(1);
      chaos_run();
      step_set_top(0);
    } else if (w & (REQA_FIND | REQA_SOLVE | REQA_SOLVE_DRIVER_2)) {
      run_solver_request(w);
    } else if ((w & REQA_GRID_EDITED) || g_logic_restored) {
      add_edit_path(g_cur_path, g_logic_restored);
      // The edited logic is evaluated anew when it is next shown: its links
      // take their cover flag and its eliminations are worked out.
      g_last_evaluated_path = -1;
    }
    if (!g_path_count) new_path(1);
  }
  end_pass();
}

// The paste commands read g_paste_buf, which the GUI filled before it set
// the request bit.
static void run_paste(int code) {
  switch (code) {
    case CMD_PASTE_GRID:
      // A pasted grid is a new puzzle, not the loaded record: the tool windows
      // drop the old one's steps.
      if (paste_grid_puzzle()) {
        leave_puzzle_record(BUFFER_PASTED);
        refresh_tool_windows();
      }
      break;
    case CMD_PASTE_NRCTZ: paste_nrctz(); break;
    case CMD_PASTE_SETS: paste_sets(0); break;
    case CMD_PASTE_NICE_LOOP: paste_nice_loop(); break;
    case CMD_PASTE_RIBBON: paste_ribbon(); break;
    default: paste_chain(code - CMD_PASTE_CHAIN0); break;
  }
}

// Acts on one code; returns false when the puzzle loop must restart.
static bool dispatch(int code) {
  switch (code) {
    case CMD_PICKED:
      if (g_pick_request & REQA_PICK) set_truthlink_mark(g_pick_cand, 8);
      g_pick_state = 1;
      update_board_cursor(0);
      g_request_a = REQA_GRID_EDITED;
      return true;
    case CMD_REEVALUATE:
      g_request_a.fetch_or(REQA_SKIP_CHECK);
      return true;
    case CMD_PASTE_GRID:
    case CMD_PASTE_NRCTZ:
    case CMD_PASTE_SETS:
    case CMD_PASTE_NICE_LOOP:
    case CMD_PASTE_CHAIN0:
    case CMD_PASTE_CHAIN0 + 1:
    case CMD_PASTE_CHAIN0 + 2:
    case CMD_PASTE_CHAIN3:
    case CMD_PASTE_RIBBON:
      run_paste(code);
      g_request_a.fetch_or(REQA_SKIP_CHECK);
      return true;
    case CMD_GENERATE:
      set_status_labels(2);
      if (generate_puzzle()) leave_puzzle_record(BUFFER_GENERATED);
      clear_set_bits(3);
      reset_paths();
      // A new puzzle: the tool windows drop the old one's steps.
      refresh_tool_windows();
      g_request_a = REQA_GRID_EDITED;
      set_status_labels(0);
      return true;
    case CMD_UNDO_PUSH:
      undo_push(1, 1);
      s_check_mask = 15;
      return true;
    case CMD_EDIT:
    case CMD_EDIT_CLEARED:
      edit_grid(code == CMD_EDIT_CLEARED);
      return true;
    case CMD_RESTART:
      return false;
    default:
      return true;
  }
}

int engine_main(int argc, const char* command_text) {
  (void)argc;
  std::lock_guard<std::mutex> hold(g_engine_lock);
  fill_engine_hooks();
  // The tick rate is measured across the engine's own set-up (the fonts, the
  // first touch of the frame and depth buffers), so its wait costs nothing,
  // and it is known before the first call into the GUI.
  g_tick_start = read_tick();
  const TickCalibration calibration = calibration_begin(read_tick, monotonic_us);
  init_view();
  init_board_palette();
  init_search_memory();
  fill_frame(g_board_colour);
  clear_frame_depth();
  g_ticks_per_ms = calibration_end(calibration, read_tick, monotonic_us, CALIBRATION_US);
  enable_candidate_editor_items(0);
  if (command_text && command_text[0]) log_fmt(LOG_PLAIN, "cmd=%s\n", command_text);
  relayout_frame(1);
  set_status_labels(0);
  set_status_values(0);
  enable_top_menus(4095, 4095);
  init_colour_ramps(3);
  build_method_index();
  seed_random(tick_elapsed());
  while (!g_engine_quit) {
    start_puzzle();
    bool same_puzzle = true;
    while (same_puzzle && !g_engine_quit) {
      run_pass();
      int code = view_loop(0);
      if (code == CMD_QUIT) return 0;
      same_puzzle = !g_restart && dispatch(code);
    }
  }
  return 0;
}
