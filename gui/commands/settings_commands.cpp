/*
 * Turns menu and toolbar ids into changes of shared option words, then into a repaint, a
 * re-evaluation or just a return of the focus. on_settings_command reads the entry's check state,
 * run_settings_command looks the id up in g_settings_checks and after that in its switch, and
 * finish_settings_command carries out the ending that comes back. Bits of the words change through
 * update_bits, a compare-and-swap loop, so a change made elsewhere at the same moment is not lost.
 * The three apply_default functions write groups of bits directly and then call
 * sync_controls_with_options, so that the controls follow the words.
 */
#include "gui/commands/settings_commands.h"

#include <wx/wx.h>

#include <atomic>
#include <cstring>

#include "engine/core/settings_ranges.h"
#include "engine/engine.h"
#include "gui/bridge/bridge.h"
#include "gui/frame/frame.h"
#include "gui/commands/frame_commands.h"
#include "gui/panel/panel.h"
#include "engine/core/selection.h"
#include "gui/frame/puzzle_list.h"
#include "gui/frame/control_state.h"
#include "gui/commands/dispatcher.h"
#include "gui/frame/menu_sync.h"
#include "gui/commands/menu_table.h"

// Written when the simple interface comes on and read when the full one returns: 0 means the large
// layout was off before and has to be switched off again.
i32 g_saved_large_layout = 0;

