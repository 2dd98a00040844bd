/*
 * Turns menu and toolbar ids into work for the engine. on_frame_command passes an id to
 * run_frame_command, which looks in the request table, then the paste table, then a switch; most
 * paths end by writing a request word or by making a short call under the engine lock, and
 * end_frame_command then clears the selections and restores the focus. Commands that would collide
 * with a running task go through stop_running_task first. The rest opens the tool windows, where
 * the explorer is a session: opening it backs up the puzzle and disables saving, and
 * finish_explorer_session undoes both.
 */
#include "gui/commands/dispatcher.h"

#include <unistd.h>
#include <wx/wx.h>

#include "engine/engine.h"
#include "gui/bridge/bridge.h"
#include "gui/frame/frame.h"
#include "gui/commands/frame_commands.h"
#include "engine/core/transforms.h"
#include "engine/loop/board_input.h"
#include "gui/commands/clipboard_transfer.h"
#include "gui/frame/control_state.h"
#include "gui/commands/file_commands.h"
#include "gui/commands/frame_services.h"
#include "gui/commands/menu_table.h"


// Selects which of the two request globals, g_request_a or g_request_b, a table row writes to.
enum : int { WORD_A = 0, WORD_B = 1 };

// Each row holds the id, the request word, the value and stop_first. With stop_first set to 1, a
// press during a running task stops that task and sends nothing, so the command has to be given
// again.
static const RequestCommand request_commands[] = {
    {ID_RESTORE_ORIGINAL, WORD_B, REQB_RESTORE_START, 0},
    {ID_REMOVE_UNUSED_LINKS, WORD_B, REQB_REMOVE_LINKS, 0},
    {ID_FIND_ALL_ELIMS, WORD_B, REQB_FIND_ELIMS, 0},
    {ID_TRUTHS_TO_LINKS, WORD_A, REQA_TRUTHS_TO_LINKS, 0},
    {ID_FIND_BASE_COVER, WORD_B, REQB_FIND_SETS, 0},
    {ID_BACKTRACK_SOLVE, WORD_A, REQA_BACKTRACK, 0},
    {ID_BACKTRACK_SAVE, WORD_A, REQA_BACKTRACK_SAVE, 0},
    {ID_QUICK_EDIT, WORD_A, REQA_QUICK_EDIT, 0},
    {ID_CLEAR_AND_EDIT, WORD_A, REQA_NEW_GRID, 0},
    {ID_EDITOR_SAVE_EXIT, WORD_A, REQA_EDITOR_SAVE, 0},
    {ID_EDITOR_ABORT, WORD_A, REQA_EDITOR_ABORT, 0},
    {ID_EDITOR_ADD_EXIT, WORD_A, REQA_EDITOR_ADD, 0},
    {ID_SOLVE_SINGLES_ONCE, WORD_B, REQB_SINGLES, 0},
    {ID_LOOP_MAKER, WORD_B, REQB_MAKER_LOOP, 1},
    {ID_GRID_EDITED, WORD_A, REQA_GRID_EDITED, 1},
    {ID_TOGGLE_ASSUMES, WORD_A, REQA_PICK, 0},
    {ID_CLEAN_EDIT, WORD_B, REQB_CLEAN_EDIT, 0},
    {ID_CLEAR_HIGHLIGHTS, WORD_B, REQB_CLEAR_COLOURS, 0},
    {ID_CLEAR_CAND_MARKS, WORD_B, REQB_CLEAR_TEMP_MARKS, 0},
};

// The paste commands and the request each sends after a successful read.
static const struct { int id; u32 request; } paste_commands[] = {
    {ID_PASTE_GRID, REQA_PASTE_GRID},
    {ID_PASTE_SOLUTION, REQA_PASTE_SETS},
    {ID_PASTE_RIBBON, REQA_PASTE_RIBBON},
    {ID_PASTE_NRCTZ, REQA_PASTE_NRCTZ},
    {ID_PASTE_EUREKA_CLEAN, REQA_PASTE_EUREKA_CLEAN},
    {ID_PASTE_EUREKA, REQA_PASTE_EUREKA},
    {ID_ADD_EUREKA_CLEAN, REQA_ADD_EUREKA_CLEAN},
    {ID_ADD_EUREKA, REQA_ADD_EUREKA},
    {ID_PASTE_NICE_LOOP, REQA_PASTE_NICE_LOOP},
};

// Returns a pointer into the static table, valid for the whole run, or null when the id is not a
// plain request command.
const RequestCommand* find_request_command(int id) {
  for (const RequestCommand& c : request_commands)
    if (c.id == id) return &c;
  return nullptr;
}

