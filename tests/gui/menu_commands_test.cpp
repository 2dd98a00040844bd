// The menu table and bar, the command dispatcher, the settings handler, the
// pop-up menus, the puzzle-file picker and the frame services, against the
// real main frame under Xvfb (the main routine is in bridge_test.cpp).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/colordlg.h>
#include <wx/evtloop.h>
#include <wx/wx.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/engine_lock.h"
#include "engine/engine.h"
#include "gui/frame/frame.h"
#include "gui/panel/board_input.h"
#include "gui/panel/panel.h"
#include "gui/frame/status_bar.h"
#include "engine/core/selection.h"
#include "gui/commands/colour_dialogs.h"
#include "gui/commands/context_menus.h"
#include "gui/frame/control_state.h"
#include "gui/commands/dispatcher.h"
#include "gui/commands/file_commands.h"
#include "gui/commands/file_picker.h"
#include "gui/commands/frame_services.h"
#include "gui/frame/menu_sync.h"
#include "gui/commands/menu_table.h"
#include "gui/commands/settings_commands.h"
#include "tests/gui/gui_pump.h"

namespace {

// Saves and restores the shared words a test changes.
struct SavedWords {
  // The initializers take the values when the object is made, so a test has to declare it before
  // its first change to these words.
  u32 t = g_logic_opts, v = g_view_opts, p = g_layout_opts, gen = g_gen_opts,
      vf = g_view_flags_req, vs = g_vset_rank, iface = g_defs.interface_opts;
  u8 links = g_link_view_opts, perms = g_perm_view_opts, bg = g_defs.image_background;
  i32 level = g_interface_level;
  // Running in the destructor puts the words back even when a failed ASSERT leaves the test early.
  ~SavedWords() {
    g_logic_opts = t;
    g_view_opts = v;
    g_layout_opts = p;
    g_gen_opts = gen;
    g_view_flags_req = vf;
    g_vset_rank = vs;
    g_defs.interface_opts = iface;
    g_link_view_opts = links;
    g_perm_view_opts = perms;
    g_defs.image_background = bg;
    // The requests are cleared instead of restored, so that no command sent by a test stays behind
    // for the next one. A stop request of 1 is the state in which no search runs.
    g_request_a = 0;
    g_request_b = 0;
    g_stop_request = 1;
    // The bar depends on the interface level, so it is rebuilt after the level is put back, and
    // not at all when the level did not change.
    if (g_interface_level != level) {
      g_interface_level = level;
      build_menu_bar(1);
      pump();
    }
  }
};

// The bar is a global that outlives a single test, so SetUp builds it just when there is none yet.
// Tests that depend on the interface level set that level and call build_menu_bar(1) themselves.
class MenuBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!g_menu_bar) build_menu_bar(0);
  }
};

// A copy of what a menu item shows, by value, so that two states of the bar can be compared after
// the bar has been rebuilt in between.
struct ItemDump {
  std::string text;
  int id, kind;
  bool enabled, checked;
  bool operator==(const ItemDump& o) const {
    return text == o.text && id == o.id && kind == o.kind && enabled == o.enabled &&
           checked == o.checked;
  }
};

// Lists a menu in display order, depth first: a submenu's own row comes right before the rows of
// its items. Two dumps therefore match index by index when the bars are alike.
void dump_menu(wxMenu* m, std::vector<ItemDump>& out) {
  for (wxMenuItem* it : m->GetMenuItems()) {
    // The checked state is asked of checkable items; the others count as unchecked.
    out.push_back({std::string(it->GetItemLabel().utf8_str()), it->GetId(), (int)it->GetKind(),
                   it->IsEnabled(), it->IsCheckable() && it->IsChecked()});
    if (it->GetSubMenu()) dump_menu(it->GetSubMenu(), out);
  }
}

std::vector<ItemDump> dump_bar() {
  std::vector<ItemDump> out;
  for (size_t i = 0; i < g_menu_bar->GetMenuCount(); i++) {
    // A menu title has neither id nor item kind, so -2 fills both fields. Its enabled state is
    // that of the whole top menu.
    out.push_back({std::string(g_menu_bar->GetMenuLabelText(i).utf8_str()), -2, -2,
                   g_menu_bar->IsEnabledTop(i), false});
    dump_menu(g_menu_bar->GetMenu(i), out);
  }
  return out;
}

// Submenu rows are passed over because they share their ids. The result points into the static
// table, or is null when no row has the id, so callers assert on it before reading.
const MenuEntry* find_entry(int id) {
  for (const MenuEntry& e : g_menu_entries)
    if (e.id == id && e.kind != MENU_SUBMENU) return &e;
  return nullptr;
}

// The frame's static event table, read through a subclass.
struct FrameTable : VekFrame {
  // The event table is a protected static member in wxWidgets, which a derived class may name.
  // FrameTable declares no table of its own, so this is the one of VekFrame.
  static const wxEventTable* table() { return &sm_eventTable; }
};

// Walks the frame's own entries up to the closing one, whose function pointer is null. Tables of
// base classes are not searched.
bool frame_handles(wxEventType type, int id) {
  for (const wxEventTableEntry* e = FrameTable::table()->entries; e->m_fn; e++) {
    if (e->m_eventType != type) continue;
    // A last id of wxID_ANY marks an entry for a single id, so the range shrinks to m_id alone. A
    // catch-all entry with m_id wxID_ANY gives the range -1 to -1 and so does not count as a
    // handler of any particular command.
    const int last = e->m_lastId == wxID_ANY ? e->m_id : e->m_lastId;
    if (id >= e->m_id && id <= last) return true;
  }
  return false;
}

// The test frame has no toolbar of its own: make the 23 buttons once.
void ensure_toolbar() {
  // The buttons are made together, so the first slot tells whether the work is done. Tests that
  // touch toolbar buttons call this first and may run in any order.
  if (g_toolbar_buttons[0]) return;
  for (int i = 0; i < TOOLBAR_BUTTON_COUNT; i++) {
    const ToolbarButtonDef& row = toolbar_button_table[i];
    // Buttons stand 27 pixels apart, which puts the last one, index 22, at x 594.
    g_toolbar_buttons[i] =
        new BmpBut(g_main_frame, row.id, *g_toolbar_bitmaps[row.bitmap_normal], wxPoint(i * 27, 2));
  }
}

}  // namespace

// ---- The table -------------------------------------------------------------

TEST(MenuTable, CountsOfEntriesSubmenusAndSeparators) {
  // Checks and radios are counted twice, once in their own totals and once as commands. Of the 161
  // commands, 49 are checks and 28 are radios, which leaves 84 normal entries.
  int commands = 0, submenus = 0, separators = 0, checks = 0, radios = 0;
  for (const MenuEntry& e : g_menu_entries) {
    commands += e.kind == MENU_NORMAL || e.kind == MENU_CHECK || e.kind == MENU_RADIO;
    submenus += e.kind == MENU_SUBMENU;
    separators += e.kind == MENU_SEPARATOR;
    checks += e.kind == MENU_CHECK;
    radios += e.kind == MENU_RADIO;
  }
  EXPECT_EQ(commands, 161);
  EXPECT_EQ(submenus, 11);
  EXPECT_EQ(separators, 57);
  EXPECT_EQ(checks, 49);
  EXPECT_EQ(radios, 28);
  // Pins the last row as well, so a change at the table's end shows up even when the totals happen
  // to agree.
  EXPECT_EQ(g_menu_entries[MENU_ENTRY_ROWS - 1].id, 208);
}

// Each command row needs an id of its own and a menu handler in the frame's table, so a row added
// without its event entry fails here.
TEST(MenuTable, CommandIdsAreUniqueAndEveryOneIsHandled) {
  std::set<int> seen;
  for (const MenuEntry& e : g_menu_entries) {
    if (e.kind == MENU_SEPARATOR) continue;
    if (e.kind == MENU_SUBMENU) {
      // Submenu rows use one of two shared ids and open a menu instead of running a command, so
      // they skip the uniqueness and handler checks.
      EXPECT_TRUE(e.id == SUBMENU_ID || e.id == INTERNAL_SETTINGS_ID) << e.label;
      continue;
    }
    // insert reports false in second when the id is already in the set.
    EXPECT_TRUE(seen.insert(e.id).second) << "duplicate id " << e.id;
    EXPECT_TRUE(frame_handles(wxEVT_MENU, e.id)) << "no handler for " << e.id << " " << e.label;
  }
  // Toolbar buttons send wxEVT_BUTTON, which a wxEVT_MENU entry does not catch, so their ids need
  // entries of their own.
  for (int button : {65, 66, 67, 68, 70, 139, 168, 244, 245, 246, 249})
    EXPECT_TRUE(frame_handles(wxEVT_BUTTON, button)) << button;
  EXPECT_TRUE(frame_handles(wxEVT_COMBOBOX, PUZZLE_COMBO_ID));
}