// Searched by id from the top, so row order is free but a second row with the same id would not be
// reached. Keep SETTINGS_CHECK_COUNT equal to the number of rows: too many rows do not compile,
// and too few leave zeroed rows at the end.
const SettingsCheck g_settings_checks[SETTINGS_CHECK_COUNT] = {
    {ID_SHOW_SYMBOLS_LEGEND, SW_LAYOUT, LAYOUT_LEGEND, END_REDRAW},
    {ID_ALLOW_RELAXATION, SW_LOGIC, LOGIC_RELAX, END_REEVALUATE},
    {ID_LINKS_TO_ELIMINATEES, SW_LOGIC, LOGIC_LINKS_TO_ELIMS, END_REDRAW},
    {ID_RANK0_LINKS_BLACK, SW_LINKV, LINKV_RANK0_BLACK, END_REDRAW},
    {ID_AURS_BLACK, SW_LINKV, LINKV_AURS_BLACK, END_REDRAW},
    {ID_SHOW_ALL_COVER_SETS, SW_LINKV, LINKV_ALL_COVERS, END_REDRAW},
    {ID_SHOW_CAND_PERMS, SW_PERMV, PERMV_SHOW_PERMS, END_REDRAW},
    {ID_FREEZE_3D, SW_LAYOUT, LAYOUT_FREEZE_3D, END_REDRAW},
    {ID_SHOW_POSSIBLE_FINS, SW_LOGIC, LOGIC_VSET_TRUTH, END_REDRAW},
    {ID_SHOW_ELIM_ZONES, SW_VIEW, VIEW_MARK_LOGIC, END_REEVALUATE},
    {ID_ALWAYS_SOLVE_SINGLES, SW_LAYOUT, LAYOUT_SOLVE_SINGLES, END_REEVALUATE},
    {ID_KEEP_SOLVED_SINGLES, SW_LAYOUT, LAYOUT_NO_ASSIGN_SINGLES, END_REDRAW},
    {ID_IGNORE_SINGLES, SW_LOGIC, LOGIC_SKIP_SINGLES, END_REEVALUATE},
    {ID_SAVE_THUMBNAILS, SW_LAYOUT, LAYOUT_THUMBNAILS, END_REDRAW},
    {ID_HIDE_LOGIC, SW_VIEW, VIEW_HIDE_LOGIC, END_REDRAW},
    {ID_SHOW_LINK_ZONES, SW_VIEW, VIEW_LINK_ZONES, END_REDRAW},
    {ID_SHOW_TRUTH_ZONES, SW_VIEW, VIEW_TRUTH_ZONES, END_REDRAW},
    {ID_MAKER_SYMMETRIC, SW_GEN, GEN_SYMMETRIC, END_REDRAW},
    {ID_MAKER_MINIMAL, SW_GEN, GEN_MINIMAL, END_REDRAW},
    {ID_MAKER_TEMPLATE, SW_GEN, GEN_TEMPLATE, END_REDRAW},
    {ID_VALUES_IN_3D, SW_VIEW, VIEW_ASSIGNED_3D, END_REDRAW},
    {ID_CANDIDATES_IN_3D, SW_VIEW, VIEW_CANDS_3D, END_REDRAW},
    {ID_HIDE_VALUES, SW_VIEW, VIEW_HIDE_ASSIGNED, END_REDRAW},
    {ID_LITE_VALUES, SW_VIEW, VIEW_LITE_ASSIGNED, END_REDRAW},
    {ID_HIDE_DIAGRAM_ELIMS, SW_VIEW, VIEW_HIDE_DIAG_ELIMS, END_REDRAW},
    {ID_CAND_LABELS_3D, SW_VIEW, VIEW_CAND_LABELS, END_REDRAW},
    {ID_BACK_WALL_3D, SW_VIEW, VIEW_BACK_WALL, END_REDRAW},
    {ID_NON_OVERLAP_TRACKS, SW_IFACE, INTERFACE_SPREAD, END_REDRAW},
    {ID_SHOW_ALL_ELIMS, SW_VIEW, VIEW_KILL_MARKS, END_REDRAW},
    {ID_EQUAL_THUMBS, SW_IFACE, INTERFACE_EQUAL_THUMBS, END_REDRAW},
    {ID_RUN_VISUALIZER, SW_LAYOUT, LAYOUT_VISUALIZER, END_REDRAW},
    {ID_VISUALIZE_SLOW, SW_IFACE, INTERFACE_SLOW_VISUALIZER, END_REDRAW},
    {ID_LOCK_BOARD_MODE, SW_VFLAGS, VFLAG_BOARD, END_REDRAW},
    {ID_USE_CUSTOM_GRID_COLOUR, SW_LAYOUT, LAYOUT_CUSTOM_COLOUR, END_REDRAW},
    {ID_SHOW_CELL_TILES, SW_VIEW, VIEW_CELL_TILES, END_REDRAW},
    {ID_SHOW_AXIS, SW_LAYOUT, LAYOUT_AXIS_LABELS, END_REDRAW},
    // Checked: board at the bottom; unchecked: on top.
    {ID_BOARD_IS_BOTTOM, SW_VFLAGS, VFLAG_BOARD_BOTTOM, END_REDRAW},
    {ID_HIGHLIGHT_ALS, SW_VIEW, VIEW_ALS_HIGHLIGHT, END_REEVALUATE},
    {ID_REPORT_MORE, SW_LOGIC, LOGIC_LOG_EDITS, END_REDRAW},
    {ID_LOG_SAVED_PATHS, SW_LOGIC, LOGIC_LOG_PATHS, END_REDRAW},
    {ID_APPLY_VSET, SW_LOGIC, LOGIC_USE_VSET, END_REEVALUATE},
    {ID_STRONG_LINKS, SW_LOGIC, LOGIC_STRONG_LINKS, END_REEVALUATE},
    {ID_SHOW_LOGIC_CLASSES, SW_LAYOUT, LAYOUT_CLASS_TRACE, END_REDRAW},
    {ID_APPLY_AURS, SW_LOGIC, LOGIC_USE_URS, END_REEVALUATE},
    {ID_PERSPECTIVE_3D, SW_VIEW, VIEW_PERSPECTIVE, END_REDRAW},
    {ID_WARN_ON_ERRORS, SW_LAYOUT, LAYOUT_WARN_ERRORS, END_REDRAW},
    {ID_SHOW_SOLUTION, SW_LAYOUT, LAYOUT_SHOW_SOLUTION, END_REDRAW},
};

// Sets and clears bits of a shared word in one read-modify-write.
template <class T>
static void update_bits(std::atomic_ref<T> word, u32 set, u32 clear) {
  // A failed exchange reloads old, so the new value is computed again from what is there now.
  // Clearing comes before setting: a bit named in both masks ends up set, which lets callers clear
  // a whole field and set its new value in one call.
  T old = word.load();
  while (!word.compare_exchange_weak(old, (T)((old & ~clear) | set))) {
  }
}
static void update_bits(std::atomic<u32>& word, u32 set, u32 clear) {
  u32 old = word.load();
  while (!word.compare_exchange_weak(old, (old & ~clear) | set)) {
  }
}

