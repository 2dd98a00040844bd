/*
 * Pushes the engine's option bits and counts into menus, toolbar buttons and tool windows.
 * Functions that wrap their work in post_to_gui or run_on_gui move it to the GUI thread, while the
 * plain ones touch widgets directly and belong there already. Buttons are addressed by slot in
 * g_toolbar_buttons, with their pictures in toolbar_button_table, which update_maker_button
 * rewrites and reset_toolbar_buttons reads back. The draw-mode and apply buttons work from an
 * EngineCounts snapshot, fresh when the engine's state can be read and otherwise the last one
 * noted.
 */
#include "gui/frame/control_state.h"

#include <wx/wx.h>

#include <mutex>

#include "engine/engine.h"
#include "engine/host.h"
#include "engine/render/view_handover.h"
#include "gui/bridge/bridge.h"
#include "gui/frame/frame.h"
#include "gui/panel/panel.h"
#include "gui/frame/resources.h"
#include "gui/frame/tool_windows.h"
#include "gui/frame/command_ids.h"
#include "gui/frame/menu_items.h"

u32 g_toolbar_enable_mask = TOOLBAR_DEFAULT_MASK;
i32 g_cat_mode_cache = CAT_MODE_NONE;
i32 g_keys_blocked = 0;

// Bitmaps of the maker button by level 0-15; 16 and above show "beyond".
enum : int { MAKER_BITMAP_BEYOND = 100, APPLY_BITMAP_ELIMS = 69, APPLY_BITMAP_ASSIGNS = 90,
             APPLY_BITMAP_BOTH = 91 };
// Some levels share a picture: 6 and 7 use 98, 8 and 9 use 99, and 10 to 15 fall back to the 92 of
// level 0.
static const i16 maker_bitmaps[16] = {92, 93, 94, 95, 96, 97, 98, 98, 99, 99, 92, 92, 92, 92, 92, 92};

// A missing button, an index out of range or a bitmap that did not load leaves the old picture in
// place. Repainting is left to the caller.
static void set_button_bitmap(BmpBut* b, int index) {
  if (!b || index < 0 || index >= BITMAP_COUNT || !g_toolbar_bitmaps[index]) return;
  if (g_toolbar_bitmaps[index]->IsOk()) b->SetBitmapLabel(*g_toolbar_bitmaps[index]);
}

// The slot is not range-checked, so callers must pass one below TOOLBAR_BUTTON_COUNT; a button
// that does not exist is skipped.
static void enable_button(int slot, bool on) {
  BmpBut* b = g_toolbar_buttons[slot];
  if (!b) return;
  b->Enable(on);
  b->Refresh();
}

void enable_puzzle_save_items(int on) {
  for (int id : {ID_DELETE_PUZZLE, ID_SAVE_TO_SELECTED, ID_SAVE_BEFORE, ID_SAVE_AFTER, ID_SAVE_AS_NEW})
    menu_enable(id, on != 0);
}

void enable_resave_items(int on) {
  for (int id : {ID_RESAVE, ID_RESAVE_NOTES, ID_RESAVE_URL}) menu_enable(id, on != 0);
}

void enable_remove_assumptions() { menu_enable(ID_REMOVE_ALL_ASSUMES, true); }

// The two groups are opposites: the items that start an edit are open while none runs, and those
// that end one are open during it.
void enable_candidate_editor_items(int editing) {
  post_to_gui([editing]() {
    menu_enable(ID_QUICK_EDIT, editing == 0);
    menu_enable(ID_CLEAR_AND_EDIT, editing == 0);
    menu_enable(ID_EDITOR_ABORT, editing != 0);
    menu_enable(ID_EDITOR_ADD_EXIT, editing != 0);
    menu_enable(ID_EDITOR_SAVE_EXIT, editing != 0);
  });
}

void enable_cover_group_items(int on) {
  for (int id : {ID_EDIT_ALL_GROUPS, ID_EDIT_COVER_GROUP, ID_RETURN_TO_EDIT}) menu_enable(id, on != 0);
}

void leave_cover_group_mode(u32 bits) {
  g_request_b = bits;
  for (int id : {ID_DRAW_CANDIDATES, ID_DRAW_TRUTHS, ID_DRAW_TRUTHS_AUTO, ID_FIND_COVER_GROUPS})
    menu_enable(id, true);
  enable_cover_group_items(0);
  // The atomic fetch_and clears this one bit without losing option bits that another thread
  // changes at the same moment.
  g_logic_opts.fetch_and(~(u32)LOGIC_AUTO);
}

void leave_cover_group_if_active(int bits) {
  run_on_gui([bits]() {
    // The mode is tested inside the call, so what counts is the mode in force when the GUI thread
    // runs it, not when it was asked for.
    if (g_logic_opts & LOGIC_COVER_GROUPS) leave_cover_group_mode((u32)bits);
  });
}

