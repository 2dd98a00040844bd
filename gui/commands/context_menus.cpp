/*
 * Builds the right-click pop-up from the pick globals, the selections and the mode flags, shows
 * it, and turns the chosen item into an engine edit. prepare_popup_menu reads the state into a
 * PopupMenus, and show_popup_menu runs the modal menu and then frees it. A choice comes back as a
 * command event, through SxMenu's event table or the handler bound to the plain colour menu, and
 * both lead to run_chosen_item and on to run_popup_command. Only the item id travels along that
 * path, and its offset in its run is the set, colour or digit number, so label order, id runs and
 * decoding must change together.
 */
#include "gui/commands/context_menus.h"
#include "gui/commands/menu_table.h"

#include <wx/wx.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "engine/engine.h"
#include "gui/panel/board_input.h"
#include "gui/bridge/bridge.h"
#include "gui/frame/frame.h"
#include "engine/loop/board_input.h"
#include "gui/frame/status_bar.h"


// An SxMenu item acts only if its id lies in one of these ranges, so a new id must fall inside a
// bound run or get a range of its own. The colour submenu is a plain wxMenu without this table,
// which is why make_popup_menus binds its handler separately.
BEGIN_EVENT_TABLE(SxMenu, wxMenu)
  EVT_MENU_HIGHLIGHT_ALL(SxMenu::OnMenuHighlight)
  EVT_MENU_OPEN(SxMenu::OnMenuOpen)
  EVT_MENU_CLOSE(SxMenu::OnMenuClose)
  EVT_RIGHT_DOWN(SxMenu::OnMouse)
  EVT_LEFT_DOWN(SxMenu::OnMouse)
  EVT_MENU_RANGE(POPUP_SET_RANGE_FIRST, POPUP_SET_RANGE_LAST, SxMenu::OnCommand)
  EVT_MENU_RANGE(POPUP_EDIT_RANGE_FIRST, POPUP_EDIT_RANGE_LAST, SxMenu::OnCommand)
  EVT_MENU_RANGE(POPUP_MARK_RANGE_FIRST, POPUP_MARK_RANGE_LAST, SxMenu::OnCommand)
  EVT_MENU_RANGE(HATCH_FIRST, POPUP_HATCH_RANGE_LAST, SxMenu::OnCommand)
  EVT_MENU_RANGE(POPUP_SPARE_RANGE_FIRST, POPUP_SPARE_RANGE_LAST, SxMenu::OnCommand)
  EVT_MENU_RANGE(DIGIT_FIRST, POPUP_DIGIT_RANGE_LAST, SxMenu::OnCommand)
  EVT_MENU_RANGE(CAND_FIRST, POPUP_CAND_RANGE_LAST, SxMenu::OnCommand)
END_EVENT_TABLE()

SxMenu::~SxMenu() {}

// Shared by the truth, link and analysis submenus. The index is the offset from TRUTH_FIRST,
// LINK_FIRST or ANALYSIS_FIRST, so reordering the labels would make an item run another item's
// command. "Box" under links, for example, is id 255 + 3 = 258.
static const char* const g_house_labels[5] = {"Row", "Column", "Cell", "Box", "Clear All"};
static const char* const g_truth_toggle_help[5] = {
    "Toggle a row truth set to selected candidate.",
    "Toggle a column truth set to selected candidate.",
    "Toggle a row cell truth set to selected candidate.",
    "Toggle a row box truth set to selected candidate.",
    "Remove all truth sets containing selected candidate."};
static const char* const g_link_toggle_help[5] = {
    "Toggle a row (R) link set to selected candidate.",
    "Toggle a column (C) link set to selected candidate.",
    "Toggle a cell (N) link set to selected candidate.",
    "Toggle a box (B) link set to selected candidate.",
    "Remove all link sets containing selected candidate."};
static const char* const g_link_mark_help[5] = {
    "Mark a (row) link set with this candidate for various analytic operations.",
    "Mark a (column) link set with this candidate for various analytic operations..",
    "Mark a (cell) link set with this candidate for various analytic operations.",
    "Mark a (box) link set with this candidate for various analytic operations.",
    "Unmark (all) link sets that are marked for analysis."};