TEST(MenuTable, SampleLabelsAndHelpsKeepTheirSpelling) {
  // The strings are compared byte for byte: odd spellings, trailing blanks and the tab before a
  // shortcut all count. A label changed in the table has to be changed here too.
  const struct { int id; const char* label; const char* help; } cases[] = {
      {151, "Truth/Link Solution or Logic",
       "Paste an ASCII truth/link set list, using uddpercase RCNB for truths and lowercase rcnb "
       "for links."},
      {118, "Make Symetrical Puzzles", "Add some interesting symetry to puzzles."},
      {110, "Level 1 - Easy", "Make a puzzle that can be solved a mazimum of 1 Truth."},
      {62, "[T] Draw Logic as Truths, ",
       "Manually place and edit both truths and links. The results are automatically analyzed."},
      {136, "Hide Assigned Values ", "Hide all assigned values."},
      {141, "Hide Diagram Eliminations",
       "Do not include eliminations in the truth/tink interconnect diagrams."},
      {127, "Default (nice) Styles", "Clear all of the aobe settings, no effect on logic."},
      {116, "Level 9+ -  Armageddon", "Make a puzzle that can be solved a mazimum of 7-9 Truths."},
      {246, "Redo Last Change \tShift-Ctrl-Z", "Redo the last elimination or assignment."},
      {190, "Load Puzzle\tCtrl-O", "Load the puzzle shown in the puzzle list, with settings."},
      // Ctrl-O stays with "Load Puzzle".
      {192, "Select Puzzle File", "Load the puzzle shown in the puzzle list, with settings."},
      {73, "Zireze Ruredad Odaruri",
       "A two pane window search tool for various Sudoku methods (fish, chains, etc)."},
      {80, "Grid is 360 pixels", ""},
      {5006, "Exit\tAlt-X", "Exit the program."},
  };
  for (const auto& c : cases) {
    const MenuEntry* e = find_entry(c.id);
    // Stops before the label and help are read through a null pointer.
    ASSERT_NE(e, nullptr) << c.id;
    EXPECT_STREQ(e->label, c.label);
    EXPECT_STREQ(e->help, c.help);
  }
}

// Comparing whole sets catches a missing id as well as an extra one, and the order of the table
// does not matter. Separators and submenus may carry the flag too but are left out.
TEST(MenuTable, FullInterfaceOnlyEntries) {
  std::set<int> full;
  for (const MenuEntry& e : g_menu_entries)
    if (e.full_only && e.kind != MENU_SEPARATOR && e.kind != MENU_SUBMENU) full.insert(e.id);
  EXPECT_EQ(full, (std::set<int>{188, 189, 229, 230, 97, 96, 95, 216, 104, 105, 106, 107, 108, 220}));
}

// ---- The bar ---------------------------------------------------------------

TEST_F(MenuBarTest, FullBarHasElevenMenusWithLongOrShortTitles) {
  // The same bar is checked with both kinds of title: 1 gives the short ones and 0 the long ones,
  // such as \"Copy\" against \"Copy/Paste\".
  SavedWords keep;
  g_interface_level = INTERFACE_FULL;
  build_menu_bar(1);
  ASSERT_EQ(g_menu_bar->GetMenuCount(), 11u);
  set_menu_titles(1);
  const char* short_titles[11] = {"Puzzle", "Copy", "Edit", "Assume", "View", "Tools",
                                  "QUELT", "Exec", "Set", "Style", "Help"};
  for (int i = 0; i < 11; i++)
    EXPECT_EQ(std::string(g_menu_bar->GetMenuLabelText(i).utf8_str()), short_titles[i]);
  set_menu_titles(0);
  EXPECT_EQ(std::string(g_menu_bar->GetMenuLabelText(1).utf8_str()), "Copy/Paste");
  // Items per menu, separators included, and the submenus' own.
  const size_t counts[11] = {26, 7, 5, 12, 19, 20, 11, 16, 16, 13, 10};
  // GetMenuItemCount does not go down into submenus: a submenu adds one to its parent's count,
  // whatever it holds.
  for (int i = 0; i < 11; i++) EXPECT_EQ(g_menu_bar->GetMenu(i)->GetMenuItemCount(), counts[i]) << i;
  wxMenuItem* simple = g_menu_bar->FindItem(219);
  ASSERT_NE(simple, nullptr);
  EXPECT_TRUE(simple->IsCheckable());
  EXPECT_EQ(std::string(simple->GetHelp().utf8_str()), "Run with simple interface");
}

// The simple bar has no Assume menu, so each menu after it stands one place further left than in
// the full bar. Callers go on using the logical numbers of the full bar.
TEST_F(MenuBarTest, SimpleBarDropsAssumeAndTheFullOnlyEntries) {
  SavedWords keep;
  g_interface_level = INTERFACE_SIMPLE;
  build_menu_bar(1);
  pump();
  ASSERT_EQ(g_menu_bar->GetMenuCount(), 10u);
  const char* titles[10] = {"Puzzle", "Copy/Paste", "Edit", "LogicView", "LogicTools",
                            "QUELT", "Execute", "Settings", "Style", "Help"};
  for (int i = 0; i < 10; i++)
    EXPECT_EQ(std::string(g_menu_bar->GetMenuLabelText(i).utf8_str()), titles[i]);
  for (int id : {182, 183, 184, 185, 186, 104, 108, 216, 220, 196, 197, 188, 189, 229, 230, 95, 96, 97})
    EXPECT_FALSE(menu_has_item(id)) << id;
  // Asking for an item the bar lacks does nothing.
  menu_enable(184, false);
  // 216 is a full-only item, so checking it here must neither fail nor make a later query answer
  // true.
  menu_check(216, true);
  EXPECT_FALSE(menu_is_checked(216));
  // Logical menus map to bar positions: "LogicView" is logical 4, position 3.
  EXPECT_EQ(menu_bar_position(ASSUME_MENU), -1);
  // Assume is logical menu 3. With it gone, logical 4 lands on position 3 and logical 10 on
  // position 9.
  EXPECT_EQ(menu_bar_position(4), 3);
  EXPECT_EQ(menu_bar_position(10), 9);
  // The first argument selects the menus to touch and the second gives their new state. Bit 4 is
  // LogicView, found at position 3; its neighbour at position 4 has to stay enabled.
  enable_top_menus(0x10, 0);
  EXPECT_FALSE(g_menu_bar->IsEnabledTop(3));
  EXPECT_TRUE(g_menu_bar->IsEnabledTop(4));
  // The mask covers all 11 logical menus, so it includes the bit of the absent Assume menu, which
  // must do no harm.
  enable_top_menus(0x7ff, 0x7ff);
  for (int i = 0; i < 10; i++) EXPECT_TRUE(g_menu_bar->IsEnabledTop(i));
}

TEST_F(MenuBarTest, TopMenusFollowTheirMaskBitsOnly) {
  SavedWords keep;
  g_interface_level = INTERFACE_FULL;
  build_menu_bar(1);
  // 0x801 is bits 0 and 11. There is no menu 11, so the Puzzle menu alone goes off.
  enable_top_menus(0x801, 0);
  EXPECT_FALSE(g_menu_bar->IsEnabledTop(0));
  for (int i = 1; i < 11; i++) EXPECT_TRUE(g_menu_bar->IsEnabledTop(i));
  // With all menus selected, 0xc04 has bits 2, 10 and 11 set, which leaves Edit and Help enabled
  // and turns the other nine off.
  enable_top_menus(0xfff, 0xc04);
  for (int i = 0; i < 11; i++) EXPECT_EQ(g_menu_bar->IsEnabledTop(i), i == 2 || i == 10) << i;
  enable_top_menus(0xfff, 0xfff);
}

// Item 219 switches to the simple interface and back, which replaces the bar each way. Labels,
// ids, enabled states and checks must all come back as they were.
TEST_F(MenuBarTest, SimpleModeOnAndOffGivesTheSameBar) {
  SavedWords keep;
  g_interface_level = INTERFACE_FULL;
  g_layout_opts = 0;
  build_menu_bar(1);
  // Layout and sync run before the first dump, so that the reference shows a settled bar and not
  // one fresh from being built.
  relayout_frame(0);
  sync_controls_with_options(0);
  pump();
  const std::vector<ItemDump> before = dump_bar();
  // The second round catches state that the first switch back might leave behind.
  for (int round = 0; round < 2; round++) {
    // A settings command works in two steps: the first changes the word and returns how to end,
    // and the second carries out that ending.
    finish_settings_command(run_settings_command(219, true));
    pump();
    EXPECT_EQ(g_menu_bar->GetMenuCount(), 10u);
    EXPECT_TRUE(g_layout_opts & LAYOUT_LARGE);
    EXPECT_TRUE(menu_is_checked(219));
    finish_settings_command(run_settings_command(219, false));
    pump();
    EXPECT_FALSE(g_layout_opts & LAYOUT_LARGE);
    const std::vector<ItemDump> after = dump_bar();
    // Equal sizes are asserted first because the loop uses one index for both dumps.
    ASSERT_EQ(after.size(), before.size()) << "round " << round;
    for (size_t i = 0; i < after.size(); i++)
      EXPECT_TRUE(after[i] == before[i]) << "round " << round << ": " << before[i].text << " "
                                         << before[i].id << " enabled " << before[i].enabled
                                         << "/" << after[i].enabled << " checked "
                                         << before[i].checked << "/" << after[i].checked;
  }
  // SavedWords puts the layout word back but does not lay out the frame, so that is done here.
  g_layout_opts = 0;
  relayout_frame(0);
}