void enable_draw_mode_items(int on) {
  static const int pairs[3][2] = {{ID_DRAW_CANDIDATES, TOOLBAR_CAT_C_SLOT},
                                  {ID_DRAW_TRUTHS_AUTO, TOOLBAR_CAT_A_SLOT},
                                  {ID_DRAW_TRUTHS, TOOLBAR_CAT_T_SLOT}};
  for (const auto& p : pairs) {
    menu_enable(p[0], on != 0);
    enable_button(p[1], on != 0);
  }
}

void enable_region_image_item() {
  run_on_gui([]() {
    // Only the region pictures, on this thread, write the last region.
    const i32* r = g_last_region;
    // Both spans of the region must be non-zero: {10, 60, 5, 5} has 50 in one direction and 0 in
    // the other, so there is nothing to save.
    menu_enable(ID_SAVE_LAST_REGION, r[1] - r[0] != 0 && r[3] - r[2] != 0);
  });
}

void check_ignore_singles_item() {
  menu_check(ID_IGNORE_SINGLES, (g_logic_opts & LOGIC_SKIP_SINGLES) != 0);
}

void enable_item_pair(const int (&ids)[2], int bits) {
  menu_enable(ids[0], (bits & 1) != 0);
  menu_enable(ids[1], (bits & 2) != 0);
}

void enable_mode_items() {
  const u32 t = g_logic_opts;
  // The mode is a single bit tested against each row's mask, and truth entry wins if both entry
  // bits are set. In candidate entry it is 2, so the two assume items (3 & 2) are enabled and the
  // other three (1 & 2) are not; mode 4 disables all five.
  const int mode = (t & LOGIC_TRUTH_ENTRY) ? 1 : (t & LOGIC_CAND_ENTRY) ? 2 : 4;
  static const int rows[5][2] = {{ID_ASSUME_TRUE, 3}, {ID_ASSUME_FALSE, 3}, {ID_TRUTHS_TO_LINKS, 1},
                                  {ID_REMOVE_UNUSED_LINKS, 1}, {ID_FIND_ALL_ELIMS, 1}};
  for (const auto& r : rows) menu_enable(r[0], (r[1] & mode) != 0);
}

void enable_undo(int on) {
  post_to_gui([on]() {
    menu_enable(ID_UNDO, on != 0);
    enable_button(TOOLBAR_UNDO_SLOT, on != 0);
  });
}

void enable_redo(int on) {
  post_to_gui([on]() {
    menu_enable(ID_REDO, on != 0);
    enable_button(TOOLBAR_REDO_SLOT, on != 0);
  });
}

// A menu whose bit is missing from mask keeps its state. With mask 6 and values 2, menu 1 is
// enabled, menu 2 is disabled and the rest are untouched.
void enable_top_menus(int mask, int values) {
  post_to_gui([mask, values]() {
    for (int i = 0; i < TOP_MENU_COUNT; i++)
      if (((u32)mask >> i) & 1) menu_enable_top(i, ((u32)values >> i) & 1);
  });
}

// The mask is the whole toolbar state, so a zero bit disables its button, unlike in
// enable_toolbar_buttons. Buttons already in the wanted state are skipped to spare a repaint.
void set_toolbar_enable(u32 mask) {
  for (int i = 0; i < TOOLBAR_BUTTON_COUNT; i++) {
    BmpBut* b = g_toolbar_buttons[i];
    if (!b) continue;
    const bool want = (mask >> i) & 1;
    if (b->IsEnabled() != want) {
      b->Enable(want);
      b->Refresh();
    }
  }
}

// Zero asks for the default here, so this function cannot be used to disable the whole toolbar;
// set_toolbar_enable(0) does that.
void set_toolbar_enable_or_default(u32 mask) {
  if (mask == 0) {
    mask = TOOLBAR_DEFAULT_MASK;
    g_toolbar_enable_mask = mask;
  }
  set_toolbar_enable(mask);
}

// The result can be handed back to set_toolbar_enable to restore the state. A button that does not
// exist reads as disabled.
u32 toolbar_enable_state() {
  u32 mask = 0;
  for (int i = 0; i < TOOLBAR_BUTTON_COUNT; i++)
    if (g_toolbar_buttons[i] && g_toolbar_buttons[i]->IsEnabled()) mask |= 1u << i;
  return mask;
}

void enable_toolbar_buttons(int mask) {
  post_to_gui([mask]() {
    for (int i = 0; i < TOOLBAR_BUTTON_COUNT; i++)
      if (((u32)mask >> i) & 1) enable_button(i, true);
  });
}

void disable_toolbar_buttons(int mask) {
  post_to_gui([mask]() {
    for (int i = 0; i < TOOLBAR_BUTTON_COUNT; i++)
      if (((u32)mask >> i) & 1) enable_button(i, false);
  });
}