// Maps a table row's word number to the real variable. The u8 words and the settings record's word
// are plain variables, so they are wrapped in an atomic_ref for the update; a number outside the
// enum changes nothing.
static void update_word(u8 word, u32 set, u32 clear) {
  switch (word) {
    case SW_LOGIC: update_bits(g_logic_opts, set, clear); break;
    case SW_VIEW: update_bits(g_view_opts, set, clear); break;
    case SW_LAYOUT: update_bits(g_layout_opts, set, clear); break;
    case SW_LINKV: update_bits(std::atomic_ref<u8>(g_link_view_opts), set, clear); break;
    case SW_PERMV: update_bits(std::atomic_ref<u8>(g_perm_view_opts), set, clear); break;
    case SW_GEN: update_bits(g_gen_opts, set, clear); break;
    case SW_IFACE: update_bits(std::atomic_ref<u32>(g_defs.interface_opts), set, clear); break;
    case SW_VFLAGS: update_bits(g_view_flags_req, set, clear); break;
    default: break;
  }
}

// Reading counterpart of update_word, with the same mapping: the u8 words are widened to u32, and
// an unknown number gives 0. A new SettingsWord needs a case in both.
u32 settings_word_value(u8 word) {
  switch (word) {
    case SW_LOGIC: return g_logic_opts;
    case SW_VIEW: return g_view_opts;
    case SW_LAYOUT: return g_layout_opts;
    case SW_LINKV: return std::atomic_ref<u8>(g_link_view_opts).load();
    case SW_PERMV: return std::atomic_ref<u8>(g_perm_view_opts).load();
    case SW_GEN: return g_gen_opts;
    case SW_IFACE: return std::atomic_ref<u32>(g_defs.interface_opts).load();
    case SW_VFLAGS: return g_view_flags_req;
    default: return 0;
  }
}

// Stores the opacity as a fraction and shows it on the slider as a percentage. The slider may not
// exist yet, and the stored value then stands on its own.
static void set_logic_visibility(float value) {
  std::atomic_ref<float>(g_logic_opacity).store(value);
  if (g_visibility_slider) {
    g_visibility_slider->SetValue(visibility_percent(value));
    g_visibility_slider->Refresh();
  }
}

static SettingsEnding run_check(const SettingsCheck& c, bool checked) {
  // Two opposite bits stand for this entry, so one update sets one and clears the other. Going
  // through the general path would leave VFLAG_BOARD_TOP as it was, and both bits could be set
  // together.
  if (c.id == ID_BOARD_IS_BOTTOM) {
    update_word(SW_VFLAGS, checked ? VFLAG_BOARD_BOTTOM : VFLAG_BOARD_TOP,
                checked ? VFLAG_BOARD_TOP : VFLAG_BOARD_BOTTOM);
    return (SettingsEnding)c.ending;
  }
  update_word(c.word, checked ? c.bit : 0, checked ? 0 : c.bit);
  // Three entries need work beyond their bit. It runs once the word already holds the new state,
  // and the palette is rebuilt inside with_engine.
  if (c.id == ID_SHOW_SYMBOLS_LEGEND) compute_board_layout();
  else if (c.id == ID_HIDE_DIAGRAM_ELIMS) gui_reset_path_result(g_cur_path);
  else if (c.id == ID_USE_CUSTOM_GRID_COLOUR) with_engine([] { init_board_palette(); });
  return (SettingsEnding)c.ending;
}