// Index i becomes id PLANE_FIRST + i, and run_popup_command passes it on as set command 20 + i,
// since 270 - 250 = 20.
static const char* const g_plane_labels[4] = {"Add a Row Col (RC) plane", "Add Row Col Box (RCB) plane",
                                              "Add Row Cell (RN) plane", "Add Col Cell (CN) plane"};
static const char* const g_plane_help[4] = {
    "Set all (row)(col) truths in the RC plane containing selected candidate.",
    "Set all (row)(col)(box) truths in the RCB plane containing selected candidate.",
    "Set all (row)(cell) truths in the RN plane containing selected candidate.",
    "Set all (column)(cell) truths in the CN plane containing selected candidate."};
// The colour number the engine calls receive is the index plus one, so "Purple" at index 2 is
// colour 3. Colour 0 means a cell without a mark.
static const char* const g_colour_labels[5] = {"Red", "Green", "Purple", "Yellow", "Blue"};

enum : int {
  // Grid byte bits of the clicked candidate and the pick cell mask.
  STATE_LIVE = 0x2,
};

// Digits are counted from 0 in ids, masks and g_pick_digit; only the texts shown to the user add
// 1, so d = 4 reads "Digit 5".
static wxString digit_label(int d) { return wxString::Format("Digit %d", d + 1); }
static wxString assign_digit_help(int d) {
  return wxString::Format("Set candidate  %d  as given, other candidates are removed.", d + 1);
}
static wxString remove_given_help(int d) {
  return wxString::Format("Remove assigned digit  %d  and set as candidate %d.", d + 1, d + 1);
}
static wxString add_cand_help(int d) {
  return wxString::Format("Add candidate  %d  to this cell.", d + 1);
}

// The cube view is the state with VFLAG_BOARD clear. It decides both the title's wording and how
// the pop-up is placed.
static bool cube_shown() { return !(g_view_flags & VFLAG_BOARD); }

// Gives the picked candidate's text form. The zeroed buffer keeps the result a terminated string
// even if nothing is written to it, and the return makes a std::string copy before the buffer
// goes.
static std::string candidate_code() {
  char code[16] = {0};
  cand_code(code, g_pick_cand, 0, 0);
  return code;
}

// Appends an item that is disabled at once when off is set.
static void add_item(wxMenu* m, int id, const char* label, const char* help, bool off) {
  m->Append(id, wxString::FromUTF8(label), wxString::FromUTF8(help));
  if (off) {
    if (wxMenuItem* it = m->FindItem(id)) it->Enable(false);
  }
}

// Appending hands the submenu to the main menu, which then deletes it. The attached flag records
// this so that destroy_popup does not delete it a second time; every submenu has to be attached
// through here for that reason.
static void add_sub(PopupMenus& p, int which, wxMenu* sub, int id, const char* label,
                    const char* help, bool off) {
  wxMenuItem* it = p.main->Append(id, wxString::FromUTF8(label), sub, wxString::FromUTF8(help));
  p.attached[which] = true;
  if (off && it) it->Enable(false);
}

// Indexes into PopupMenus::attached. The order must match the subs array in destroy_popup, or the
// wrong submenu would be deleted there and another one leaked.
enum : int { SUB_COLOUR, SUB_TRUTH, SUB_DIGIT, SUB_CAND, SUB_LINK, SUB_PLANE, SUB_ANALYSIS };

