// The chaotic search navigator: a tool window whose controls mirror the chaos
// settings and start, stop, retrace and save the engine's chaotic set search.
// One navigator at a time; the main frame opens it through g_make_navigator.
#pragma once
#include <wx/frame.h>
#include <wx/textctrl.h>

#include "engine/core/types.h"

class wxButton;
class wxCheckBox;
class wxRadioBox;
class wxRadioButton;

// Frame style: caption, system menu and close box, no resize border.
enum : long { NAV_FRAME_STYLE = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxFRAME_DRAWER };

class D_POP6 : public wxFrame {
 public:
  D_POP6(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& position,
         const wxSize& size, long style, const wxString& name);
  ~D_POP6() override;
  virtual void HookA() {}
  virtual void HookB() {}
  virtual void CentreWindow() { CentreOnScreen(wxBOTH); }
  void VwXinit();
  void OnCommand(wxCommandEvent& event);
  void OnClose(wxCloseEvent& event) { event.Skip(); }
  void OnLeftDown(wxMouseEvent& event) { event.Skip(); }
  void OnWindowCreate(wxWindowCreateEvent& event) { event.Skip(); }
  void OnWindowDestroy(wxWindowDestroyEvent& event) { event.Skip(); }
  // Enter or the loss of focus in a numeric field: its value is final.
  void OnFieldCommit(wxEvent& event);

 private:
  void ApplyField(wxTextCtrl* field, int id);
  DECLARE_EVENT_TABLE()
};

// The Start and End fields of the search range: a set name, taken when the
// field loses the focus.
class PTextCtrl : public wxTextCtrl {
 public:
  using wxTextCtrl::wxTextCtrl;
  void OnKillFocus(wxFocusEvent& event);

 private:
  DECLARE_EVENT_TABLE()
};

// Left-button handler that only skips; the navigator makes none.
class D_POP6Evt : public wxEvtHandler {
 public:
  void OnLeftDown(wxMouseEvent& event) { event.Skip(); }

 private:
  DECLARE_EVENT_TABLE()
};

extern i32 g_nav_ready;
// The controls read or written after construction (null while no navigator
// exists): numeric fields by id - 2014, check boxes by flag bit (12 is "Use
// Marks"), radio buttons by bit - 28.
extern wxTextCtrl* g_nav_fields[8];
extern PTextCtrl* g_nav_start_field;
extern PTextCtrl* g_nav_end_field;
extern wxCheckBox* g_nav_boxes[21];
extern wxRadioButton* g_nav_radios[3];
extern wxRadioBox* g_nav_order_box;
extern wxRadioBox* g_nav_range_order_box;
extern wxRadioBox* g_nav_retrace_box;
extern wxButton* g_nav_solve_button;

// Fills every control from the chaos settings without running the typing
// rule; does nothing while no navigator exists.
void nav_update_controls();
// Creates and shows a navigator (the main frame's g_make_navigator).
wxWindow* make_navigator(wxWindow* parent);
// At start-up: sets the main frame's navigator hooks and adds the
// navigator's style sheet to the screen once.
void nav_install();
