// sync_controls_with_options: every check, radio choice and enable of the bar
// from the option words, on the GUI thread.
#include <atomic>
#include <cmath>

#include "engine/engine.h"
#include "gui/app/frame.h"
#include "gui/app/panel.h"
#include "gui/app/puzzle_list.h"
#include "gui/commands/control_state.h"
#include "gui/commands/menu_sync.h"
#include "gui/commands/menu_table.h"

// Zero until the first sync. While it is zero the next call runs in full whatever its caller asked
// for, so the controls that a partial sync leaves out are set at least once.
i32 g_first_sync_done = 0;

// Rounds to the nearest whole percent: 0.356 gives 36, where a plain cast to int would cut it to
// 35.
int visibility_percent(float visibility) { return (int)std::lround(visibility * 100.0f); }

// Only the low 16 bits count, so the caller can pass the whole g_gen_opts word. Levels 6 and 7
// share item 115, and 8 and 9 share 116. A level without an item, such as 12, gives 0, which the
// caller must not use as an id.
int maker_level_item(u32 level) {
  switch (level & 0xffff) {
    case 0: return 109;
    case 1: return 110;
    case 2: return 111;
    case 3: return 112;
    case 4: return 113;
    case 5: return 114;
    case 6: case 7: return 115;
    case 8: case 9: return 116;
    case 20: return 117;
    default: return 0;
  }
}

// Two bits code four sizes: both set give 80, the low one alone 81, the high one alone 82, and
// neither 83.
int grid_size_item(u32 layout) {
  const bool lo = layout & LAYOUT_GRID_SIZE_LO, hi = layout & LAYOUT_GRID_SIZE_HI;
  return lo && hi ? 80 : lo ? 81 : hi ? 82 : 83;
}

// The large bit wins if both are set, and with neither set the result is 147.
int cube_size_item(u32 view) {
  return (view & VIEW_SIZE_LARGE) ? 146 : (view & VIEW_SIZE_SMALL) ? 148 : 147;
}

// The settings record's words that only the GUI writes, read without tearing.
static u32 interface_opts() { return std::atomic_ref<u32>(g_defs.interface_opts).load(); }

void sync_controls_with_options(int partial) {
  sync_controls_with_options(partial, current_engine_counts());
}