// The stop protocol: while a task runs (g_stop_request 0) a press only asks
// it to stop. True when the press was used up that way.
static bool stop_running_task() {
  i32 running = 0;
  // One atomic step: the flag goes from 0 to 1 only if it is still 0. When it is already non-zero
  // it stays as it is, and the caller carries on with its command.
  return g_stop_request.compare_exchange_strong(running, 1);
}

static void send(int word, u32 value) {
  if (word == WORD_A) g_request_a = value;
  else g_request_b = value;
}

// "Select Region and Save" starts the region selection (its right click saves
// the box, which becomes the last region); the other three save at once.
static void image_save(int id) {
  // With the image directory missing, the user is asked for one. The second check catches a
  // cancelled or unusable choice, and then nothing is saved.
  if (access(g_image_dir, F_OK) != 0) {
    choose_image_directory(g_main_frame);
    if (access(g_image_dir, F_OK) != 0) return;
  }
  if (id == ID_SELECT_REGION_SAVE) with_engine([] { begin_select_box(); });
  else if (id == ID_SAVE_IMAGE_BORDER) save_grid_image(g_main_frame, IMAGE_BOARD_BORDER);
  else if (id == ID_SAVE_LAST_REGION) save_grid_image(g_main_frame, IMAGE_LAST_REGION);
  else save_grid_image(g_main_frame, IMAGE_BOARD);
}

// The tables are searched before the switch, so an id listed in a table never reaches a case of
// its own. Ids found nowhere are ignored.
void run_frame_command(int id) {
  if (const RequestCommand* c = find_request_command(id)) {
    if (c->stop_first && stop_running_task()) return;
    send(c->word, c->value);
    if (id == ID_TOGGLE_ASSUMES) enable_remove_assumptions();
    return;
  }
  for (const auto& p : paste_commands) {
    if (p.id != id) continue;
    // The request is sent only after a successful read; a failed paste still ends the command.
    if (paste_from_clipboard()) g_request_a = p.request;
    return;
  }
  switch (id) {
    case ID_STOP:
    case ID_STOP_SPARE:
      g_stop_request = 1;
      return;
    case ID_EDIT_COVER_GROUP:
    case ID_EDIT_ALL_GROUPS:
    case ID_RETURN_TO_EDIT:
      // These three mean something only in cover group mode and are ignored outside it.
      if (g_logic_opts & LOGIC_COVER_GROUPS)
        leave_cover_group_mode(id == ID_EDIT_COVER_GROUP ? REQB_EDIT_GROUP
                               : id == ID_EDIT_ALL_GROUPS ? REQB_EDIT_ALL_GROUPS
                                          : REQB_LEAVE_GROUPS);
      return;
    case ID_BUTTON_APPLY_LOGIC:
      if (g_solver_open) return;
      // The marks are applied under the lock before the stop test. During a running task a press
      // therefore applies the marks and asks the task to stop, but sends no re-evaluation; with
      // the engine busy nothing happens at all.
      if (!with_engine([] {
            undo_push(1, 1);
            apply_path_marks();
          }))
        return;
      if (stop_running_task()) return;
      g_request_b = REQB_REEVALUATE;
      return;
    case ID_COPY_SOLUTION: copy_logic_to_clipboard(1); return;
    case ID_COPY_SOLUTION_LONG: copy_logic_to_clipboard(2); return;
    case ID_COPY_DIAGRAM_NRC: copy_logic_to_clipboard(5); return;
    case ID_COPY_DIAGRAM_RCN: copy_logic_to_clipboard(6); return;
    case ID_COPY_DIAGRAM_SYMBOLS: copy_logic_to_clipboard(7); return;
    case ID_TRANSPOSE:
      with_engine([] { transpose_command(); });
      return;
    case ID_NEW_EMPTY_PATH:
      gui_new_path(1);
      return;
    case ID_COPY_PUZZLE: copy_puzzle_to_clipboard(1); return;
    case ID_COPY_PM_GRID: copy_puzzle_to_clipboard(2); return;
    case ID_COPY_PM_AND_PUZZLE: copy_puzzle_to_clipboard(3); return;
    case ID_SAVE_IMAGE_BORDER:
    case ID_SELECT_REGION_SAVE:
    case ID_SAVE_LAST_REGION:
    case ID_SAVE_GRID_IMAGE:
      image_save(id);
      return;
    case ID_REMOVE_ALL_ASSUMES:
      // The menu item is greyed only if the engine took the call; a busy engine leaves it enabled
      // for another try.
      if (with_engine([] { truth_link_selected(9); })) menu_enable(ID_REMOVE_ALL_ASSUMES, false);
      return;
    case ID_ASSUME_TRUE:
    case ID_ASSUME_FALSE:
    case ID_DONT_ASSUME: {
      // 1 assumes true, -1 assumes false and 0 drops the assumption; the remove-all command above
      // passes 9.
      const int mode = id == ID_ASSUME_TRUE ? 1 : id == ID_ASSUME_FALSE ? -1 : 0;
      if (with_engine([mode] { truth_link_selected(mode); })) enable_remove_assumptions();
      return;
    }
    case ID_GOTO_URL:
      open_puzzle_url_checked();
      return;
    case ID_SWAP_PATH_BASE:
      // On a busy engine it returns before the repaint and the request, so neither is asked for a
      // swap that did not take place.
      if (gui_swap_path_base() == ENGINE_BUSY) {
        show_engine_busy();
        return;
      }
      g_redraw_request = 11;
      g_request_a = REQA_GRID_EDITED;
      return;
    case ID_CLEAR_USER_MARKS:
    case ID_CLEAR_RED_MARKS:
    case ID_CLEAR_BLUE_MARKS:
      // The mask is written before the request so that it is in place when the request is served.
      // The value 12 is 4 | 8, so clearing user marks covers both the red and the blue ones.
      g_grid_clear_mask = id == ID_CLEAR_USER_MARKS ? 12 : id == ID_CLEAR_RED_MARKS ? 4 : 8;
      g_request_b = REQB_CLEAR_USER_MARKS;
      return;
    case ID_BUTTON_MAKER:
      if (stop_running_task()) return;
      if (!with_engine([] { g_check_result = 0; })) return;
      g_request_b = REQB_GENERATE;
      return;
    case ID_UNDO:
    case ID_REDO:
      // The request goes out before the stop and the stop's result is ignored, so unlike the maker
      // button a single press both ends a running task and leaves the undo or redo waiting.
      g_request_b = id == ID_UNDO ? REQB_UNDO : REQB_REDO;
      stop_running_task();
      return;
    default:
      return;
  }
}