// Fills the main menu for a live candidate. With more than one candidate selected the wording and
// some ids change to the versions that work on the selection, and the plane and analysis submenus
// are left out. Cover group mode greys the items that assign, clear or toggle truths, while marks,
// the virtual set and AUR corners stay usable.
static void build_candidate_editor(PopupMenus& p, int n_cands) {
  const u32 t = g_logic_opts;
  const bool groups = t & LOGIC_COVER_GROUPS;
  const bool many = n_cands > 1;
  SxMenu* m = p.main;
  add_item(m, POPUP_SET_CAND, "Set Candidate", "Assign the selected candidate as a given.", groups || many);
  if (!many)
    add_item(m, POPUP_CLEAR_CAND, "Clear Candidate", "Remove the selected candidate from the cell.", groups);
  else
    add_item(m, POPUP_CLEAR_CANDS, "Clear Candidates", "Remove the selected candidates from the cell", groups);
  // The item appears only when there is a solution and delete_logic_cands(0) returns something
  // other than zero. The command behind the item calls the same function with 1.
  if (delete_logic_cands(0) != 0 && g_solution_count != 0)
    add_item(m, POPUP_CLEAR_ELIMS, "Clear Eliminations", "", groups);
  add_item(m, POPUP_TOGGLE_CAND_MARKS, many ? "Toggle candidate marks" : "Toggle candidate mark",
           "When candidates are set, logic search is restricted to set candidate(s)", false);
  m->AppendSeparator();
  // Links can be toggled only with truth entry on and automatic logic off; either condition
  // failing greys the link submenu. The plane submenu depends on truth entry alone.
  const bool links_off = !((t & LOGIC_TRUTH_ENTRY) && !(t & LOGIC_AUTO));
  if (!many) {
    add_sub(p, SUB_TRUTH, p.truth, POPUP_SUB_TRUTH, "Add/Sub Truth",
            "Toggle a truth for selected candidate. Select truth type in the submenu.", groups);
    add_sub(p, SUB_LINK, p.link, POPUP_SUB_LINK, "Add/Sub Link",
            "Toggle a link for selected candidate. Select link type in the submenu.", links_off);
    add_sub(p, SUB_PLANE, p.plane, POPUP_SUB_PLANE, "Add/Sub Plane of Truths",
            "Add all truths in an RC, RCB, RN, or CC plane containing the selected digit.",
            !(t & LOGIC_TRUTH_ENTRY));
    add_sub(p, SUB_ANALYSIS, p.analysis, POPUP_SUB_ANALYSIS, "Mark Link Set for Analysis",
            "Mark a link set for various analytic operations, or unmark all.", false);
  } else {
    add_sub(p, SUB_TRUTH, p.truth, POPUP_SUB_TRUTH, "Add/Sub Multiple Truths",
            "Add or remove (toggle) truths for the selected candidate. Select truth type in the "
            "submenu.",
            groups);
    add_sub(p, SUB_LINK, p.link, POPUP_SUB_LINK, "Add/Sub Multiple Links",
            "Add or remove (toggle) links for selected candidate. Select link type in the "
            "submenu.",
            links_off);
  }
  m->AppendSeparator();
  static const char VSET_HELP[] =
      "When set: use Assume Menu > \"Apply virtual set to logic\" to force candidate true.";
  if (!many) add_item(m, POPUP_TOGGLE_VSET_CAND, "Toggle candidate in Virtual Set", VSET_HELP, false);
  else add_item(m, POPUP_BUILD_VSET, "Build Virtual Set", VSET_HELP, false);
  add_item(m, POPUP_CLEAR_VSET, many ? "Clear the Virtual Set" : "Clear candidates in Virtual Set",
           "Clears all virtual candidates in the virtual set.", false);
  m->AppendSeparator();
  add_item(m, POPUP_TOGGLE_AUR_CORNERS, many ? "Toggle AUR Corners" : "Toggle AUR Corner",
           "Toggle cand. as 1 AUR corner. Used to build AURs. Activate with Assume Menu > Apply "
           "AURs.",
           false);
  add_item(m, POPUP_CLEAR_AUR_CORNERS, "Clear AUR Corners", "Clear all current AUR corners.", false);
  m->AppendSeparator();
  add_item(m, POPUP_CLEAR_ALL_LOGIC, "Clear All Logic", "Clear all the logic drawn it the current puzzle or grid.",
           groups);
}

// The five ids run from MARK_CELL_FIRST in the order of g_colour_labels, so "Mark Cell Yellow" is
// 306 + 3 = 309 and ends up as colour 4.
static void add_mark_cell_items(PopupMenus& p) {
  static const char* const labels[5] = {"Mark Cell Red", "Mark Cell Green", "Mark Cell Purple",
                                        "Mark Cell Yellow", "Mark Cell Blue"};
  p.main->AppendSeparator();
  for (int i = 0; i < 5; i++) add_item(p.main, MARK_CELL_FIRST + i, labels[i], "", false);
}