// The words are set directly, without running any command, so what the menus show afterwards comes
// from sync_controls_with_options alone.
TEST_F(MenuBarTest, SyncSetsChecksRadiosAndEnablesFromTheWords) {
  SavedWords keep;
  g_interface_level = INTERFACE_FULL;
  build_menu_bar(1);
  g_logic_opts = LOGIC_TRUTH_ENTRY | LOGIC_AUTO | LOGIC_RELAX;
  g_view_opts = VIEW_MARK_LOGIC | VIEW_SIZE_SMALL | VIEW_KILL_MARKS;
  g_layout_opts = LAYOUT_GRID_SIZE_HI | LAYOUT_WARN_ERRORS;
  // The low bits hold the maker level. Level 7 has no radio of its own and shares item 115 with
  // level 6.
  g_gen_opts = 7 | GEN_MINIMAL;
  // Rank 3 belongs to radio item 107, just as rank 2 belongs to 106.
  g_vset_rank = 3;
  g_path_count = 1;
  g_solution_count = 2;
  g_logic_opacity = 0.9f;
  sync_controls_with_options(0);
  EXPECT_TRUE(menu_is_checked(86));
  EXPECT_TRUE(menu_is_checked(33));
  EXPECT_TRUE(menu_is_checked(63));
  EXPECT_FALSE(g_menu_bar->IsEnabled(64));
  EXPECT_FALSE(g_menu_bar->IsEnabled(35));
  EXPECT_TRUE(menu_is_checked(107));
  EXPECT_TRUE(menu_is_checked(115));
  EXPECT_TRUE(menu_is_checked(119));
  EXPECT_FALSE(menu_is_checked(118));
  EXPECT_TRUE(menu_is_checked(82));
  EXPECT_TRUE(menu_is_checked(148));
  EXPECT_TRUE(menu_is_checked(237));
  EXPECT_FALSE(menu_is_checked(166));  // one path: off and disabled
  EXPECT_FALSE(g_menu_bar->IsEnabled(166));
  EXPECT_FALSE(menu_is_checked(220));  // two solutions
  EXPECT_FALSE(g_menu_bar->IsEnabled(220));
  EXPECT_EQ(g_visibility_slider->GetValue(), 90);  // rounded, not truncated
  // A maker level with no radio leaves the choice as it was.
  g_gen_opts = 12;
  sync_controls_with_options(0);
  EXPECT_TRUE(menu_is_checked(115));
  // These two counts are not among the words SavedWords keeps, so they are cleared by hand.
  g_path_count = 0;
  g_solution_count = 0;
}

// "Store Logic Diagram" needs a puzzle file; "Retrieve Logic Diagram" also a
// stored diagram.
TEST_F(MenuBarTest, DiagramItemsFollowTheFileAndTheStoredDiagram) {
  SavedWords keep;
  // Kept by hand, as SavedWords does not hold the file version or the row count.
  const int file = g_file_version, rows = g_saved_row_count;
  g_interface_level = INTERFACE_FULL;
  build_menu_bar(1);
  struct Case {
    // In the second row stored rows exist without a file: neither item may be enabled then, so the
    // row count alone is not enough.
    int file, rows;
    bool store, retrieve;
  } cases[] = {{0, 0, false, false}, {0, 5, false, false}, {1, 0, true, false}, {1, 5, true, true}};
  for (const Case& c : cases) {
    g_file_version = c.file;
    g_saved_row_count = c.rows;
    sync_controls_with_options(0);
    EXPECT_EQ(g_menu_bar->IsEnabled(188), c.store) << c.file << " " << c.rows;
    EXPECT_EQ(g_menu_bar->IsEnabled(189), c.retrieve) << c.file << " " << c.rows;
  }
  g_file_version = file;
  g_saved_row_count = rows;
}

// ---- Control state -----------------------------------------------------------

TEST(ControlState, MakerBitmapsAndRadioItems) {
  // Levels 6 and 7 share a bitmap and an item. Levels 10 and 12 fall back to bitmap 92 and have
  // item 0, which means no radio. Level 16 has the bitmap of level 20 but no item. In 0x10003 the
  // high bit is ignored, so it counts as level 3: bitmap 95 and item 112.
  const struct { u32 level; int bitmap; int item; } cases[] = {
      {0, 92, 109}, {1, 93, 110}, {5, 97, 114}, {6, 98, 115}, {7, 98, 115}, {9, 99, 116},
      {10, 92, 0},  {12, 92, 0},  {16, 100, 0}, {20, 100, 117}, {0x10003, 95, 112},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(maker_bitmap_for_level(c.level), c.bitmap) << c.level;
    EXPECT_EQ(maker_level_item(c.level), c.item) << c.level;
  }
  EXPECT_EQ(grid_size_item(LAYOUT_GRID_SIZE_LO | LAYOUT_GRID_SIZE_HI), 80);
  EXPECT_EQ(grid_size_item(0), 83);
  // With both size bits set the large cube wins; the small one alone is item 148.
  EXPECT_EQ(cube_size_item(VIEW_SIZE_LARGE | VIEW_SIZE_SMALL), 146);
  EXPECT_EQ(visibility_percent(0.9f), 90);
  // 25.4 percent goes to the nearest whole number, 25, while 0.9f must give 90 although the float
  // lies slightly below 0.9.
  EXPECT_EQ(visibility_percent(0.254f), 25);
}

TEST_F(MenuBarTest, ModeItemsFollowTheEditMode) {
  SavedWords keep;
  // Truth entry allows both groups of items, candidate entry just the assumption items, and cover
  // groups neither of them.
  const struct { u32 t; bool assume, logic; } cases[] = {
      {LOGIC_TRUTH_ENTRY, true, true},
      {LOGIC_CAND_ENTRY, true, false},
      {LOGIC_COVER_GROUPS, false, false},
  };
  g_interface_level = INTERFACE_FULL;
  build_menu_bar(1);
  for (const auto& c : cases) {
    g_logic_opts = c.t;
    enable_mode_items();
    for (int id : {184, 185}) EXPECT_EQ(g_menu_bar->IsEnabled(id), c.assume) << id;
    for (int id : {35, 26, 27}) EXPECT_EQ(g_menu_bar->IsEnabled(id), c.logic) << id;
  }
}

// The argument is the request to send on leaving the mode. In another mode nothing is sent; in
// cover group mode the bits reach g_request_b, automatic logic goes off and item 30 is disabled.
TEST_F(MenuBarTest, LeavingCoverGroupsOnlyWhileInThatMode) {
  SavedWords keep;
  g_request_b = 0;
  g_logic_opts = LOGIC_TRUTH_ENTRY | LOGIC_AUTO;
  leave_cover_group_if_active(0x800);
  EXPECT_EQ(g_request_b.load(), 0u);
  g_logic_opts = LOGIC_COVER_GROUPS | LOGIC_AUTO;
  leave_cover_group_if_active(0x800);
  EXPECT_EQ(g_request_b.load(), 0x800u);
  EXPECT_FALSE(g_logic_opts & LOGIC_AUTO);
  EXPECT_FALSE(g_menu_bar->IsEnabled(30));
}

// A mask that is not zero is shown on the buttons but not stored. Zero means the default, and that
// one is stored in g_toolbar_enable_mask as well.
TEST(ControlState, ToolbarResetStoresTheDefaultOnlyForZero) {
  ensure_toolbar();
  g_toolbar_enable_mask = 0;
  reset_toolbar_buttons(TOOLBAR_DEFAULT_MASK);
  // Bits 23-31 stand for no button.
  const u32 buttons = TOOLBAR_DEFAULT_MASK & ((1u << TOOLBAR_BUTTON_COUNT) - 1);
  // The stored mask is still 0 although the buttons have changed.
  EXPECT_EQ(g_toolbar_enable_mask, 0u);
  EXPECT_EQ(toolbar_enable_state(), buttons);
  reset_toolbar_buttons(0);
  EXPECT_EQ(g_toolbar_enable_mask, (u32)TOOLBAR_DEFAULT_MASK);
  EXPECT_EQ(toolbar_enable_state(), buttons);
}

TEST(ControlState, ApplyButtonStaysOffWhileTheSolverWindowIsOpen) {
  ensure_toolbar();
  // A pending elimination or assignment is enough to turn the button on. Here there are 3
  // eliminations and no assignment, so the open solver window is the one thing that holds it back.
  g_kill = 3;
  g_assign_count = 0;
  g_solver_open = 1;
  update_apply_button();
  EXPECT_FALSE(g_toolbar_buttons[TOOLBAR_APPLY_SLOT]->IsEnabled());
  g_solver_open = 0;
  update_apply_button();
  EXPECT_TRUE(g_toolbar_buttons[TOOLBAR_APPLY_SLOT]->IsEnabled());
  g_kill = 0;
  update_apply_button();
  EXPECT_FALSE(g_toolbar_buttons[TOOLBAR_APPLY_SLOT]->IsEnabled());
}