void end_frame_command() {
  // The selection clear is best effort: a busy engine keeps its selection.
  EngineTryLock lock;
  // g_serving_engine_call lets the clear go ahead even when this try did not get the lock.
  if (lock.owns() || g_serving_engine_call) clear_selections(3);
  if (g_main_frame) g_main_frame->SetFocus();
}

void on_frame_command(VekFrame&, wxCommandEvent& event) {
  // Commands are dropped until the engine is ready.
  if (!g_engine_ready) return;
  run_frame_command(event.GetId());
  end_frame_command();
}

void on_file_command(VekFrame& frame, wxCommandEvent& event) {
  if (event.GetId() == ID_BUTTON_LOAD_FILE) {
    if (wxWindow* w = wxDynamicCast(event.GetEventObject(), wxWindow)) w->Refresh();
  }
  puzzle_file_command(&frame, event.GetId(), 0);
  if (g_main_frame) g_main_frame->SetFocus();
}

// Runs the window's maker if one is set. A null maker is a normal case: it is logged under the
// given name, cut to fit the line, and the caller gets null.
wxWindow* make_tool_window(wxWindow* (*maker)(wxWindow*), wxWindow* parent, const char* name) {
  if (!maker) {
    char line[120];
    std::snprintf(line, sizeof line, "%s: not available\n", name);
    log_text(line, 3);
    return nullptr;
  }
  return maker(parent);
}

void raise_explorer(wxWindow* parent, int wanted_mode) {
  // Keeps g_pfe_state - 1 within the three texts below; a closed explorer returns here. Asking for
  // the open mode raises its window, and another mode only asks the user to leave the present one.
  if (g_pfe_state < PFE_PUZZLES || g_pfe_state > PFE_EDIT_LIBRARY) return;
  if (g_pfe_state == wanted_mode) {
    if (g_pfe_frame) g_pfe_frame->Raise();
    return;
  }
  static const char* const texts[3] = {"Please exit the Puzzle Explorer first.",
                                       "Please exit the Library Viewer first.",
                                       "Please exit the Library Editor first."};
  wxMessageBox(texts[g_pfe_state - 1], "Switch Windows", wxOK, parent);
}