// A partial value of exactly 1 stops after step 12; any other value runs all the steps.
void sync_controls_with_options(int partial, const EngineCounts& counts) {
  if (!g_first_sync_done) {
    g_first_sync_done = 1;
    partial = 0;
  }
  // The words are copied once, so the steps below that use these copies all judge by the same
  // state.
  const u32 t = g_logic_opts, v = g_view_opts, p = g_layout_opts, vf = g_view_flags;
  // 1. Checks from single bits.
  const struct { int id; u32 word; u32 bit; } checks1[] = {
      {86, v, VIEW_MARK_LOGIC},      {210, v, VIEW_ALS_HIGHLIGHT}, {100, v, VIEW_HIDE_LOGIC},
      {101, v, VIEW_LINK_ZONES},     {102, v, VIEW_TRUTH_ZONES},   {134, v, VIEW_ASSIGNED_3D},
      {135, v, VIEW_CANDS_3D},       {200, p, LAYOUT_CUSTOM_COLOUR}, {201, v, VIEW_CELL_TILES},
      {199, vf, VFLAG_BOARD},        {206, vf, VFLAG_BOARD_BOTTOM}, {84, t, LOGIC_VSET_TRUTH},
      {33, t, LOGIC_RELAX},          {217, t, LOGIC_STRONG_LINKS},
  };
  for (const auto& c : checks1) menu_check(c.id, (c.word & c.bit) != 0);
  // 2. Draw-mode radios and buttons.
  enable_draw_mode_items(!(t & LOGIC_COVER_GROUPS));
  update_cat_buttons(counts);
  // 3. Edit mode, first match wins.
  if (t & LOGIC_TRUTH_ENTRY) {
    // LOGIC_AUTO splits truth entry in two: set it ticks 63 and greys 64, clear it ticks 62 and
    // enables 64.
    menu_check((t & LOGIC_AUTO) ? 63 : 62, true);
    menu_enable(64, !(t & LOGIC_AUTO));
    enable_cover_group_items(0);
    menu_check(33, (t & LOGIC_RELAX) != 0);
  } else if (t & LOGIC_CAND_ENTRY) {
    menu_check(61, true);
    menu_enable(64, false);
    enable_cover_group_items(0);
  } else if (t & LOGIC_COVER_GROUPS) {
    menu_enable(64, false);
    enable_cover_group_items(1);
  } else {
    log_text("NO MODE IN SUDW/n", 3);
  }
  // 4. The logic diagram's store and retrieve.
  static const int diagram_items[2] = {188, 189};
  const bool file = g_file_version != 0;
  // Bit 0 stands for a loaded file and bit 1 for a file that also has saved rows: no file gives 0,
  // a file without rows 1, a file with rows 3.
  enable_item_pair(diagram_items, (file ? 1 : 0) | (file && g_saved_row_count > 0 ? 2 : 0));
  // 5, 6. Items that depend on the edit mode.
  enable_mode_items();
  // Runs after enable_mode_items(), so in truth entry these two settings are the later ones.
  if (t & LOGIC_TRUTH_ENTRY) {
    menu_enable(35, !(t & LOGIC_AUTO));
    menu_enable(26, !(t & LOGIC_AUTO));
  }
  // 7. Virtual set and assumptions.
  menu_check(216, (t & LOGIC_USE_VSET) != 0);
  menu_enable(216, g_vset_count != 0);
  menu_enable(182, g_tl_state != 0);
  // Rank 2 ticks 106. The rank has to stay within 0 to 4, because 5 would give 109, the item of
  // maker level 0.
  menu_check(104 + (int)(g_vset_rank & 0xf), true);
  // 8.
  update_apply_button(counts);
  // 9. AURs only with at most one solution.
  if (g_solution_count > 1) {
    // Only the tick is cleared. LOGIC_USE_URS keeps its value, so the tick returns once there is
    // at most one solution.
    menu_check(220, false);
    menu_enable(220, false);
  } else {
    menu_check(220, (t & LOGIC_USE_URS) != 0);
    menu_enable(220, true);
  }
  // 10. All eliminates only with more than one path.
  if (g_path_count > 1) {
    menu_check(166, (v & VIEW_KILL_MARKS) != 0);
    menu_enable(166, true);
  } else {
    menu_check(166, false);
    menu_enable(166, false);
  }
  // 11, 12.
  menu_enable(230, g_cur_case_has_url != 0);
  menu_check(219, (p & LAYOUT_SIMPLE) != 0);
  if (partial == 1) return;
  // 13. Puzzle maker.
  const u32 gen = g_gen_opts;
  if (int item = maker_level_item(gen)) menu_check(item, true);
  menu_check(118, (gen & GEN_SYMMETRIC) != 0);
  menu_check(119, (gen & GEN_MINIMAL) != 0);
  menu_check(120, (gen & GEN_TEMPLATE) != 0);
  update_maker_button();
  // 14, 15. Grid size and the visibility slider.
  menu_check(grid_size_item(p), true);
  if (g_visibility_slider) {
    const float vis = g_chaos_mode == 1 ? g_chaos_visibility : g_logic_opacity;
    const int value = visibility_percent(vis);
    // Compared first, so that a sync without a change neither sets nor repaints the slider.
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
  const struct { int id; u32 word; u32 bit; } checks2[] = {
      {41, links, LINKV_RANK0_BLACK},   {42, links, LINKV_AURS_BLACK},
      {47, perms, PERMV_SHOW_PERMS},    {44, links, LINKV_ALL_COVERS},
      {98, t, LOGIC_SKIP_SINGLES},      {237, p, LAYOUT_WARN_ERRORS},
      {136, v, VIEW_HIDE_ASSIGNED},     {137, v, VIEW_LITE_ASSIGNED},
  };
  for (const auto& c : checks2) menu_check(c.id, (c.word & c.bit) != 0);
  toggle_show_candidates(0);
  const struct { int id; u32 word; u32 bit; } checks3[] = {
      {141, v, VIEW_HIDE_DIAG_ELIMS}, {143, v, VIEW_CAND_LABELS},  {243, p, LAYOUT_SHOW_SOLUTION},
      {149, iface, INTERFACE_SPREAD}, {99, p, LAYOUT_THUMBNAILS},  {205, p, LAYOUT_AXIS_LABELS},
      {11, p, LAYOUT_LEGEND},         {89, p, LAYOUT_SOLVE_SINGLES}, {90, p, LAYOUT_NO_ASSIGN_SINGLES},
      {225, v, VIEW_PERSPECTIVE},     {144, v, VIEW_BACK_WALL},
  };
  for (const auto& c : checks3) menu_check(c.id, (c.word & c.bit) != 0);
  // 19, 20.
  menu_check(cube_size_item(v), true);
  menu_check(169, (iface & INTERFACE_EQUAL_THUMBS) != 0);
  // The low two bits choose one of four neighbouring items, 162 to 165.
  menu_check(162 + (std::atomic_ref<u8>(g_defs.image_background).load() & 3), true);
  const struct { int id; u32 word; u32 bit; } checks4[] = {
      {48, p, LAYOUT_FREEZE_3D},     {194, p, LAYOUT_VISUALIZER}, {195, iface, INTERFACE_SLOW_VISUALIZER},
      {215, t, LOGIC_LOG_PATHS},     {214, t, LOGIC_LOG_EDITS},   {218, p, LAYOUT_CLASS_TRACE},
      {34, t, LOGIC_LINKS_TO_ELIMS},
  };
  for (const auto& c : checks4) menu_check(c.id, (c.word & c.bit) != 0);
  // 21.
  g_toolbar_enable_mask = TOOLBAR_DEFAULT_MASK;
  // A partial sync has returned long before this, so only a full one resets the toolbar mask.
  set_toolbar_enable(TOOLBAR_DEFAULT_MASK);
}
