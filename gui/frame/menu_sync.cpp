// sync_controls_with_options: every check, radio choice and enable of the bar
// from the option words, on the GUI thread.
#include <atomic>
#include <cmath>

#include "engine/engine.h"
#include "gui/frame/frame.h"
#include "gui/panel/panel.h"
#include "gui/frame/puzzle_list.h"
#include "gui/frame/control_state.h"
#include "gui/frame/menu_sync.h"
#include "gui/frame/command_ids.h"
#include "gui/frame/menu_items.h"

// Stays 0 until the first sync has begun, which is then made a full one.
i32 g_first_sync_done = 0;

// Rounds to the nearest percent: 0.626 gives 63, where a plain cast would give 62.
int visibility_percent(float visibility) { return (int)std::lround(visibility * 100.0f); }

// The level is in the low 16 bits and the caller passes the whole option word, so the rest is
// masked off: 0x10014 gives 20. Levels 6 and 7 share an item, as do 8 and 9. A level without an
// item, such as 10, gives 0.
int maker_level_item(u32 level) {
  switch (level & 0xffff) {
    case 0: return ID_MAKER_LEVEL_0;
    case 1: return ID_MAKER_LEVEL_1;
    case 2: return ID_MAKER_LEVEL_2;
    case 3: return ID_MAKER_LEVEL_3;
    case 4: return ID_MAKER_LEVEL_4;
    case 5: return ID_MAKER_LEVEL_5_6;
    case 6: case 7: return ID_MAKER_LEVEL_7_8;
    case 8: case 9: return ID_MAKER_LEVEL_9;
    case 20: return ID_MAKER_HARDER;
    default: return 0;
  }
}

// Two bits choose among four sizes: both set is 360, the low one alone 396, the high one alone
// 432, neither 504.
int grid_size_item(u32 layout) {
  const bool lo = layout & LAYOUT_GRID_SIZE_LO, hi = layout & LAYOUT_GRID_SIZE_HI;
  return lo && hi ? ID_GRID_360 : lo ? ID_GRID_396 : hi ? ID_GRID_432 : ID_GRID_504;
}

// The large bit wins if both size bits are set.
int cube_size_item(u32 view) {
  return (view & VIEW_SIZE_LARGE) ? ID_3D_LARGE : (view & VIEW_SIZE_SMALL) ? ID_3D_SMALL : ID_3D_NORMAL;
}

// The settings record's words that only the GUI writes, read without tearing.
static u32 interface_opts() { return std::atomic_ref<u32>(g_defs.interface_opts).load(); }

void sync_controls_with_options(int partial) {
  sync_controls_with_options(partial, current_engine_counts());
}