// Fills the main menu for a cell. A count of 0 or 1 means the clicked cell alone and offers digit
// edits that depend on whether it holds a placed digit; with more cells only colouring and
// unmarking remain. Submenus not attached here stay with PopupMenus until destroy_popup.
static void build_cell_editor(PopupMenus& p, int n_cells) {
  const bool groups = g_logic_opts & LOGIC_COVER_GROUPS;
  const bool restricted = g_view_opts & VIEW_CHECK;
  // Bits 18 to 26 of the pick cell mask stand for placed digits 1 to 9, so any of them set means
  // the cell is filled. Bits 2 to 10 hold the candidates in the same way.
  const bool placed = (g_pick_cell_mask >> 18) & 0x1ff;
  SxMenu* m = p.main;
  static const char HATCH_HELP[] = "Mark all cells seen by this cell in rows, columns, and boxes.";
  static const char ASSIGN_HELP[] =
      "Select and set one of the candidates as a given. Other candidates are removed.";
  static const char REMOVE_HELP[] = "Convert the given in this cell to a candidate.";
  if (n_cells <= 1) {
    if (placed) {
      add_sub(p, SUB_CAND, p.cand, POPUP_SUB_DIGIT, "Remove Given", REMOVE_HELP, groups);
    } else {
      add_sub(p, SUB_DIGIT, p.digit, POPUP_SUB_DIGIT, "Assign Candidate", ASSIGN_HELP, groups);
      if (!restricted)
        add_sub(p, SUB_CAND, p.cand, POPUP_SUB_ADD_CAND, "Add Candidate", "Select a candidate and add to this cell.",
                groups);
    }
    m->AppendSeparator();
    add_sub(p, SUB_COLOUR, p.colour, SUBMENU_ID, "Mark Hatch", HATCH_HELP, false);
    // g_cell_colours is indexed column first: row 2, column 4 (shown as r3c5) is 4 * 9 + 2 = 38. A
    // pick outside the grid counts as colour 0, which greys both unmark items instead of reading
    // past the array.
    const int cell = g_pick_col * 9 + g_pick_row;
    const int colour = (cell >= 0 && cell < NCELLS) ? g_cell_colours[cell] : 0;
    add_item(m, POPUP_UNMARK_CELLS, "Unmark Cell", "Remove all color marks from this cell.", colour == 0);
    // Greyed unless at least two cells share the colour; for a single marked cell, "Unmark Cell"
    // above is enough.
    add_item(m, POPUP_UNMARK_COLOUR, "Unmark This Color",
             "Unmark the color of selected cell from all cells in puzzle grid.",
             colour == 0 || count_cells_of_colour(colour) < 2);
  } else {
    m->AppendSeparator();
    add_sub(p, SUB_COLOUR, p.colour, SUBMENU_ID, "Mark Hatchs", HATCH_HELP, false);
    // With several cells selected, the unmark items are enabled when any cell of the whole grid
    // has a colour, not just a selected one.
    bool any = false;
    for (u8 c : g_cell_colours) any = any || c != 0;
    add_item(m, POPUP_UNMARK_CELLS, "Unmark Cells", "Remove all color marks from this cell.", !any);
    add_item(m, POPUP_UNMARK_COLOUR, "Unmark Color", "Unmark the color of selected cell from all cells in puzzle grid.",
             !any);
  }
  add_mark_cell_items(p);
}

// A chosen item edits the engine's state from the GUI thread, under the
// engine lock (the menu ran after the click that opened it let the lock go).
// The engine holds the lock for a few milliseconds at a time between its
// polls: the item waits for it as a held click does, then gives up with
// "Engine busy".
class ChosenItemRetry : public wxTimer {
 public:
  // Makes one more attempt for the waiting item, and either ends or starts the one-shot timer
  // again.
  void Notify() override;
  int id = 0;
  // Time of the first failed attempt. It is not moved by later retries, so the limit of
  // MOUSE_HOLD_MS covers the whole wait.
  std::chrono::steady_clock::time_point since;
};
static ChosenItemRetry* s_chosen_retry = nullptr;