// Opens the explorer in the mode its id selects, or passes to raise_explorer when a session is
// already open. Before a new session it refuses if there is no current case, or if calls are still
// queued for the engine.
void on_explorer(VekFrame& frame, wxCommandEvent& event) {
  const int id = event.GetId();
  if (g_pfe_state == PFE_CLOSED && g_cur_case == -1) {
    wxMessageBox("Please save the current puzzle first", "Explorer", wxOK | wxICON_ERROR, &frame);
    return;
  }
  const int mode = id == ID_METHODS_SEARCH         ? PFE_SAMPLES
                   : id == ID_EDIT_METHODS_LIBRARY ? PFE_EDIT_LIBRARY
                                                   : PFE_PUZZLES;
  // The last session's end has not reached the engine yet.
  if (g_pfe_state == PFE_CLOSED && engine_calls_waiting()) {
    show_engine_busy();
    return;
  }
  if (g_pfe_state != PFE_CLOSED) {
    raise_explorer(&frame, mode);
    return;
  }
  if (!g_make_explorer) {
    make_tool_window(nullptr, &frame, "Puzzle File Explorer");
    return;
  }
  // Samples mode gives the library root on both sides, puzzle mode the puzzle root on both, and
  // library editing the puzzle root on the left with the library on the right.
  const char* left = mode == PFE_SAMPLES ? g_library_root : g_puzzle_root;
  const char* right = mode == PFE_PUZZLES ? g_puzzle_root : g_library_root;
  std::snprintf(g_pfe_roots[0], PFE_ROOT_SIZE, "%s", left);
  std::snprintf(g_pfe_roots[1], PFE_ROOT_SIZE, "%s", right);
  g_pfe_kind = mode - 1;
  g_pfe_library_mode = mode == PFE_SAMPLES ? 1 : 0;
  g_pfe_state = mode;
  g_pfe_two_panes = mode == PFE_SAMPLES ? 0 : 1;
  // The session needs the backup, since its end reloads from it. If the engine is busy, state and
  // kind go back to closed, so the next attempt starts afresh; the other fields are simply
  // rewritten then.
  if (!with_engine([] { backup_puzzle(); })) {
    g_pfe_state = PFE_CLOSED;
    g_pfe_kind = 0;
    return;
  }
  // Saving and the puzzle list stay disabled for the whole session; finish_explorer_session
  // enables them again.
  enable_puzzle_save_items(0);
  if (g_puzzle_combo) g_puzzle_combo->Enable(false);
  g_pfe_frame = g_make_explorer(&frame);
}

void finish_explorer_session(int restore) {
  g_pfe_kind = 0;
  // The current file goes back to the kept or the original puzzle's, also
  // when the engine is busy at the close: the puzzle list and the save items
  // wait for it.
  engine_call_in_order([restore] {
    // With restore 0 the last puzzle is reloaded; otherwise the original is, with a restart. The
    // result feeds the puzzle list, and the resave items are enabled only for RELOAD_VALID_INDEX.
    int r = 0;
    if (restore == 0) {
      r = reload_last();
    } else {
      r = reload_original();
      g_restart = 1;
      G_RELOAD = 3;
    }
    if (g_puzzle_combo) g_puzzle_combo->Enable(true);
    enable_puzzle_save_items(1);
    fill_puzzle_list(r);
    set_frame_title(g_puzzle_dir, g_puzzle_file, g_cur_case);
    enable_resave_items(r == RELOAD_VALID_INDEX);
  });
}

// Keeps to one navigator: while g_nav_open is set, a further press only raises the window, if
// there is one.
void on_chaotic_search(VekFrame& frame, wxCommandEvent& event) {
  (void)event;
  if (g_nav_open) {
    if (g_nav_frame) g_nav_frame->Raise();
    return;
  }
  if (!g_make_navigator) {
    make_tool_window(nullptr, &frame, "QUELT Chaotic Search Navigator");
    return;
  }
  g_nav_open = 1;
  g_nav_frame = g_make_navigator(&frame);
}

void on_solver_window(VekFrame& frame, wxCommandEvent& event) {
  (void)event;
  // With the window open, the command works as a toggle on g_solver_raised: 1 hides it, any other
  // value shows and raises it.
  if (g_solver_open && g_solver_window) {
    if (g_solver_raised == 1) {
      g_solver_window->Hide();
      g_solver_raised = 0;
    } else {
      g_solver_window->Show();
      g_solver_window->Raise();
      g_solver_raised = 1;
    }
    return;
  }
  g_solver_window = make_tool_window(g_make_solver_window, &frame, "Solver window");
}
