// What the files of the solver window share: its bitmap numbers, the window
// state words they all read, and the helpers that label and fill its controls.
#pragma once
#include <wx/wx.h>

#include "gui/solver/solver_window.h"

enum : int {
  BMP_STEP_UP = 65,
  BMP_STEP_DOWN = 66,
  BMP_STEP_UP_PRESSED = 18,
  BMP_STEP_DOWN_PRESSED = 19,
  BMP_PATH_PREV = 8,
  BMP_PATH_NEXT = 9,
  BMP_PATH_PREV_SELECTED = 16,
  BMP_PATH_NEXT_SELECTED = 17,
  BMP_DISABLED = 0,
  BMP_COLLAPSE = 102,
  BMP_EXPAND = 104,
  BMP_TREE_BUTTON = 106,
  BMP_TREE_BUTTON_SELECTED = 109,
  BMP_PANE_CLOSED = 114,
  BMP_PANE_OPEN = 115,
  FINDER_NATIVE = 0,
  FINDER_PERMUTATION = 3,
};

// Set while build_solver_window_ahead constructs the window.
extern bool g_shs_building_ahead;

// A new label only: GTK makes a button's label widget anew at each change.
void set_label(wxWindow* w, const wxString& text);
wxColour rgb_of(int c);
const wxBitmap& toolbar_bitmap(int n);
void tip(wxWindow* w, const char* t, const char* h);
extern const char* const option_tips[6][2];
// The "Favor" menu, which only the full interface shows.
wxMenu* make_favor_menu();
// The step list's line before any step, and the two counters.
wxString first_list_line(const SolverSnapshot& s);
wxString step_count_text();
wxString path_count_text(const SolverSnapshot& s);
// The engine's state for the window: copied now when this thread may read
// it (the engine waits on the GUI, this thread holds the lock, or the lock
// is free), and handed over as the latest copy; else the latest copy the
// engine made.
std::shared_ptr<const SolverSnapshot> solver_snapshot_now();
// The handler the engine's notices go to, made once a run.
void make_proxy();