// One attempt without waiting. False means the edit did not run and the caller may try again;
// note_engine_input is called only after an edit that ran.
static bool run_chosen_item_locked(int id) {
  if (!engine_input_try([id] { run_popup_command(id); })) return false;
  note_engine_input();
  return true;
}

// The attempt comes before the time check, so an item gets a last chance even when the timer fires
// late. Only the id is kept between attempts, so the menu that sent it may already have been
// destroyed.
void ChosenItemRetry::Notify() {
  if (run_chosen_item_locked(id)) return;
  if (std::chrono::steady_clock::now() - since > std::chrono::milliseconds(MOUSE_HOLD_MS)) {
    show_engine_busy();
    return;
  }
  StartOnce(MOUSE_RETRY_MS);
}

// Runs the item at once if possible, otherwise leaves it to the retry timer. There is one timer
// object, made on first need and reused, so it can hold just one waiting item.
static void run_chosen_item(int id) {
  if (s_chosen_retry && s_chosen_retry->IsRunning()) {
    // The menu is modal: an item before this one still waits; it goes first.
    s_chosen_retry->Stop();
    // The earlier item gets one final attempt and is dropped with the busy message if that fails,
    // because its id is about to be replaced. The new item is still tried afterwards.
    if (!run_chosen_item_locked(s_chosen_retry->id)) show_engine_busy();
  }
  if (run_chosen_item_locked(id)) return;
  if (!s_chosen_retry) s_chosen_retry = new ChosenItemRetry;
  s_chosen_retry->id = id;
  s_chosen_retry->since = std::chrono::steady_clock::now();
  s_chosen_retry->StartOnce(MOUSE_RETRY_MS);
}

static void run_colour_menu(wxCommandEvent& event) { run_chosen_item(event.GetId()); }

// What the pop-up names: the clicked candidate or cell, or the count of the
// selected ones.
static std::string popup_title(bool cand_editor, int n_cands, int n_cells) {
  // The candidate count or code is used in the candidate editor. The cell editor names the cell
  // only in the board view; in the cube view a single pick is still named as a candidate. Rows and
  // columns are stored from 0, so row 2, column 4 gives "Cell r3c5".
  if (cand_editor)
    return n_cands > 1 ? std::string(wxString::Format("%d Candidates", n_cands).utf8_str())
                       : "Candidate " + candidate_code();
  if (n_cells > 1) return std::string(wxString::Format(" %d Cells", n_cells).utf8_str());
  if (cube_shown()) return "Candidate " + candidate_code();
  return std::string(wxString::Format("Cell r%dc%d", g_pick_row + 1, g_pick_col + 1).utf8_str());
}