// Despite its name, mode is an enable mask for set_toolbar_enable, with 0 standing for the
// default.
void reset_toolbar_buttons(int mode) {
  // The filter words clear at once: the engine reads them right after the call.
  g_digit_filter = 0;
  g_filter_digit = 0;
  post_to_gui([mode]() {
    for (int i = 0; i < TOOLBAR_BUTTON_COUNT; i++) {
      set_button_bitmap(g_toolbar_buttons[i], toolbar_button_table[i].bitmap_normal);
      toolbar_button_table[i].state = 0;
      if (g_toolbar_buttons[i]) g_toolbar_buttons[i]->Refresh();
    }
    // The draw-mode buttons show their normal bitmaps now: the one of the
    // mode in force is selected again at once (a sync the engine posted may
    // already have run; a later one finds the cache up to date).
    g_cat_mode_cache = CAT_MODE_NONE;
    update_cat_buttons();
    u32 mask = (u32)mode;
    if (mask == 0) {
      g_toolbar_enable_mask = TOOLBAR_DEFAULT_MASK;
      mask = TOOLBAR_DEFAULT_MASK;
    }
    set_toolbar_enable(mask);
  });
}

void update_filter_buttons() {
  post_to_gui([]() {
    for (int i = 0; i < FILTER_BUTTON_COUNT; i++) {
      set_button_bitmap(g_filter_buttons[i], filter_button_table[i].bitmap_normal);
      if (g_filter_buttons[i]) g_filter_buttons[i]->Refresh();
    }
  });
}

// Only the low 16 bits count: 0x10003 is level 3 and gives 95, while level 20 gives 100.
int maker_bitmap_for_level(u32 level) {
  level &= 0xffff;
  return level >= 16 ? (int)MAKER_BITMAP_BEYOND : (int)maker_bitmaps[level];
}

void update_maker_button() {
  post_to_gui([]() {
    const int bmp = maker_bitmap_for_level(g_gen_opts);
    // The table row is changed along with the button, so that reset_toolbar_buttons later restores
    // the picture of the current level.
    toolbar_button_table[TOOLBAR_MAKER_SLOT].bitmap_normal = (i16)bmp;
    set_button_bitmap(g_toolbar_buttons[TOOLBAR_MAKER_SLOT], bmp);
    if (g_toolbar_buttons[TOOLBAR_MAKER_SLOT]) g_toolbar_buttons[TOOLBAR_MAKER_SLOT]->Refresh();
  });
}

EngineCounts take_engine_counts() {
  EngineCounts c;
  c.kills = g_kill != 0;
  c.assigns = g_assign_count != 0;
  c.logic_restored = g_logic_restored != 0;
  return c;
}

long pack_engine_counts(const EngineCounts& c) {
  // SYNC_COUNTS_TAKEN is set even when all three flags are false, so an empty snapshot (1) differs
  // from no snapshot (0). Kills with restored logic pack to 0x1 + 0x2 + 0x8 = 0xB.
  return (long)SYNC_COUNTS_TAKEN | (c.kills ? (long)SYNC_HAS_KILLS : 0) | (c.assigns ? (long)SYNC_HAS_ASSIGNS : 0) |
         (c.logic_restored ? (long)SYNC_LOGIC_RESTORED : 0);
}

bool unpack_engine_counts(long packed, EngineCounts* c) {
  // On false, *c keeps its former content, so the caller must not take it for a new snapshot.
  if (!(packed & SYNC_COUNTS_TAKEN)) return false;
  c->kills = (packed & SYNC_HAS_KILLS) != 0;
  c->assigns = (packed & SYNC_HAS_ASSIGNS) != 0;
  c->logic_restored = (packed & SYNC_LOGIC_RESTORED) != 0;
  return true;
}

// Has no lock of its own, which is why the functions that read or write it must stay on the GUI
// thread. It starts all false, so the apply button is disabled until counts are known.
static EngineCounts s_last_counts;

void note_engine_counts(const EngineCounts& c) { s_last_counts = c; }

EngineCounts current_engine_counts() {
  // State already held by this thread is read directly. Otherwise the lock is merely tried, so
  // that a busy engine cannot freeze the GUI; if that fails, the last known counts may be slightly
  // old.
  if (engine_state_held_here()) return take_engine_counts();
  EngineTryLock lock;
  if (lock.owns()) s_last_counts = take_engine_counts();
  return s_last_counts;
}

void update_cat_buttons() { update_cat_buttons(current_engine_counts()); }