// "[C]", "[T]", "[A]" and "*Find Cover Groups".
static SettingsEnding choose_edit_mode(int id) {
  // The word as it was before the change. It tells whether the chosen mode is already on, and the
  // path refresh calls below receive it after the live word has moved on.
  const u32 old = g_logic_opts;
  if (id == ID_DRAW_CANDIDATES || id == ID_BUTTON_DRAW_CANDIDATES) {
    // Choosing the mode that is already on gives back the focus without touching paths, menus or
    // the board.
    if (old & LOGIC_CAND_ENTRY) return END_FOCUS;
    // Candidate entry, truth entry and cover groups exclude each other, so each branch clears the
    // other modes in the same update that sets its own.
    update_bits(g_logic_opts, LOGIC_CAND_ENTRY, LOGIC_AUTO | LOGIC_COVER_GROUPS | LOGIC_TRUTH_ENTRY);
    enable_draw_mode_items(1);
    menu_enable(ID_FIND_COVER_GROUPS, false);
    enable_cover_group_items(0);
    gui_refresh_path_marks(old);
    update_cat_buttons();
    return END_REEVALUATE;
  }
  if (id == ID_FIND_COVER_GROUPS) {
    if (old & LOGIC_COVER_GROUPS) return END_FOCUS;
    update_bits(g_logic_opts, LOGIC_COVER_GROUPS, LOGIC_AUTO | LOGIC_CAND_ENTRY | LOGIC_TRUTH_ENTRY);
    enable_draw_mode_items(0);
    menu_enable(ID_FIND_COVER_GROUPS, false);
    enable_cover_group_items(1);
    gui_request_paths_redraw();
    update_cat_buttons();
    return END_REDRAW;
  }
  if (id == ID_DRAW_TRUTHS || id == ID_BUTTON_DRAW_TRUTHS) {
    // Done ahead of the early return, so the cover group entry is enabled even when manual truth
    // drawing was already the mode.
    menu_enable(ID_FIND_COVER_GROUPS, true);
    if ((old & LOGIC_TRUTH_ENTRY) && !(old & LOGIC_AUTO)) return END_FOCUS;
    // Manual and automatic truth drawing share LOGIC_TRUTH_ENTRY and differ in LOGIC_AUTO. This
    // branch settles the automatic bit and leaves the entry bit to the common tail below.
    update_bits(g_logic_opts, 0, LOGIC_AUTO);
  } else {
    // Reached by the two automatic ids, from menu and toolbar. Besides setting LOGIC_AUTO it puts
    // the cursor mode back to 0.
    if ((old & LOGIC_TRUTH_ENTRY) && (old & LOGIC_AUTO)) return END_FOCUS;
    g_cursor_mode = 0;
    update_bits(g_logic_opts, LOGIC_AUTO, 0);
    update_board_cursor(0);
    enable_draw_mode_items(1);
    menu_enable(ID_FIND_COVER_GROUPS, false);
  }
  update_bits(g_logic_opts, LOGIC_TRUTH_ENTRY, LOGIC_CAND_ENTRY | LOGIC_COVER_GROUPS);
  enable_draw_mode_items(1);
  enable_cover_group_items(0);
  gui_edit_current_path(old);
  update_cat_buttons();
  return END_REEVALUATE;
}

// Both directions set the layout bit and g_interface_level before build_menu_bar, because the
// number of menus depends on the interface in force.
static SettingsEnding switch_interface(bool simple) {
  if (simple) {
    update_bits(g_layout_opts, LAYOUT_SIMPLE, 0);
    g_interface_level = INTERFACE_SIMPLE;
    build_menu_bar(1);
    // Has to be read before LAYOUT_LARGE is forced on further down, or the user's own choice would
    // be lost. These two logic options are then cleared and are not put back on the return to the
    // full interface.
    g_saved_large_layout = (i32)(g_layout_opts & LAYOUT_LARGE);
    update_bits(g_logic_opts, 0, LOGIC_LOG_PATHS | LOGIC_USE_VSET);
    log_text("Simple Interface\n", 0);
    with_engine([] {
      reset_pick();
      std::memset(g_cand_sel, 0, sizeof g_cand_sel);
    });
    update_bits(g_layout_opts, LAYOUT_LARGE, 0);
    relayout_frame(0);
  } else {
    update_bits(g_layout_opts, 0, LAYOUT_SIMPLE);
    g_interface_level = INTERFACE_FULL;
    build_menu_bar(1);
    log_text("Full Interface\n", 0);
    // With 0 saved, the large layout was there just for the simple interface, so it is dropped and
    // the frame laid out again. With the bit saved, the frame already has the right layout.
    if (g_saved_large_layout == 0) {
      update_bits(g_layout_opts, 0, LAYOUT_LARGE);
      relayout_frame(0);
    }
  }
  sync_controls_with_options(0);
  if (g_solver_open && g_solver_apply_interface_level) g_solver_apply_interface_level();
  return END_REEVALUATE;
}