PopupMenus make_popup_menus(int cand_state) {
  PopupMenus p;
  // The candidate editor needs a live candidate, VIEW_CHECK off and bit 0 of g_key_mods clear. If
  // any of these fails, the same click opens the cell editor.
  const bool cand_editor =
      (cand_state & STATE_LIVE) && !(g_view_opts & VIEW_CHECK) && !(g_key_mods & 1);
  const int n_cands = count_selected_cands();
  const int n_cells = count_selected_cells();
  // GTK shows the title the menu is made with; a later SetTitle does not
  // reach the shown title line.
  p.title = popup_title(cand_editor, n_cands, n_cells);
  p.main = new SxMenu(wxString::FromUTF8(p.title), 0);
  p.colour = new wxMenu;
  // All seven submenus are built for either editor, and the editor then attaches the ones it
  // needs.
  for (int i = 0; i < 5; i++) {
    const char* name = g_colour_labels[i];
    wxString upper = wxString::FromUTF8(name).Upper();
    p.colour->Append(HATCH_FIRST + i, name,
                     "Mark " + upper + " all cells seen by this cell in rows, columns, and boxes.");
  }
  // The plain colour menu serves its own items.
  p.colour->Bind(wxEVT_MENU, run_colour_menu, HATCH_FIRST, HATCH_FIRST + 4);
  p.truth = new SxMenu("Truth Sets:", 0);
  for (int i = 0; i < 5; i++) p.truth->Append(TRUTH_FIRST + i, g_house_labels[i], g_truth_toggle_help[i]);
  const u32 mask = g_pick_cell_mask;
  // With LAYOUT_WARN_ERRORS on, only digits that are still candidates of the cell are listed;
  // otherwise all nine are. For digit 5, d is 4 and the bit tested is 4 + 2 = 6.
  p.digit = new SxMenu("Digits:", 0);
  for (int d = 0; d < 9; d++)
    if (!(g_layout_opts & LAYOUT_WARN_ERRORS) || ((mask >> (d + 2)) & 1))
      p.digit->Append(DIGIT_FIRST + d, digit_label(d), assign_digit_help(d));
  p.cand = new SxMenu("Candidate:", 0);
  const bool placed = (mask >> 18) & 0x1ff;
  // The same submenu serves two purposes. In a filled cell it lists the placed digit, to be turned
  // back into a candidate; in an open cell it lists the digits missing from the candidates. A mask
  // with only bit 22 set gives the single entry "Digit 5", as 22 - 18 = 4.
  for (int d = 0; d < 9; d++) {
    if (placed) {
      if ((mask >> (d + 18)) & 1) p.cand->Append(CAND_FIRST + d, digit_label(d), remove_given_help(d));
    } else if (!((mask >> (d + 2)) & 1)) {
      p.cand->Append(CAND_FIRST + d, digit_label(d),
                     (g_view_opts & VIEW_CHECK) ? remove_given_help(d) : add_cand_help(d));
    }
  }
  p.link = new SxMenu("Link Sets:", 0);
  for (int i = 0; i < 5; i++) p.link->Append(LINK_FIRST + i, g_house_labels[i], g_link_toggle_help[i]);
  p.plane = new SxMenu("Planes:", 0);
  for (int i = 0; i < 4; i++) p.plane->Append(PLANE_FIRST + i, g_plane_labels[i], g_plane_help[i]);
  p.analysis = new SxMenu("Base/Cover Sets:", 0);
  for (int i = 0; i < 5; i++)
    p.analysis->Append(ANALYSIS_FIRST + i, g_house_labels[i], g_link_mark_help[i]);
  if (cand_editor) build_candidate_editor(p, n_cands);
  else build_cell_editor(p, n_cells);
  return p;
}

void destroy_popup(PopupMenus& p) {
  // Same order as the SUB_ enum, since i also indexes attached.
  wxMenu* subs[7] = {p.colour, p.truth, p.digit, p.cand, p.link, p.plane, p.analysis};
  for (int i = 0; i < 7; i++)
    if (!p.attached[i]) delete subs[i];
  delete p.main;
  // Resetting the struct clears the pointers and flags, so calling this again on the same object
  // deletes nothing.
  p = PopupMenus();
}

