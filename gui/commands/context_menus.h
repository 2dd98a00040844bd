// The board's pop-up menus: the candidate editor for a live candidate and
// the cell editor otherwise, built anew for every right click and shown at
// the clicked cell. The menu opens after the board click has let the engine
// lock go; a chosen item takes the lock again before it calls the engine's
// edit functions, waiting for it as a held click does, and says "Engine busy"
// when the engine keeps it.
#pragma once
#include <wx/menu.h>

#include <string>

#include "engine/core/types.h"
#include "gui/frame/status_bar.h"

// The pop-up menus' item ids. Truth, link and analysis sets of the five
// houses, then the four planes, in one run the set commands number from 0;
// the cell colours, hatches, digits to assign and candidates to add in runs
// of their own; the submenus' own ids.
enum PopupId : int {
  TRUTH_FIRST = 250,
  LINK_FIRST = 255,
  ANALYSIS_FIRST = 260,
  PLANE_FIRST = 270,
  POPUP_CLEAR_CAND = 282,
  POPUP_CLEAR_CANDS = 283,
  POPUP_CLEAR_ELIMS = 284,
  POPUP_TOGGLE_VSET_CAND = 286,
  POPUP_CLEAR_VSET = 287,
  POPUP_TOGGLE_CAND_MARKS = 288,
  POPUP_TOGGLE_AUR_CORNERS = 289,
  POPUP_CLEAR_AUR_CORNERS = 290,
  POPUP_BUILD_VSET = 291,
  POPUP_SET_CAND = 292,
  POPUP_UNMARK_CELLS = 293,
  POPUP_UNMARK_COLOUR = 294,
  // Bound ids that keep the repaint asked for before them.
  POPUP_KEEP_REDRAW_A = 303,
  POPUP_KEEP_REDRAW_B = 304,
  POPUP_CLEAR_ALL_LOGIC = 305,
  MARK_CELL_FIRST = 306,
  HATCH_FIRST = 407,
  DIGIT_FIRST = 539,
  CAND_FIRST = 560,
  // Submenus (the colour submenu carries SUBMENU_ID).
  POPUP_SUB_DIGIT = 18,
  POPUP_SUB_ADD_CAND = 19,
  POPUP_SUB_TRUTH = 21,
  POPUP_SUB_LINK = 22,
  POPUP_SUB_PLANE = 23,
  POPUP_SUB_ANALYSIS = 24,
  // The runs the menu's event table binds, each with its spare ids.
  POPUP_SET_RANGE_FIRST = TRUTH_FIRST,
  POPUP_SET_RANGE_LAST = 280,
  POPUP_EDIT_RANGE_FIRST = POPUP_CLEAR_CAND,
  POPUP_EDIT_RANGE_LAST = 297,
  POPUP_MARK_RANGE_FIRST = POPUP_KEEP_REDRAW_A,
  POPUP_MARK_RANGE_LAST = 314,
  POPUP_HATCH_RANGE_LAST = 415,
  POPUP_SPARE_RANGE_FIRST = 438,
  POPUP_SPARE_RANGE_LAST = 448,
  POPUP_DIGIT_RANGE_LAST = 548,
  POPUP_CAND_RANGE_LAST = 569,
};

class SxMenu : public wxMenu {
 public:
  SxMenu(const wxString& title, long style) : wxMenu(title, style) {}
  ~SxMenu() override;
  void OnCommand(wxCommandEvent& event);
  void OnMenuHighlight(wxMenuEvent& event);
  void OnMenuOpen(wxMenuEvent& event);
  void OnMenuClose(wxMenuEvent& event);
  void OnMouse(wxMouseEvent& event);

 private:
  DECLARE_EVENT_TABLE()
};


// One built pop-up: the main menu with its title and the submenus it holds;
// the menus it does not hold are released by destroy_popup.
struct PopupMenus {
  SxMenu* main = nullptr;
  wxMenu* colour = nullptr;
  SxMenu* truth = nullptr;
  SxMenu* digit = nullptr;
  SxMenu* cand = nullptr;
  SxMenu* link = nullptr;
  SxMenu* plane = nullptr;
  SxMenu* analysis = nullptr;
  std::string title;
  // Where it shows, in the main frame.
  int x = 0, y = 0;
  // Which submenus the main menu holds (it deletes those itself).
  bool attached[7] = {};
};
// Builds the pop-up for the clicked candidate's grid byte, from the pick
// globals, the selections and the edit mode.
PopupMenus make_popup_menus(int cand_state);
void destroy_popup(PopupMenus& menus);
// Runs the engine edit of a pop-up item id, then clears the selections.
void run_popup_command(int id);
// Builds the pop-up and its place at the clicked cell: everything it shows is
// read from the engine's state here, so a board click calls it while it still
// holds the engine lock (null main menu without a main frame).
PopupMenus prepare_popup_menu(int cand_state);
// Shows a prepared pop-up (modal) and releases it.
void show_popup_menu(PopupMenus& menus);
// Prepares, shows and releases the pop-up.
void build_popup_menu(int cand_state);