// Brings the menus in line with the option words. A partial value of 1 stops after step 12; other
// values go through the maker, grid, slider and toolbar steps too. Radio groups are set by
// checking the chosen item, which unchecks its neighbours, so no code here clears a radio item.
void sync_controls_with_options(int partial, const EngineCounts& counts) {
  // The first call is made full whatever the caller asked, so the later steps run at least once.
  if (!g_first_sync_done) {
    g_first_sync_done = 1;
    partial = 0;
  }
  // The steps below test these copies, so a change by another thread during the sync cannot give
  // two items different views of the same word.
  const u32 t = g_logic_opts, v = g_view_opts, p = g_layout_opts, vf = g_view_flags;
  // 1. Checks from single bits.
  const struct { int id; u32 word; u32 bit; } checks1[] = {
      {ID_SHOW_ELIM_ZONES, v, VIEW_MARK_LOGIC},
      {ID_HIGHLIGHT_ALS, v, VIEW_ALS_HIGHLIGHT},
      {ID_HIDE_LOGIC, v, VIEW_HIDE_LOGIC},
      {ID_SHOW_LINK_ZONES, v, VIEW_LINK_ZONES},
      {ID_SHOW_TRUTH_ZONES, v, VIEW_TRUTH_ZONES},
      {ID_VALUES_IN_3D, v, VIEW_ASSIGNED_3D},
      {ID_CANDIDATES_IN_3D, v, VIEW_CANDS_3D},
      {ID_USE_CUSTOM_GRID_COLOUR, p, LAYOUT_CUSTOM_COLOUR},
      {ID_SHOW_CELL_TILES, v, VIEW_CELL_TILES},
      {ID_LOCK_BOARD_MODE, vf, VFLAG_BOARD},
      {ID_BOARD_IS_BOTTOM, vf, VFLAG_BOARD_BOTTOM},
      {ID_SHOW_POSSIBLE_FINS, t, LOGIC_VSET_TRUTH},
      {ID_ALLOW_RELAXATION, t, LOGIC_RELAX},
      {ID_STRONG_LINKS, t, LOGIC_STRONG_LINKS},
  };
  for (const auto& c : checks1) menu_check(c.id, (c.word & c.bit) != 0);
  // 2. Draw-mode radios and buttons.
  enable_draw_mode_items(!(t & LOGIC_COVER_GROUPS));
  update_cat_buttons(counts);
  // 3. Edit mode, first match wins.
  if (t & LOGIC_TRUTH_ENTRY) {
    // In truth entry the automatic bit selects the radio item, and it also disables the search for
    // cover groups.
    menu_check((t & LOGIC_AUTO) ? ID_DRAW_TRUTHS_AUTO : ID_DRAW_TRUTHS, true);
    menu_enable(ID_FIND_COVER_GROUPS, !(t & LOGIC_AUTO));
    enable_cover_group_items(0);
    menu_check(ID_ALLOW_RELAXATION, (t & LOGIC_RELAX) != 0);
  } else if (t & LOGIC_CAND_ENTRY) {
    menu_check(ID_DRAW_CANDIDATES, true);
    menu_enable(ID_FIND_COVER_GROUPS, false);
    enable_cover_group_items(0);
  } else if (t & LOGIC_COVER_GROUPS) {
    menu_enable(ID_FIND_COVER_GROUPS, false);
    enable_cover_group_items(1);
  } else {
    // No edit mode bit is set: this is logged, and the radio items stay as they were.
    log_text("NO MODE IN SUDW/n", 3);
  }
  // 4. The logic diagram's store and retrieve.
  static const int diagram_items[2] = {ID_STORE_DIAGRAM, ID_RETRIEVE_DIAGRAM};
  const bool file = g_file_version != 0;
  // The mask is 0 without a file, 1 with one, and 3 when the file also has saved rows.
  enable_item_pair(diagram_items, (file ? 1 : 0) | (file && g_saved_row_count > 0 ? 2 : 0));
  // 5, 6. Items that depend on the edit mode.
  enable_mode_items();
  // Comes after enable_mode_items, so in truth entry the automatic bit has the last word on these
  // two items.
  if (t & LOGIC_TRUTH_ENTRY) {
    menu_enable(ID_TRUTHS_TO_LINKS, !(t & LOGIC_AUTO));
    menu_enable(ID_REMOVE_UNUSED_LINKS, !(t & LOGIC_AUTO));
  }
  // 7. Virtual set and assumptions.
  menu_check(ID_APPLY_VSET, (t & LOGIC_USE_VSET) != 0);
  menu_enable(ID_APPLY_VSET, g_vset_count != 0);
  menu_enable(ID_REMOVE_ALL_ASSUMES, g_tl_state != 0);
  // The low four bits of the rank are added to the first id, so the ids of this group must be
  // consecutive: a rank of 2 checks the third item.
  menu_check(ID_VS_NO_TRUTHS + (int)(g_vset_rank & 0xf), true);
  // 8.
  update_apply_button(counts);
  // 9. AURs only with at most one solution.
  if (g_solution_count > 1) {
    // Clears the check mark but not the option bit, so the mark comes back once there is at most
    // one solution again.
    menu_check(ID_APPLY_AURS, false);
    menu_enable(ID_APPLY_AURS, false);
  } else {
    menu_check(ID_APPLY_AURS, (t & LOGIC_USE_URS) != 0);
    menu_enable(ID_APPLY_AURS, true);
  }
  // 10. All eliminates only with more than one path.
  if (g_path_count > 1) {
    menu_check(ID_SHOW_ALL_ELIMS, (v & VIEW_KILL_MARKS) != 0);
    menu_enable(ID_SHOW_ALL_ELIMS, true);
  } else {
    // As with the AURs, the view bit itself is kept and shows again when there is more than one
    // path.
    menu_check(ID_SHOW_ALL_ELIMS, false);
    menu_enable(ID_SHOW_ALL_ELIMS, false);
  }
  // 11, 12.
  menu_enable(ID_GOTO_URL, g_cur_case_has_url != 0);
  menu_check(ID_SIMPLE_MODE, (p & LAYOUT_SIMPLE) != 0);
  if (partial == 1) return;
  // 13. Puzzle maker.
  const u32 gen = g_gen_opts;
  // 0 means the level has no item, and the radio group then keeps its present choice.
  if (int item = maker_level_item(gen)) menu_check(item, true);
  menu_check(ID_MAKER_SYMMETRIC, (gen & GEN_SYMMETRIC) != 0);
  menu_check(ID_MAKER_MINIMAL, (gen & GEN_MINIMAL) != 0);
  menu_check(ID_MAKER_TEMPLATE, (gen & GEN_TEMPLATE) != 0);
  update_maker_button();
  // 14, 15. Grid size and the visibility slider.
  menu_check(grid_size_item(p), true);
  if (g_visibility_slider) {
    // The slider serves two values: the chaos visibility in chaos mode 1, otherwise the logic
    // opacity.
    const float vis = g_chaos_mode == 1 ? g_chaos_visibility : g_logic_opacity;
    const int value = visibility_percent(vis);
    // Setting and repainting only on a change saves redrawing the slider at each full sync.
    if (g_visibility_slider->GetValue() != value) {
      g_visibility_slider->SetValue(value);
      g_visibility_slider->Refresh();
    }
    // The normal layout shows it; the large layout keeps it hidden.
    const bool shown = !(p & LAYOUT_LARGE);
    if (g_visibility_slider->IsShown() != shown) g_visibility_slider->Show(shown);
  }
  // 16-18.
  const u32 links = std::atomic_ref<u8>(g_link_view_opts).load();
  const u32 perms = std::atomic_ref<u8>(g_perm_view_opts).load();
  const u32 iface = interface_opts();
  // The byte-sized options were widened to u32 above so that they fit the same table as the full
  // words.
  const struct { int id; u32 word; u32 bit; } checks2[] = {
      {ID_RANK0_LINKS_BLACK, links, LINKV_RANK0_BLACK},
      {ID_AURS_BLACK, links, LINKV_AURS_BLACK},
      {ID_SHOW_CAND_PERMS, perms, PERMV_SHOW_PERMS},
      {ID_SHOW_ALL_COVER_SETS, links, LINKV_ALL_COVERS},
      {ID_IGNORE_SINGLES, t, LOGIC_SKIP_SINGLES},
      {ID_WARN_ON_ERRORS, p, LAYOUT_WARN_ERRORS},
      {ID_HIDE_VALUES, v, VIEW_HIDE_ASSIGNED},
      {ID_LITE_VALUES, v, VIEW_LITE_ASSIGNED},
  };
  for (const auto& c : checks2) menu_check(c.id, (c.word & c.bit) != 0);
  toggle_show_candidates(0);
  const struct { int id; u32 word; u32 bit; } checks3[] = {
      {ID_HIDE_DIAGRAM_ELIMS, v, VIEW_HIDE_DIAG_ELIMS},
      {ID_CAND_LABELS_3D, v, VIEW_CAND_LABELS},
      {ID_SHOW_SOLUTION, p, LAYOUT_SHOW_SOLUTION},
      {ID_NON_OVERLAP_TRACKS, iface, INTERFACE_SPREAD},
      {ID_SAVE_THUMBNAILS, p, LAYOUT_THUMBNAILS},
      {ID_SHOW_AXIS, p, LAYOUT_AXIS_LABELS},
      {ID_SHOW_SYMBOLS_LEGEND, p, LAYOUT_LEGEND},
      {ID_ALWAYS_SOLVE_SINGLES, p, LAYOUT_SOLVE_SINGLES},
      {ID_KEEP_SOLVED_SINGLES, p, LAYOUT_NO_ASSIGN_SINGLES},
      {ID_PERSPECTIVE_3D, v, VIEW_PERSPECTIVE},
      {ID_BACK_WALL_3D, v, VIEW_BACK_WALL},
  };
  for (const auto& c : checks3) menu_check(c.id, (c.word & c.bit) != 0);
  // 19, 20.
  menu_check(cube_size_item(v), true);
  menu_check(ID_EQUAL_THUMBS, (iface & INTERFACE_EQUAL_THUMBS) != 0);
  // The low two bits choose one of four consecutive ids; a stored 6 is masked to 2 and checks the
  // third.
  menu_check(ID_BG_LIGHT_CREAM + (std::atomic_ref<u8>(g_defs.image_background).load() & 3), true);
  const struct { int id; u32 word; u32 bit; } checks4[] = {
      {ID_FREEZE_3D, p, LAYOUT_FREEZE_3D},
      {ID_RUN_VISUALIZER, p, LAYOUT_VISUALIZER},
      {ID_VISUALIZE_SLOW, iface, INTERFACE_SLOW_VISUALIZER},
      {ID_LOG_SAVED_PATHS, t, LOGIC_LOG_PATHS},
      {ID_REPORT_MORE, t, LOGIC_LOG_EDITS},
      {ID_SHOW_LOGIC_CLASSES, p, LAYOUT_CLASS_TRACE},
      {ID_LINKS_TO_ELIMINATEES, t, LOGIC_LINKS_TO_ELIMS},
  };
  for (const auto& c : checks4) menu_check(c.id, (c.word & c.bit) != 0);
  // 21.
  g_toolbar_enable_mask = TOOLBAR_DEFAULT_MASK;
  // A full sync puts the toolbar back to the default mask, so a caller that wants other buttons
  // enabled has to set them afterwards.
  set_toolbar_enable(TOOLBAR_DEFAULT_MASK);
}
