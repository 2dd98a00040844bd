// The core's GUI-thread entry points: each runs its engine call under a
// try-lock, or returns ENGINE_BUSY having done nothing.
#include "engine/core/engine_lock.h"
#include "engine/core/path_store.h"
#include "engine/core/undo_ring.h"

// The engine's answer and ENGINE_BUSY come back through the same int, so a caller must test for
// ENGINE_BUSY before it reads the value as a result.
int gui_new_path(int clear) { return gui_entry(new_path, clear); }
int gui_swap_path_base() { return gui_entry(swap_path_base); }
int gui_apply_set_command(int code) { return gui_entry(apply_set_command, code); }
int gui_clear_all_logic(int request) { return gui_entry(clear_all_logic, request); }
int gui_edit_current_path(u32 mode) { return gui_entry(edit_current_path, mode); }
int gui_refresh_path_marks(u32 mode) { return gui_entry(refresh_path_marks, mode); }
// A refused call is not queued: the redraw request is lost unless the caller asks again.
int gui_request_paths_redraw() { return gui_entry(request_paths_redraw); }
int gui_reset_path_result(int n) { return gui_entry(reset_path_result, n); }
int gui_toggle_mask_cand(int c) { return gui_entry(toggle_mask_cand, c); }
int gui_toggle_set_cmd(int set, int cover) { return gui_entry(toggle_set_cmd, set, cover); }

int gui_grid_slot_save(int n) { return gui_entry(grid_slot_save, n); }
int gui_grid_slot_load(int n) { return gui_entry(grid_slot_load, n); }
// A refused push stores no undo state, so a caller about to change the grid must look at the
// result first.
int gui_undo_push(int buttons, int advance) { return gui_entry(undo_push, buttons, advance); }
int gui_undo_restore(int buttons, int back) { return gui_entry(undo_restore, buttons, back); }
int gui_undo() { return gui_entry(undo); }
int gui_redo() { return gui_entry(redo); }
int gui_step_goto(int n) { return gui_entry(step_goto, n); }
int gui_step_back() { return gui_entry(step_back); }
int gui_step_forward() { return gui_entry(step_forward); }
// ENGINE_BUSY is neither a match nor a mismatch, so the result cannot be used as a bare truth
// value.
int gui_step_matches_path(int n) { return gui_entry(step_matches_path, n); }
int gui_step_copy_setbits() { return gui_entry(step_copy_setbits); }