// A sync notice shows the counts of the moment the engine sent it: the engine
// goes on at once and may have cleared its marks, or be writing them, before
// the GUI takes up the notice.
TEST(ControlState, SyncNoticeShowsTheCountsOfItsMoment) {
  ensure_toolbar();
  const i32 kill = g_kill, assigns = g_assign_count;
  BmpBut* apply = g_toolbar_buttons[TOOLBAR_APPLY_SLOT];
  const struct { i32 kill, assigns; bool on; } cases[] = {{3, 0, true}, {0, 2, true}, {0, 0, false}};
  for (const auto& c : cases) {
    g_solver_open = 0;
    // Starts from the opposite state, so the button can reach the expected one just by way of the
    // notice.
    apply->Enable(!c.on);
    // The counts are written and the notice is sent under the engine lock, from a second thread,
    // as in a running engine.
    std::thread engine([&c] {
      std::lock_guard<std::mutex> hold(g_engine_lock);
      g_kill = c.kill;
      g_assign_count = c.assigns;
      gui_callback(109, 1);
      // The next pass of the engine turns the counts round.
      g_kill = c.kill ? 0 : 5;
      g_assign_count = c.assigns ? 0 : 5;
    });
    // Joining before the first pump makes sure the counts are already turned round when the GUI
    // takes up the notice. A handler that read the live words would show the wrong state.
    engine.join();
    // Waits up to 500 rounds of 20 ms, about ten seconds, but ends as soon as the button changes.
    for (int i = 0; i < 500 && apply->IsEnabled() != c.on; i++) pump(20);
    // Gives a late second update the chance to spoil the result before it is checked.
    pump(50);
    EXPECT_EQ(apply->IsEnabled(), c.on) << c.kill << " " << c.assigns;
  }
  g_kill = kill;
  g_assign_count = assigns;
}