// Expects the engine lock to be held by the caller, as run_chosen_item_locked arranges. Each range
// check turns the id into an offset: 257 gives set command 7, and 545 picks digit index 6, which
// is digit 7.
void run_popup_command(int id) {
  if (id != POPUP_KEEP_REDRAW_A && id != POPUP_KEEP_REDRAW_B) g_redraw_request = 0;
  if ((id >= TRUTH_FIRST && id < ANALYSIS_FIRST + 5) || (id >= PLANE_FIRST && id < PLANE_FIRST + 4)) {
    // Truths, links, analysis marks and planes: the set command of the item.
    apply_set_command(id - TRUTH_FIRST);
  } else if (id >= MARK_CELL_FIRST && id < MARK_CELL_FIRST + 5) {
    colour_selected_cells(id - MARK_CELL_FIRST + 1);
  } else if (id >= HATCH_FIRST && id < HATCH_FIRST + 5) {
    colour_selected_houses(id - HATCH_FIRST + 1);
  } else if (id >= DIGIT_FIRST && id < DIGIT_FIRST + 9) {
    // The assign and restore calls take no digit argument, so g_pick_digit has to be set first.
    // POPUP_SET_CAND below calls the same function with the digit that was already picked.
    g_pick_digit = id - DIGIT_FIRST;
    assign_picked_digit();
  } else if (id >= CAND_FIRST && id < CAND_FIRST + 9) {
    g_pick_digit = id - CAND_FIRST;
    restore_picked_cand();
  } else {
    switch (id) {
      case POPUP_CLEAR_CAND: clear_picked_cand(0); break;
      case POPUP_CLEAR_CANDS: edit_selected_cands(0); break;
      case POPUP_CLEAR_ELIMS: delete_logic_cands(1); break;
      case POPUP_TOGGLE_VSET_CAND: toggle_true_mark(0); break;
      case POPUP_CLEAR_VSET: toggle_true_mark(2); break;
      case POPUP_TOGGLE_CAND_MARKS: edit_selected_cands(1); break;
      case POPUP_TOGGLE_AUR_CORNERS: edit_selected_cands(2); break;
      case POPUP_CLEAR_AUR_CORNERS: toggle_true_mark(3); break;
      case POPUP_BUILD_VSET: toggle_true_mark(1); break;
      case POPUP_SET_CAND: assign_picked_digit(); break;
      case POPUP_UNMARK_CELLS: uncolour_selected_cells(); break;
      case POPUP_UNMARK_COLOUR: clear_picked_colour(); break;
      case POPUP_CLEAR_ALL_LOGIC:
        clear_all_logic(1);
        log_text("Clear All Logic\n", 1);
        break;
      // Ids inside a bound range but without a command end here; they still clear the selections
      // below.
      default: break;
    }
  }
  // Comes last so that edits working on the selected candidates or cells still find them.
  clear_selections(3);
}

void SxMenu::OnCommand(wxCommandEvent& event) { run_chosen_item(event.GetId()); }

void SxMenu::OnMenuHighlight(wxMenuEvent& event) {
  // Called first because the help text goes to field 2, the third field, which must exist.
  show_three_status_fields();
  wxMenuItem* item = FindItem(event.GetMenuId());
  // Entries without help leave the previous text in place, and an id that is not in this menu
  // finds no item. The event is skipped in each case so that other handlers see it.
  if (item && !item->GetHelp().empty() && g_status_bar) {
    g_status_bar->SetStatusText(item->GetHelp(), 2);
    g_status_bar->Refresh();
  }
  event.Skip();
}

void SxMenu::OnMenuOpen(wxMenuEvent& event) {
  (void)event;
  g_menu_open = 1;
}

void SxMenu::OnMenuClose(wxMenuEvent& event) {
  // wxWidgets reports a pop-up's close with the id wxID_ANY, which is -1, so a close event
  // carrying any other id leaves the flag set.
  if (event.GetMenuId() < 0) g_menu_open = 0;
}

void SxMenu::OnMouse(wxMouseEvent& event) { event.Skip(); }

// Without a main frame the result has a null main menu, which show_popup_menu takes as nothing to
// show.
PopupMenus prepare_popup_menu(int cand_state) {
  if (!g_main_frame) return PopupMenus();
  PopupMenus p = make_popup_menus(cand_state);
  if (cube_shown()) p.x = g_mouse_x + 20;
  else p.x = g_view_x + g_board_px / 2 - g_pan_x - 48 + (g_pick_col + 1) * g_cube_pitch;
  p.y = g_mouse_y;
  return p;
}

void show_popup_menu(PopupMenus& p) {
  if (!p.main) return;
  // PopupMenu returns only once the menu has closed, so the menus can be released right after it.
  if (g_main_frame) g_main_frame->PopupMenu(p.main, p.x, p.y);
  destroy_popup(p);
}

void build_popup_menu(int cand_state) {
  PopupMenus p = prepare_popup_menu(cand_state);
  show_popup_menu(p);
}

void open_popup_menu(int flags, int cell) {
  (void)cell;
  // The flags are captured by value, so the call does not depend on this function's frame. The
  // place comes from the pick and mouse globals when the menu is built.
  run_on_gui([flags] { build_popup_menu(flags); });
}