// The check table is tried first and the switch handles the rest. Of the switch's cases, Simple
// Mode alone looks at checked; radio entries and buttons act on their id.
SettingsEnding run_settings_command(int id, bool checked) {
  for (const SettingsCheck& c : g_settings_checks)
    if (c.id == id) return run_check(c, checked);
  switch (id) {
    case ID_GRID_360: case ID_GRID_396: case ID_GRID_432: case ID_GRID_504: {
      // The four sizes are coded in two bits: 360 sets both, 396 the low one, 432 the high one and
      // 504 neither. Going from 360 to 396 thus sets lo and clears hi in one update.
      const u32 lo = LAYOUT_GRID_SIZE_LO, hi = LAYOUT_GRID_SIZE_HI;
      const u32 set = id == ID_GRID_360 ? lo | hi : id == ID_GRID_396 ? lo : id == ID_GRID_432 ? hi : 0;
      update_bits(g_layout_opts, set, (lo | hi) & ~set);
      relayout_frame(0);
      return END_REDRAW;
    }
    case ID_VS_NO_TRUTHS: case ID_VS_1_TRUTH: case ID_VS_2_TRUTHS: case ID_VS_3_TRUTHS:
    case ID_VS_4_TRUTHS:
      // The low four bits hold the number of truths, taken as the distance from the first id, so
      // these ids must stay consecutive: two truths gives 2.
      update_bits(g_vset_rank, (u32)(id - ID_VS_NO_TRUTHS), 0xf);
      return END_REEVALUATE;
    case ID_MAKER_LEVEL_0: case ID_MAKER_LEVEL_1: case ID_MAKER_LEVEL_2: case ID_MAKER_LEVEL_3:
    case ID_MAKER_LEVEL_4: case ID_MAKER_LEVEL_5_6: case ID_MAKER_LEVEL_7_8: case ID_MAKER_LEVEL_9:
    case ID_MAKER_HARDER: {
      // Indexed by the distance from ID_MAKER_LEVEL_0. The paired entries store their lower level,
      // 5 for "5_6" and 7 for "7_8", and the harder entry stores 20. The value is not masked
      // before it is set, so a new one must fit within GEN_TARGET_MASK.
      static const u32 levels[9] = {0, 1, 2, 3, 4, 5, 7, 9, 20};
      update_bits(g_gen_opts, levels[id - ID_MAKER_LEVEL_0], GEN_TARGET_MASK);
      update_maker_button();
      return END_REDRAW;
    }
    case ID_3D_LARGE: case ID_3D_NORMAL: case ID_3D_SMALL:
      // Normal size is the absence of both size bits, hence the 0 for it. Both are in the clear
      // mask, and the chosen one survives because setting comes last.
      update_bits(g_view_opts,
                  id == ID_3D_LARGE   ? (u32)VIEW_SIZE_LARGE
                  : id == ID_3D_SMALL ? (u32)VIEW_SIZE_SMALL
                                      : 0u,
                  VIEW_SIZE_LARGE | VIEW_SIZE_SMALL);
      return END_REDRAW;
    case ID_BG_LIGHT_CREAM: case ID_BG_WHITE: case ID_BG_LIGHT_GRAY: case ID_BG_DARK_GRAY:
      // Stored as a position in the id order: light cream 0, white 1, light gray 2, dark gray 3.
      std::atomic_ref<u8>(g_defs.image_background).store((u8)(id - ID_BG_LIGHT_CREAM));
      return END_REDRAW;
    case ID_HIDE_CANDIDATES:
      toggle_show_candidates(1);
      return END_REDRAW;
    case ID_BUTTON_HIDE_CANDIDATES:
      toggle_show_candidates(2);
      return END_REDRAW;
    case ID_DRAW_CANDIDATES: case ID_DRAW_TRUTHS: case ID_DRAW_TRUTHS_AUTO:
    case ID_FIND_COVER_GROUPS:
    case ID_BUTTON_DRAW_CANDIDATES: case ID_BUTTON_DRAW_TRUTHS: case ID_BUTTON_DRAW_TRUTHS_AUTO:
      return choose_edit_mode(id);
    case ID_SIMPLE_MODE:
      return switch_interface(checked);
    case ID_DEFAULT_STYLES:
      apply_default_styles();
      return END_REDRAW;
    case ID_DEFAULT_SETTINGS:
      apply_default_settings();
      return END_REDRAW;
    case ID_DEFAULT_VIEWS:
      apply_default_views();
      return END_REDRAW;
    default:
      return END_REDRAW;
  }
}