// While the engine holds its lock a GUI call of its own (the solver window's
// open and close) shows the last notice's counts, not words being written.
TEST(ControlState, ApplyButtonKeepsTheLastNoticeWhileTheEngineIsBusy) {
  ensure_toolbar();
  const i32 kill = g_kill, assigns = g_assign_count;
  g_solver_open = 0;
  // Stands for an earlier notice that said there was something to apply.
  note_engine_counts(EngineCounts{true, false, false});
  // A handshake between the threads: at 1 the engine holds the lock and has cleared the words, and
  // at 2 it may let go. The GUI call between the two is sure to meet a busy engine.
  std::atomic<int> stage{0};
  std::thread engine([&stage] {
    std::lock_guard<std::mutex> hold(g_engine_lock);
    g_kill = 0;
    g_assign_count = 0;
    stage = 1;
    while (stage != 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  while (stage != 1) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  update_apply_button();
  // The words are both 0 by now, so an enabled button shows that the noted counts were used.
  EXPECT_TRUE(g_toolbar_buttons[TOOLBAR_APPLY_SLOT]->IsEnabled());
  stage = 2;
  engine.join();
  // With the lock free the words are read.
  update_apply_button();
  EXPECT_FALSE(g_toolbar_buttons[TOOLBAR_APPLY_SLOT]->IsEnabled());
  g_kill = kill;
  g_assign_count = assigns;
}

// The puzzle list reads the engine's index of the file: a GUI call made while
// the engine holds its lock (a load rewriting the index) fills the list once
// the lock is free, from the index the engine left.
TEST(PuzzleList, AGuiFillWaitsForTheEngineLock) {
  ASSERT_TRUE(g_puzzle_combo);
  // Filling the list can move the selection, so csel_number is kept along with the index words.
  const i32 count = g_puzzle_count, cur = g_cur_case, sel = csel_number;
  char* names[2] = {g_case_names[0], g_case_names[1]};
  const u8 urls[2] = {g_case_url_flags[0], g_case_url_flags[1]};
  static char alpha[] = "alpha", beta[] = "beta";
  g_case_names[0] = alpha;
  g_case_names[1] = beta;
  g_case_url_flags[0] = g_case_url_flags[1] = 0;
  g_puzzle_count = 2;
  g_cur_case = 0;
  fill_puzzle_list(1);
  // Two names and the row for a new case.
  ASSERT_EQ(g_puzzle_combo->GetCount(), 3u);
  std::atomic<int> stage{0};
  std::thread engine([&stage] {
    std::lock_guard<std::mutex> hold(g_engine_lock);
    // The index shrinks while the lock is held, so a fill that did not wait would already show the
    // shorter list.
    g_puzzle_count = 1;
    stage = 1;
    while (stage != 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  while (stage != 1) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  fill_puzzle_list(1);
  // The call returns without blocking the GUI thread, and the list keeps its old rows for now.
  EXPECT_EQ(g_puzzle_combo->GetCount(), 3u);
  stage = 2;
  engine.join();
  // The postponed fill needs the event queue, so the loop pumps until it has run or about ten
  // seconds are over.
  for (int i = 0; i < 500 && g_puzzle_combo->GetCount() != 2u; i++) pump(20);
  ASSERT_EQ(g_puzzle_combo->GetCount(), 2u);
  // Case numbers in the list start at 1, and the last row carries the number the next new case
  // would get.
  EXPECT_EQ(std::string(g_puzzle_combo->GetString(0).utf8_str()), "1  --> alpha");
  EXPECT_EQ(std::string(g_puzzle_combo->GetString(1).utf8_str()), "<new case 2>");
  g_case_names[0] = names[0];
  g_case_names[1] = names[1];
  g_case_url_flags[0] = urls[0];
  g_case_url_flags[1] = urls[1];
  g_puzzle_count = count;
  g_cur_case = cur;
  csel_number = sel;
  fill_puzzle_list(1);
}

// The start leaves the 3D value and candidate items off, the small cube on
// and the two items that need an assumption or a stored region off.
TEST_F(MenuBarTest, StartStatesOfTheThreeDAndRegionItems) {
  SavedWords keep;
  g_interface_level = INTERFACE_FULL;
  build_menu_bar(1);
  // A bar as a previous run's words may have left it.
  menu_check(134, true);
  menu_check(135, true);
  menu_check(146, true);
  menu_enable(182, true);
  menu_enable(172, true);
  // Has to override each of the states set above, whatever they were. Item 171 is checked to see
  // that its neighbour 172 does not take it along.
  set_start_menu_states();
  EXPECT_FALSE(menu_is_checked(134));
  EXPECT_FALSE(menu_is_checked(135));
  EXPECT_TRUE(menu_is_checked(148));
  EXPECT_FALSE(menu_is_checked(146));
  EXPECT_FALSE(g_menu_bar->IsEnabled(182));
  EXPECT_FALSE(g_menu_bar->IsEnabled(172));
  EXPECT_TRUE(g_menu_bar->IsEnabled(171));
}

// Compares pixels, not bitmap objects. Validity and size are tested first, so that memcmp reads
// the same number of bytes from both, three for each pixel. Transparency is not compared.
static bool same_picture(const wxBitmap& a, const wxBitmap& b) {
  const wxImage x = a.ConvertToImage(), y = b.ConvertToImage();
  return x.IsOk() && y.IsOk() && x.GetSize() == y.GetSize() &&
         std::memcmp(x.GetData(), y.GetData(), (size_t)x.GetWidth() * x.GetHeight() * 3) == 0;
}

// A puzzle load shows the draw-mode buttons afresh although the mode bits
// are the ones last shown; without a load the cached mode skips the work.
TEST(ControlState, DrawModeButtonsRedrawnAfterALoadWithUnchangedBits) {
  ensure_toolbar();
  SavedWords keep;
  const i32 restored = g_logic_restored;
  const ToolbarButtonDef& t_row = toolbar_button_table[TOOLBAR_CAT_T_SLOT];
  BmpBut* t_button = g_toolbar_buttons[TOOLBAR_CAT_T_SLOT];
  const wxBitmap& normal = *g_toolbar_bitmaps[t_row.bitmap_normal];
  const wxBitmap& selected = *g_toolbar_bitmaps[t_row.bitmap_selected];
  // If the two pictures were alike, the checks below would pass without showing anything.
  ASSERT_FALSE(same_picture(normal, selected));
  g_logic_opts = LOGIC_TRUTH_ENTRY;
  g_logic_restored = 0;
  // Forgets the cached mode, so the first update has to draw the buttons.
  g_cat_mode_cache = CAT_MODE_NONE;
  update_cat_buttons();
  EXPECT_TRUE(same_picture(t_button->GetBitmapLabel(), selected));
  const struct { i32 pending; bool shown_again; } cases[] = {{0, false}, {1, true}};
  for (const auto& c : cases) {
    // Puts the wrong picture on the button behind the cache's back. The selected one comes back
    // only if the update really draws.
    t_button->SetBitmapLabel(normal);
    // A value other than 0 stands for a load whose buttons are still to be shown; it must win over
    // the unchanged mode.
    g_logic_restored = c.pending;
    update_cat_buttons();
    EXPECT_EQ(same_picture(t_button->GetBitmapLabel(), selected), c.shown_again) << c.pending;
  }
  g_logic_restored = restored;
  // The cached mode may no longer match what the buttons show, so the next update is made to draw
  // them.
  g_cat_mode_cache = CAT_MODE_NONE;
}

TEST(ControlState, ClosedSolverWindowRefreshChangesNothing) {
  g_solver_open = 0;
  // A marker value: a refresh that went on despite the closed window would be expected to change
  // it.
  g_step_shown = 5;
  refresh_solver_window();
  EXPECT_EQ(g_step_shown, 5);
  g_step_shown = 0;
}

// ---- Dispatcher ----------------------------------------------------------------

TEST(Dispatcher, RequestCommandsStoreTheirWord) {
  SavedWords keep;
  // The second column picks the word: 0 for g_request_a and 1 for g_request_b. The other word has
  // to stay 0, which catches a request sent to the wrong one.
  const struct { int id; int word; u32 value; } cases[] = {
      {25, 1, REQB_RESTORE_START}, {26, 1, REQB_REMOVE_LINKS},  {27, 1, REQB_FIND_ELIMS},
      {35, 0, REQA_TRUTHS_TO_LINKS}, {36, 1, REQB_FIND_SETS},   {50, 0, REQA_BACKTRACK},
      {51, 0, REQA_BACKTRACK_SAVE}, {54, 0, REQA_QUICK_EDIT},   {55, 0, REQA_NEW_GRID},
      {56, 0, REQA_EDITOR_SAVE},   {57, 0, REQA_EDITOR_ABORT},  {58, 0, REQA_EDITOR_ADD},
      {87, 1, REQB_SINGLES},       {88, 1, REQB_MAKER_LOOP},    {183, 0, REQA_PICK},
      {193, 1, REQB_CLEAN_EDIT},   {238, 1, REQB_CLEAR_COLOURS}, {242, 1, REQB_CLEAR_TEMP_MARKS},
      {245, 1, REQB_UNDO},         {246, 1, REQB_REDO},         {239, 1, REQB_CLEAR_USER_MARKS},
  };
  for (const auto& c : cases) {
    g_request_a = 0;
    g_request_b = 0;
    // Marks that no search runs. During a search, command 88 would stop it instead of sending its
    // request.
    g_stop_request = 1;
    run_frame_command(c.id);
    EXPECT_EQ(c.word == 0 ? g_request_a.load() : g_request_b.load(), c.value) << c.id;
    EXPECT_EQ(c.word == 0 ? g_request_b.load() : g_request_a.load(), 0u) << c.id;
  }
}

// g_stop_request is 0 while a search runs and 1 when it is to stop or none is running. The
// commands read it to choose between stopping and sending.
TEST(Dispatcher, StopProtocol) {
  SavedWords keep;
  // "*Stop" while nothing runs changes nothing.
  g_stop_request = 1;
  run_frame_command(17);
  EXPECT_EQ(g_stop_request.load(), 1);
  g_stop_request = 0;
  run_frame_command(17);
  EXPECT_EQ(g_stop_request.load(), 1);
  // The maker loop during a search only stops it; again, it sends its bit.
  for (int id : {88, 244}) {
    g_request_b = 0;
    g_stop_request = 0;
    run_frame_command(id);
    // The first press changed the word to 1, so the second press finds no search running and sends
    // the request.
    EXPECT_EQ(g_stop_request.load(), 1) << id;
    EXPECT_EQ(g_request_b.load(), 0u) << id;
    run_frame_command(id);
    EXPECT_EQ(g_request_b.load(), id == 88 ? (u32)REQB_MAKER_LOOP : (u32)REQB_GENERATE) << id;
  }
  // Undo sends its request and stops the search in the same press.
  g_stop_request = 0;
  run_frame_command(245);
  EXPECT_EQ(g_request_b.load(), (u32)REQB_UNDO);
  EXPECT_EQ(g_stop_request.load(), 1);
}

TEST(Dispatcher, UserMarkMasksAndCoverGroupItems) {
  SavedWords keep;
  // Command 239 clears both kinds of user mark: its mask 12 is 4 and 8 together, the masks of 240
  // and 241. All three send the same request and differ in the mask alone.
  const struct { int id; u32 mask; } masks[] = {{239, 12}, {240, 4}, {241, 8}};
  for (const auto& m : masks) {
    run_frame_command(m.id);
    EXPECT_EQ(g_grid_clear_mask.load(), m.mask);
    EXPECT_EQ(g_request_b.load(), (u32)REQB_CLEAR_USER_MARKS);
  }
  g_request_b = 0;
  // Item 30 belongs to cover group mode, so in truth entry it must send nothing.
  g_logic_opts = LOGIC_TRUTH_ENTRY;
  run_frame_command(30);
  EXPECT_EQ(g_request_b.load(), 0u);
  g_logic_opts = LOGIC_COVER_GROUPS;
  run_frame_command(31);
  EXPECT_EQ(g_request_b.load(), (u32)REQB_EDIT_ALL_GROUPS);
  // The apply button does nothing while the solver window is open.
  g_request_b = 0;
  g_solver_open = 1;
  run_frame_command(68);
  EXPECT_EQ(g_request_b.load(), 0u);
  g_solver_open = 0;
}

// "Keep and Exit" while the engine is busy: the current file still goes back
// to the kept puzzle's once the engine lets it, not stay on the file the
// explorer showed last.
TEST(Dispatcher, ExplorerSessionEndWaitsForABusyEngine) {
  // mkdtemp writes the final name over the X characters, so this has to be a writable array.
  char dir[40] = "/tmp/quelt_session_testXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::snprintf(g_puzzle_dir, sizeof g_puzzle_dir, "%s", dir);
  std::snprintf(g_puzzle_file, sizeof g_puzzle_file, "%s", "kept.sud");
  ASSERT_EQ(create_puzzle_file(dir, "kept.sud"), 1);
  ASSERT_EQ(save_puzzle(0, "first"), 1);
  ASSERT_EQ(save_puzzle(1, "second"), 1);
  g_cur_case = 1;
  csel_number = 1;
  // Records kept.sud and case 1 as the place to come back to, so it must run before the current
  // file is changed below.
  save_last(1);
  // The explorer showed dest.sud last.
  std::snprintf(g_puzzle_file, sizeof g_puzzle_file, "%s", "dest.sud");
  g_cur_case = 0;
  g_restart = 0;
  {
    std::atomic<bool> held{false}, release{false};
    std::thread engine([&] {
      std::lock_guard<std::mutex> hold(g_engine_lock);
      held = true;
      while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    while (!held) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Called while the other thread holds the lock. The pump that follows lets a first attempt
    // fail, so the return to the kept file has to happen later.
    finish_explorer_session(0);
    pump(100);
    release = true;
    engine.join();
  }
  // The lock is free from here on; the loop allows about two seconds for the postponed work.
  for (int i = 0; i < 100 && std::strcmp(g_puzzle_file, "kept.sud") != 0; i++) pump(20);
  EXPECT_STREQ(g_puzzle_file, "kept.sud");
  EXPECT_EQ(g_cur_case, 1);
  std::system((std::string("rm -rf ") + dir).c_str());
}

TEST(Dispatcher, CommandsBeforeTheEngineRunsAreDropped) {
  SavedWords keep;
  // The event goes through the frame's handler, not straight to run_frame_command. Command 87
  // would set a bit in g_request_b if it were let through.
  g_engine_ready = 0;
  g_request_b = 0;
  wxCommandEvent ev(wxEVT_MENU, 87);
  g_main_frame->ProcessWindowEvent(ev);
  EXPECT_EQ(g_request_b.load(), 0u);
}

TEST(Dispatcher, ToolWindowsWithoutTheirModuleSayNotAvailable) {
  m_panel.load()->m_log->Clear();
  wxCommandEvent ev(wxEVT_MENU, 59);
  g_main_frame->ProcessWindowEvent(ev);
  // The window must not count as open when it could not be made; the log line tells the user why.
  EXPECT_EQ(g_nav_open, 0);
  const std::string log(m_panel.load()->m_log->GetValue().utf8_str());
  EXPECT_NE(log.find("QUELT Chaotic Search Navigator: not available"), std::string::npos) << log;
}

// ---- Settings ------------------------------------------------------------------

TEST_F(MenuBarTest, EveryCheckEntrySetsItsBitAndEndsAsItShould) {
  // Runs each row of g_settings_checks on and off again, so a new row is covered without a change
  // here. The row has to match a check entry in the menu table.
  SavedWords keep;
  g_interface_level = INTERFACE_FULL;
  build_menu_bar(1);
  for (const SettingsCheck& c : g_settings_checks) {
    ASSERT_NE(find_entry(c.id), nullptr) << c.id;
    EXPECT_EQ(find_entry(c.id)->kind, MENU_CHECK) << c.id;
    const u32 before = settings_word_value(c.word);
    EXPECT_EQ(run_settings_command(c.id, true), (SettingsEnding)c.ending) << c.id;
    EXPECT_EQ(settings_word_value(c.word) & c.bit, c.bit) << c.id;
    // The board's top bit is left out of the comparison, because \"Board is Bottom\" clears it
    // while setting its own bit.
    EXPECT_EQ(settings_word_value(c.word) & ~c.bit & ~(u32)VFLAG_BOARD_TOP, before & ~c.bit & ~(u32)VFLAG_BOARD_TOP)
        << "other bits of " << c.id;
    run_settings_command(c.id, false);
    EXPECT_EQ(settings_word_value(c.word) & c.bit, 0u) << c.id;
  }
  // "Board is Bottom" moves the board between the two places.
  run_settings_command(206, true);
  EXPECT_EQ(g_view_flags_req & (VFLAG_BOARD_TOP | VFLAG_BOARD_BOTTOM), (u32)VFLAG_BOARD_BOTTOM);
  run_settings_command(206, false);
  EXPECT_EQ(g_view_flags_req & (VFLAG_BOARD_TOP | VFLAG_BOARD_BOTTOM), (u32)VFLAG_BOARD_TOP);
}

// The endings go from weak to strong: focus sends nothing, a redraw asks for drawing alone, and a
// new evaluation tells the engine that the grid was edited.
TEST(Settings, EndingsSendTheirRequests) {
  SavedWords keep;
  g_request_a = 0;
  g_redraw_request = 0;
  finish_settings_command(END_FOCUS);
  EXPECT_EQ(g_request_a.load(), 0u);
  EXPECT_EQ(g_redraw_request.load(), 0);
  finish_settings_command(END_REDRAW);
  EXPECT_EQ(g_request_a.load(), 0u);
  EXPECT_EQ(g_redraw_request.load(), 10);
  finish_settings_command(END_REEVALUATE);
  EXPECT_EQ(g_request_a.load(), (u32)REQA_GRID_EDITED);
}

// A radio replaces the bits of its own group and must leave the rest of the word alone, as several
// settings share one word.
TEST(Settings, RadioGroupsKeepTheOtherBits) {
  SavedWords keep;
  // The old level 3 has to be cleared before 7 is put in. Level 20 further down needs bits that
  // neither of them uses.
  g_gen_opts = GEN_SYMMETRIC | GEN_MINIMAL | GEN_TEMPLATE | 3;
  EXPECT_EQ(run_settings_command(115, true), END_REDRAW);
  EXPECT_EQ(g_gen_opts.load(), (u32)(GEN_SYMMETRIC | GEN_MINIMAL | GEN_TEMPLATE | 7));
  run_settings_command(117, true);
  EXPECT_EQ(g_gen_opts & GEN_TARGET_MASK, 20u);
  // The rank sits in the low bits, so choosing rank 2 turns 0x30 into 0x32.
  g_vset_rank = 0x30;
  EXPECT_EQ(run_settings_command(106, true), END_REEVALUATE);
  EXPECT_EQ(g_vset_rank.load(), 0x32u);
  g_view_opts = VIEW_SIZE_LARGE | VIEW_CHECK;
  run_settings_command(148, true);
  EXPECT_EQ(g_view_opts.load(), (u32)(VIEW_SIZE_SMALL | VIEW_CHECK));
  // Item 147 has no bit of its own: it is shown by both size bits being off.
  run_settings_command(147, true);
  EXPECT_EQ(g_view_opts.load(), (u32)VIEW_CHECK);
  run_settings_command(164, true);
  EXPECT_EQ(g_defs.image_background, 2);
}

TEST_F(MenuBarTest, EditModes) {
  SavedWords keep;
  g_interface_level = INTERFACE_FULL;
  build_menu_bar(1);
  g_logic_opts = LOGIC_CAND_ENTRY;
  EXPECT_EQ(run_settings_command(61, true), END_FOCUS);
  // "[T]" enables "*Find Cover Groups" even when manual truth entry is on.
  g_logic_opts = LOGIC_TRUTH_ENTRY;
  // Disabled by hand first, so the check below shows that command 62 enabled it.
  menu_enable(64, false);
  EXPECT_EQ(run_settings_command(62, true), END_FOCUS);
  EXPECT_TRUE(g_menu_bar->IsEnabled(64));
  EXPECT_EQ(run_settings_command(67, true), END_REEVALUATE);
  EXPECT_EQ(g_logic_opts & LOGIC_EDIT_MODES, (u32)LOGIC_TRUTH_ENTRY);
  EXPECT_TRUE(g_logic_opts & LOGIC_AUTO);
  EXPECT_EQ(run_settings_command(64, true), END_REDRAW);
  // The whole word is compared: entering cover groups drops truth entry and also the automatic
  // logic that command 67 had turned on.
  EXPECT_EQ(g_logic_opts.load(), (u32)LOGIC_COVER_GROUPS);
  EXPECT_FALSE(g_menu_bar->IsEnabled(61));
  EXPECT_TRUE(g_menu_bar->IsEnabled(30));
  EXPECT_EQ(run_settings_command(65, true), END_REEVALUATE);
  EXPECT_EQ(g_logic_opts.load(), (u32)LOGIC_CAND_ENTRY);
  EXPECT_TRUE(g_menu_bar->IsEnabled(61));
  EXPECT_FALSE(g_menu_bar->IsEnabled(30));
}

// The three default commands each reset a different part of the words. Every word starts with bits
// to be dropped and bits to be kept, so both sides are checked.
TEST_F(MenuBarTest, DefaultCommands) {
  SavedWords keep;
  g_layout_opts = LAYOUT_SIMPLE | LAYOUT_CUSTOM_COLOUR | LAYOUT_SOLVE_SINGLES | LAYOUT_LEGEND;
  g_gen_opts = GEN_MINIMAL | GEN_SYMMETRIC | 9;
  apply_default_settings();
  EXPECT_EQ(g_layout_opts.load(),
            (u32)(LAYOUT_SIMPLE | LAYOUT_LEGEND | LAYOUT_WARN_ERRORS | LAYOUT_AXIS_LABELS));
  // The level 9 and the symmetry go; the minimal setting stays.
  EXPECT_EQ(g_gen_opts.load(), (u32)GEN_MINIMAL);
  EXPECT_TRUE(g_defs.interface_opts & INTERFACE_SLOW_VISUALIZER);
  EXPECT_EQ(g_highlight_intensity.load(), 205);
  g_layout_opts = LAYOUT_CUSTOM_COLOUR;
  g_view_opts = VIEW_PERSPECTIVE | VIEW_CELL_TILES | VIEW_CHECK;
  g_view_flags_req = VFLAG_BOARD | VFLAG_BOARD_BOTTOM;
  apply_default_styles();
  EXPECT_EQ(g_view_opts.load(), (u32)(VIEW_CHECK | VIEW_BOARD_LID | VIEW_BARS_OUTLINED));
  EXPECT_EQ(g_view_flags_req.load(), (u32)(VFLAG_BOARD | VFLAG_BOARD_TOP));
  EXPECT_TRUE(menu_is_checked(200));
  g_link_view_opts = 0xff;
  g_perm_view_opts = 0xff;
  g_logic_opts = LOGIC_TRUTH_ENTRY | LOGIC_VSET_TRUTH;
  g_view_opts = VIEW_CHECK | VIEW_HIDE_LOGIC | VIEW_PERSPECTIVE;
  apply_default_views();
  // The low six bits are cleared and the top two survive.
  EXPECT_EQ(g_link_view_opts, 0xc0);
  // Bits 5 and 7 are cleared, which leaves 0x5f.
  EXPECT_EQ(g_perm_view_opts, 0xff & ~0xa0);
  EXPECT_EQ(g_logic_opts.load(), (u32)(LOGIC_TRUTH_ENTRY | LOGIC_LINKS_TO_ELIMS));
  EXPECT_EQ(g_view_opts.load(), (u32)(VIEW_PERSPECTIVE | VIEW_CAND_LABELS));
}

// ---- Pop-up menus --------------------------------------------------------------

class PopupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(g_cand_sel, 0, sizeof g_cand_sel);
    std::memset(g_cell_sel, 0, sizeof g_cell_sel);
    std::memset(g_cell_colours, 0, sizeof g_cell_colours);
    // Digit 5 in row 1, column 2, live; the cell's live digits 2, 5 and 7.
    g_pick_row = 0;
    g_pick_col = 1;
    // Candidates are numbered by row, then column, then digit, all from 0: 0 * 81 + 1 * 9 + 4
    // gives 13, digit 5 in r1c2.
    g_pick_cand = 0 * 81 + 1 * 9 + 4;
    // A live digit d has bit d + 1 in the cell mask, so the digits 2, 5 and 7 set bits 3, 6 and 8.
    g_pick_cell_mask = (1u << (1 + 2)) | (1u << (4 + 2)) | (1u << (6 + 2));
    g_key_mods = 0;
  }
  // Frees the menus of the last make_popup_menus call. A test that builds more than one set has to
  // destroy the earlier one itself before it assigns p again.
  void TearDown() override {
    destroy_popup(p);
    std::memset(g_cand_sel, 0, sizeof g_cand_sel);
    std::memset(g_cell_sel, 0, sizeof g_cell_sel);
    std::memset(g_cell_colours, 0, sizeof g_cell_colours);
  }
  PopupMenus p;
  // Made with the fixture, before SetUp runs, and destroyed after TearDown, so it covers the whole
  // test.
  SavedWords keep;
};

// The ids 560 to 568 stand for the digits 1 to 9. Counting by id leaves out titles and separators.
static int digit_items(wxMenu* m) {
  int n = 0;
  for (wxMenuItem* it : m->GetMenuItems()) n += it->GetId() >= 560 && it->GetId() <= 568;
  return n;
}

// An item the menu lacks also gives false, so a false answer alone does not prove that the item is
// there.
static bool item_enabled(wxMenu* m, int id) {
  wxMenuItem* it = m->FindItem(id);
  return it && it->IsEnabled();
}

// The title line GTK shows: the first item of a menu made with a title.
static std::string shown_title(wxMenu* m) {
  wxMenuItemList::compatibility_iterator first = m->GetMenuItems().GetFirst();
  return first ? std::string(first->GetData()->GetItemLabelText().utf8_str()) : std::string();
}

TEST_F(PopupTest, OneCandidateHasItsCodeAsTitle) {
  g_logic_opts = LOGIC_TRUTH_ENTRY;
  g_view_flags = VFLAG_BOARD;
  // With nothing selected, the menu is about the picked candidate, number 13.
  p = make_popup_menus(2);
  EXPECT_EQ(p.title, "Candidate 5r1c2");
  EXPECT_EQ(std::string(p.main->GetTitle().utf8_str()), "Candidate 5r1c2");
  EXPECT_EQ(shown_title(p.main), "Candidate 5r1c2");
  EXPECT_TRUE(item_enabled(p.main, 292));
  EXPECT_TRUE(item_enabled(p.main, 282));
  EXPECT_TRUE(item_enabled(p.main, 22));
  EXPECT_NE(p.main->FindItem(23), nullptr);
  EXPECT_NE(p.main->FindItem(24), nullptr);
  EXPECT_EQ(p.main->FindItem(284), nullptr);  // no logic marks the candidate
}

TEST_F(PopupTest, ThreeCandidatesAndCoverGroupMode) {
  g_logic_opts = LOGIC_COVER_GROUPS;
  // Numbers 13 and 14 lie in one cell and 40 in another; the title counts candidates, not cells.
  g_cand_sel[13] = g_cand_sel[14] = g_cand_sel[40] = 1;
  p = make_popup_menus(2);
  EXPECT_EQ(p.title, "3 Candidates");
  EXPECT_EQ(shown_title(p.main), "3 Candidates");
  EXPECT_FALSE(item_enabled(p.main, 292));
  EXPECT_FALSE(item_enabled(p.main, 283));
  EXPECT_FALSE(item_enabled(p.main, 21));
  EXPECT_FALSE(item_enabled(p.main, 305));
  EXPECT_EQ(p.main->FindItem(23), nullptr);
  EXPECT_EQ(p.main->FindItem(24), nullptr);
  EXPECT_NE(p.main->FindItem(291), nullptr);
}

TEST_F(PopupTest, ShiftOrRestrictedEditOpensTheCellEditor) {
  g_logic_opts = LOGIC_TRUTH_ENTRY;
  g_view_flags = VFLAG_BOARD;
  // Stands for a held Shift key, which turns the candidate menu into the one for its cell.
  g_key_mods = 1;
  p = make_popup_menus(2);
  EXPECT_EQ(p.title, "Cell r1c2");
  EXPECT_EQ(shown_title(p.main), "Cell r1c2");
  EXPECT_NE(p.main->FindItem(19), nullptr);  // "Add Candidate"
  // Both unmark items off for an uncoloured cell.
  EXPECT_FALSE(item_enabled(p.main, 293));
  EXPECT_FALSE(item_enabled(p.main, 294));
  destroy_popup(p);
  g_key_mods = 0;
  // This view option leads to the cell menu too, but without \"Add Candidate\".
  g_view_opts = VIEW_CHECK;
  p = make_popup_menus(2);
  EXPECT_EQ(p.main->FindItem(19), nullptr);
  EXPECT_NE(p.main->FindItem(18), nullptr);
}

TEST_F(PopupTest, DigitAndCandidateMenus) {
  g_layout_opts = LAYOUT_WARN_ERRORS;
  p = make_popup_menus(0);
  std::vector<std::string> digits;
  // The toolkit shows a menu's title as its first items: count the digits.
  for (wxMenuItem* it : p.digit->GetMenuItems())
    if (it->GetId() >= 539 && it->GetId() <= 547) digits.push_back(std::string(it->GetItemLabel().utf8_str()));
  EXPECT_EQ(digits, (std::vector<std::string>{"Digit 2", "Digit 5", "Digit 7"}));
  // Nine digits less the three live ones.
  EXPECT_EQ(digit_items(p.cand), 6);  // the eliminated digits
  wxMenuItem* nine = p.cand->FindItem(568);
  ASSERT_NE(nine, nullptr);
  EXPECT_EQ(std::string(nine->GetHelp().utf8_str()), "Add candidate  9  to this cell.");
  destroy_popup(p);
  // A placed 4: only "Digit 4", to be removed.
  g_pick_cell_mask = 1u << (3 + 18);
  p = make_popup_menus(1);
  // Item 563 is digit 4, as 560 is digit 1.
  ASSERT_EQ(digit_items(p.cand), 1);
  EXPECT_EQ(std::string(p.cand->FindItem(563)->GetHelp().utf8_str()),
            "Remove assigned digit  4  and set as candidate 4.");
}

TEST_F(PopupTest, SeveralCellsAndColours) {
  g_cell_sel[3] = g_cell_sel[4] = 1;
  p = make_popup_menus(0);
  EXPECT_EQ(p.title, " 2 Cells");
  EXPECT_FALSE(item_enabled(p.main, 293));
  destroy_popup(p);
  std::memset(g_cell_sel, 0, sizeof g_cell_sel);
  // The clicked cell (column 1, row 0) is the only one of its colour.
  g_cell_colours[1 * 9 + 0] = 2;
  p = make_popup_menus(0);
  EXPECT_TRUE(item_enabled(p.main, 293));
  EXPECT_FALSE(item_enabled(p.main, 294));
  destroy_popup(p);
  // A second cell of the same colour turns on item 294, while 293 needs just the clicked cell to
  // be coloured.
  g_cell_colours[40] = 2;
  p = make_popup_menus(0);
  EXPECT_TRUE(item_enabled(p.main, 294));
}

TEST_F(PopupTest, ClearAllLogicLogsAndClearsTheSelections) {
  m_panel.load()->m_log->Clear();
  g_cand_sel[13] = 1;
  g_cell_sel[5] = 1;
  {
    EngineTryLock lock;
    // The command is run directly here, so the test takes the engine lock itself, and the block
    // lets it go before the log is read.
    ASSERT_TRUE(lock.owns());
    run_popup_command(305);
  }
  EXPECT_EQ(count_selected_cands(), 0);
  EXPECT_EQ(count_selected_cells(), 0);
  const std::string log(m_panel.load()->m_log->GetValue().utf8_str());
  EXPECT_NE(log.find("Clear All Logic"), std::string::npos);
}

// A chosen item of a shown pop-up runs on the GUI thread after the click let
// the engine lock go: it edits nothing while the engine holds the lock, runs
// once a short hold ends, and gives up with "Engine busy" on a long one.
TEST_F(PopupTest, ChosenItemWaitsForTheEngineLock) {
  std::atomic<bool> held{false}, release{false};
  std::thread engine;
  // Returns once the other thread really has the lock, so what follows is sure to meet a busy
  // engine. Each call needs its let_go, which joins the thread before the next one is started.
  auto hold = [&] {
    held = release = false;
    engine = std::thread([&] {
      std::lock_guard<std::mutex> lock(g_engine_lock);
      held = true;
      while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    while (!held) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  auto let_go = [&] {
    release = true;
    engine.join();
  };
  SxMenu menu("Candidate", 0);
  wxCommandEvent chosen(wxEVT_MENU, 305);

  // The selected candidate shows whether the command has run, as \"Clear All Logic\" would remove
  // it.
  g_cand_sel[13] = 1;
  // Emptied first, so the text found later must come from this attempt.
  g_status_bar->SetStatusText("", 2);
  hold();
  menu.OnCommand(chosen);
  EXPECT_EQ(count_selected_cands(), 1);
  // Waits 300 ms beyond the time the command may go on trying, so it must have given up by then.
  pump(MOUSE_HOLD_MS + 300);
  EXPECT_EQ(count_selected_cands(), 1);
  EXPECT_EQ(std::string(g_status_bar->GetStatusText(2).utf8_str()), "Engine busy");
  let_go();
  pump(50);
  EXPECT_EQ(count_selected_cands(), 1);  // given up: not run later

  hold();
  menu.OnCommand(chosen);
  // A short hold, ended well before the command gives up.
  pump(20);
  EXPECT_EQ(count_selected_cands(), 1);
  let_go();
  // Ends at the first sign of success; the limit of 60 seconds is for slow machines.
  for (int waited = 0; count_selected_cands() != 0 && waited < 60000; waited += 10) pump(10);
  EXPECT_EQ(count_selected_cands(), 0);
}

// ---- File commands, picker, frame services --------------------------------------

TEST(FileCommands, CutsFallOnCharacterBoundaries) {
  EXPECT_EQ(utf8_cut("abc", 91), "abc");
  const std::string name = std::string(90, 'a') + "\xc3\xa9" + "z";  // é straddles byte 91
  // The two-byte character takes bytes 91 and 92. A cut at 91 would split it, so the whole
  // character goes and 90 bytes remain.
  EXPECT_EQ(utf8_cut(name, 91), std::string(90, 'a'));
  EXPECT_EQ(utf8_cut(std::string(99, 'u'), 99).size(), 99u);
  const std::string euro = std::string(97, 'u') + "\xe2\x82\xac";
  // The three-byte sign ends at byte 100, one past the limit, so it is dropped whole and the
  // result has 97 bytes instead of 99.
  EXPECT_EQ(utf8_cut(euro, 99), std::string(97, 'u'));
}

TEST(FrameServices, UrlChecksAndHelpUrl) {
  EXPECT_TRUE(is_http_url("http://example.org/p?1"));
  EXPECT_TRUE(is_http_url("https://example.org"));
  EXPECT_FALSE(is_http_url("file:///etc/passwd"));
  EXPECT_FALSE(is_http_url("-http://x.y"));
  EXPECT_FALSE(is_http_url("http://x.y\nz"));
  EXPECT_FALSE(is_http_url(""));
  EXPECT_EQ(file_url("/home/a b/hhelp/contents.htm"), "file:///home/a%20b/hhelp/contents.htm");
  // These characters have a meaning of their own in a URL, so in a file name they must be escaped;
  // slashes stay as they are.
  EXPECT_EQ(file_url("/x/#?%"), "file:///x/%23%3F%25");
}

TEST(FrameServices, HelpStartsTheOpenerWithTheAnchor) {
  char dir[] = "/tmp/quelt_help_testXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string opener = std::string(dir) + "/opener.sh";
  const std::string record = std::string(dir) + "/args.txt";
  {
    std::ofstream f(opener);
    f << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > " << record << ".tmp && mv " << record
      << ".tmp " << record << "\n";
  }
  // The opener is started as a program, so the script needs its execute bit.
  chmod(opener.c_str(), 0755);
  const char* saved = g_opener_program;
  g_opener_program = opener.c_str();
  wxCommandEvent ev(wxEVT_MENU, 6);
  g_main_frame->ProcessWindowEvent(ev);
  std::string text;
  for (int i = 0; i < 6000 && text.empty(); i++) {  // a minute for the opener to start
    std::ifstream in(record);
    std::stringstream ss;
    ss << in.rdbuf();
    text = ss.str();
    if (text.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  g_opener_program = saved;
  // The leading 1 shows that the URL came as a single argument. The anchor is added after file_url
  // has run, which would have escaped its number sign.
  EXPECT_EQ(text, "1\n" + file_url(std::string(g_home_dir) + "/hhelp/contents.htm") + "#quelt\n");
  std::remove(record.c_str());
  std::remove(opener.c_str());
  rmdir(dir);
}

TEST(FrameServices, ImageDirectoryThatDoesNotFitIsRefused) {
  char saved[IMAGE_DIR_SIZE];
  std::memcpy(saved, g_image_dir, sizeof saved);
  // A text of exactly IMAGE_DIR_SIZE characters is the shortest that does not fit, since the
  // closing null needs a place too. The refusal has to leave the old directory whole.
  EXPECT_FALSE(store_image_dir(std::string(IMAGE_DIR_SIZE, 'd')));
  EXPECT_EQ(std::memcmp(saved, g_image_dir, sizeof saved), 0);
  EXPECT_TRUE(store_image_dir("/tmp/images"));
  EXPECT_STREQ(g_image_dir, "/tmp/images");
  std::memcpy(g_image_dir, saved, sizeof saved);
}

TEST(ColourChooser, GreysAndStoredColour) {
  wxColourData data;
  fill_colour_data(data);
  EXPECT_TRUE(data.GetChooseFull());
  EXPECT_EQ(data.GetCustomColour(0), wxColour(0, 0, 0));
  // The 16 custom colours are greys in steps of 16, so the last one is 15 * 16 = 240.
  EXPECT_EQ(data.GetCustomColour(15), wxColour(240, 240, 240));
  const u32 saved = g_image_colour;
  g_redraw_request = 0;
  EXPECT_TRUE(store_board_base_colour(0x12, 0x34, 0x56));
  // Red goes into the high byte, green into the middle one and blue into the low one.
  EXPECT_EQ(g_image_colour.load(), 0x123456u);
  EXPECT_EQ(g_redraw_request.load(), 8);
  g_image_colour = saved;
}

// Each test gets a fresh directory tree with files that must be listed, files that must not, an
// empty subdirectory and a link that forms a loop.
class PickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(mkdtemp(dir), nullptr);
    root = dir;
    mkdir((root + "/sub").c_str(), 0755);
    mkdir((root + "/empty").c_str(), 0755);
    for (const char* f : {"/a.sud", "/b.sud", "/C.SUD", "/notes.txt", "/sub/c.sud"})
      std::ofstream(root + f) << "x";
    // A link back up must not recurse for ever.
    ASSERT_EQ(symlink(root.c_str(), (root + "/sub/up").c_str()), 0);
  }
  // rm does not follow symbolic links, so the link back to the root is removed as a link.
  void TearDown() override { std::system(("rm -rf " + root).c_str()); }
  char dir[40] = "/tmp/quelt_picker_testXXXXXX";
  std::string root;
};

TEST_F(PickerTest, ListsSudFilesAndPreselectsTheCurrentOne) {
  SudokuFileDialog d(nullptr, root, "b.sud");
  std::set<std::string> names;
  for (unsigned i = 0; i < d.m_listBox->GetCount(); i++)
    names.insert(std::string(d.m_listBox->GetString(i).utf8_str()));
  // C.SUD is missing because the ending is matched in lower case, and c.sud because it lies in a
  // subdirectory.
  EXPECT_EQ(names, (std::set<std::string>{"a.sud", "b.sud"}));
  EXPECT_EQ(std::string(d.m_listBox->GetStringSelection().utf8_str()), "b.sud");
  // "sub" and "empty"; the link back up is not followed.
  EXPECT_EQ(d.m_treeCtrl->GetChildrenCount(d.m_treeCtrl->GetRootItem(), true), 2u);
  d.Destroy();
}

TEST_F(PickerTest, OkReturnsTheDirectoryASlashAndTheFile) {
  SudokuFileDialog d(nullptr, root, "a.sud");
  // Queued before ShowModal, which does not return until the dialog is closed; its event loop then
  // runs the call that presses OK.
  wxTheApp->CallAfter([&d] {
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    d.ProcessWindowEvent(ok);
  });
  EXPECT_EQ(d.ShowModal(), wxID_OK);
  EXPECT_EQ(std::string(d.m_selectedPath.utf8_str()), root + "/a.sud");
  d.Destroy();
}

TEST_F(PickerTest, ASubdirectoryReplacesTheListAndOkWithoutChoiceStays) {
  // No file has this name, so the dialog starts with nothing chosen in its list.
  SudokuFileDialog d(nullptr, root, "none.sud");
  wxTreeItemIdValue cookie;
  wxTreeItemId child = d.m_treeCtrl->GetFirstChild(d.m_treeCtrl->GetRootItem(), cookie);
  while (child.IsOk() && d.m_treeCtrl->GetItemText(child) != "empty")
    child = d.m_treeCtrl->GetNextChild(d.m_treeCtrl->GetRootItem(), cookie);
  ASSERT_TRUE(child.IsOk());
  d.m_treeCtrl->SelectItem(child);
  // Lets any queued selection event reach the dialog before the list is checked.
  pump(50);
  EXPECT_EQ(d.m_listBox->GetCount(), 0u);
  wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
  d.ProcessWindowEvent(ok);  // nothing chosen: nothing happens
  EXPECT_TRUE(d.m_selectedPath.empty());
  d.Destroy();
}