void update_cat_buttons(const EngineCounts& c) {
  const u32 t = g_logic_opts;
  // The cover-group bit selects no button below, but a change of it still makes the cached value
  // differ and redraws all three.
  const i32 m = (i32)(t & (LOGIC_AUTO | LOGIC_CAND_ENTRY | LOGIC_COVER_GROUPS | LOGIC_TRUTH_ENTRY));
  // A load shows the buttons afresh even when the mode bits did not change.
  if (!c.logic_restored && m == g_cat_mode_cache) return;
  bool c_sel = false, a_sel = false, t_sel = false;
  // At most one button is selected: truth entry picks A with LOGIC_AUTO and T without it, and
  // outside truth entry C follows LOGIC_CAND_ENTRY. With neither entry bit, all three show their
  // normal picture.
  if (t & LOGIC_TRUTH_ENTRY) {
    if (t & LOGIC_AUTO) a_sel = true;
    else t_sel = true;
  } else {
    c_sel = (t & LOGIC_CAND_ENTRY) != 0;
  }
  const int slots[3] = {TOOLBAR_CAT_C_SLOT, TOOLBAR_CAT_A_SLOT, TOOLBAR_CAT_T_SLOT};
  const bool sel[3] = {c_sel, a_sel, t_sel};
  for (int k = 0; k < 3; k++) {
    const ToolbarButtonDef& row = toolbar_button_table[slots[k]];
    set_button_bitmap(g_toolbar_buttons[slots[k]], sel[k] ? row.bitmap_selected : row.bitmap_normal);
  }
  g_cat_mode_cache = m;
}

void update_apply_button() { update_apply_button(current_engine_counts()); }

void update_apply_button(const EngineCounts& c) {
  BmpBut* b = g_toolbar_buttons[TOOLBAR_APPLY_SLOT];
  if (!b) return;
  // An open solver window blocks the button whatever the counts are. A disabled button keeps its
  // last bitmap, as the picture is chosen just when there is something to apply.
  if (g_solver_open || (!c.kills && !c.assigns)) {
    b->Enable(false);
  } else {
    set_button_bitmap(b, !c.assigns ? APPLY_BITMAP_ELIMS
                         : !c.kills ? APPLY_BITMAP_ASSIGNS
                                    : APPLY_BITMAP_BOTH);
    b->Enable(true);
  }
  b->Refresh();
}

void colour_puzzle_list_text() {
  if (!g_puzzle_combo) return;
  g_puzzle_combo->SetBackgroundColour(csel_number == g_cur_case ? wxColour(238, 238, 238)
                                                                : wxColour(238, 204, 170));
  g_puzzle_combo->Refresh(false);
}

void block_key_input(u8 flag) {
  // The calling thread may hold the lock already: store the flag anyway.
  std::unique_lock<std::mutex> lock(g_input_lock, std::try_to_lock);
  g_keys_blocked = flag;
}

void relayout_board() {
  run_on_gui([]() {
    // The board layout is computed first, and the cell-unit layout then runs with the engine's
    // state held.
    compute_board_layout();
    with_engine([] { layout_for_cell_unit(); });
  });
}

// Both the callback and the frame may be unset, so either part can be called for without the
// other.
void nav_sync() {
  if (g_nav_update_controls) g_nav_update_controls();
  if (g_nav_frame) g_nav_frame->Refresh();
}

void refresh_navigator_if_open() {
  if (g_nav_open) nav_sync();
}

void select_all_log_text() {
  // The pointer is loaded once, so the panel that is tested is also the one that is used.
  VekPanel* panel = m_panel.load();
  if (panel && panel->m_log) panel->m_log->SelectAll();
}

void refresh_solver_window() {
  if (!g_solver_open) return;
  // The step state is put back to the start before the window is told to reload; in the other
  // order it could show steps of the previous puzzle.
  with_engine([] {
    g_step_shown = 0;
    step_set_top(0);
    // The new puzzle's start, not the old puzzle's last shown step.
    start_step_description();
    step_save_if_enabled(0);
  });
  // g_solver_open is tested again before each call, since the window may have closed during the
  // one before.
  if (g_solver_open && g_solver_refresh_settings) g_solver_refresh_settings();
  if (g_solver_open && g_solver_notify) g_solver_notify(SHS_REFRESH, SHS_UPDATE_RELOAD, 0);
  if (g_solver_open && g_solver_window) g_solver_window->Refresh();
}

void refresh_tool_windows() {
  // With no tool window open there is nothing to wait for.
  if (!g_nav_open && !g_solver_open) return;
  run_on_gui([]() {
    if (g_nav_open) nav_sync();
    if (g_solver_open) refresh_solver_window();
  });
}

void solver_window_notify() {
  if (!g_solver_open) return;
  post_to_gui([]() {
    // The window can close between the posting and this call, so the first test is not enough.
    if (g_solver_open && g_solver_notify) g_solver_notify(SHS_RUN_STATE, 1, 1);
  });
}
