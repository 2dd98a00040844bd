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