// Separate from run_settings_command, so a caller can change a setting and decide for itself when
// the ending runs.
void finish_settings_command(SettingsEnding ending) {
  if (ending == END_REEVALUATE) g_request_a = REQA_GRID_EDITED;
  if (ending != END_FOCUS) {
    // The selections are cleared when the engine lock was obtained or an engine call is being
    // served. Otherwise that step is skipped, and the redraw is requested all the same.
    EngineTryLock lock;
    if (lock.owns() || g_serving_engine_call) clear_selections(3);
    g_redraw_request = 10;
  }
  // Runs for all three endings, so keyboard input goes back to the main frame after a menu or
  // button was used.
  if (g_main_frame) g_main_frame->SetFocus();
}

void on_settings_command(VekFrame&, wxCommandEvent& event) {
  const int id = event.GetId();
  // wxWidgets toggles a check item before it sends the event, so the state read here is the new
  // one.
  finish_settings_command(run_settings_command(id, menu_is_checked(id)));
}

void apply_default_settings() {
  update_bits(std::atomic_ref<u32>(g_defs.interface_opts), INTERFACE_SLOW_VISUALIZER, 0);
  std::atomic_ref<float>(g_logic_opacity).store(1.0f);
  // Clearing the whole target field selects maker level 0. GEN_MINIMAL is not in the mask and
  // keeps its state.
  update_bits(g_gen_opts, 0, GEN_TARGET_MASK | GEN_SYMMETRIC | GEN_TEMPLATE);
  const u32 low_cleared = LAYOUT_NO_ASSIGN_SINGLES | LAYOUT_SOLVE_SINGLES | LAYOUT_FREEZE_3D |
                          LAYOUT_CUSTOM_COLOUR | LAYOUT_VISUALIZER | LAYOUT_SHOW_SOLUTION;
  // Bits in neither mask stay as they are, so the interface choice, the large layout and the grid
  // size outlive a return to the default settings.
  update_bits(g_layout_opts, LAYOUT_WARN_ERRORS | LAYOUT_AXIS_LABELS, low_cleared);
  set_logic_visibility(1.0f);
  g_highlight_intensity = RANGE_HIGHLIGHT.def;
  // Comes after the words are written, since it brings the controls in line with them.
  sync_controls_with_options(0);
  update_maker_button();
}

void apply_default_styles() {
  // Clearing both size bits selects the normal cube, the same state ID_3D_NORMAL leaves.
  update_bits(g_view_opts, VIEW_BOARD_LID | VIEW_BARS_OUTLINED,
              VIEW_PERSPECTIVE | VIEW_ASSIGNED_3D | VIEW_SIZE_LARGE | VIEW_SIZE_SMALL |
                  VIEW_LITE_ASSIGNED | VIEW_BARS_PLAIN | VIEW_BARS_UNBLENDED | VIEW_BARS_BLENDED |
                  VIEW_HIDE_ASSIGNED | VIEW_KILL_MARKS | VIEW_CELL_TILES | VIEW_BACK_WALL);
  // Changed as a pair, as in run_check, so that one board position holds at a time.
  update_bits(g_view_flags_req, VFLAG_BOARD_TOP, VFLAG_BOARD_BOTTOM);
  set_logic_visibility(1.0f);
  sync_controls_with_options(0);
}

void apply_default_views() {
  // The mask works out to 0x3f: the low six bits are cleared and the top two kept, so 0xC5 becomes
  // 0xC0.
  update_bits(std::atomic_ref<u8>(g_link_view_opts), 0, 0xff & ~0xc0u);
  update_bits(std::atomic_ref<u8>(g_perm_view_opts), 0, PERMV_SHOW_PERMS | PERMV_DEFAULT_OFF);
  update_bits(g_logic_opts, LOGIC_LINKS_TO_ELIMS, LOGIC_VSET_TRUTH);
  update_bits(g_view_opts, VIEW_CAND_LABELS,
              VIEW_CANDS_3D | VIEW_LINK_ZONES | VIEW_MARK_LOGIC | VIEW_TRUTH_ZONES |
                  VIEW_ALS_HIGHLIGHT | VIEW_HIDE_LOGIC | VIEW_LINK_CANDS | VIEW_CHECK);
  // The show/hide button carries its state as an image, which is set here by hand next to the word
  // changes.
  set_button_image(SHOW_HIDE_SLOT, BITMAP_CANDS_SHOWN, 1);
  sync_controls_with_options(0);
}
