// The chaotic search navigator: a tool window whose controls mirror the chaos
// settings and start, stop, retrace and save the engine's chaotic set search.
// One navigator at a time; the main frame opens it through g_make_navigator.
#pragma once
#include <wx/frame.h>
#include <wx/textctrl.h>

#include "engine/core/types.h"
#include "gui/navigator/nav_rules.h"

class wxButton;
class wxCheckBox;
class wxRadioBox;
class wxRadioButton;

// Frame style: caption, system menu and close box, no resize border.
enum : long { NAV_FRAME_STYLE = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxFRAME_DRAWER };

class PTextCtrl;

class D_POP6 : public wxFrame {
 public:
  D_POP6(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& position,
         const wxSize& size, long style, const wxString& name);
  ~D_POP6() override;
  virtual void HookA() {}
  virtual void HookB() {}
  virtual void CentreWindow() { CentreOnScreen(wxBOTH); }
  // Fills every control from the chaos settings without running the typing
  // rule.
  void UpdateControls();

  // The navigator whose controls are all built, null while none is.
  static D_POP6* Live();
  // A numeric field (2014-2021) or set-name field (2012, 2013) by id.
  wxTextCtrl* TextField(int id) const;
  // A radio box by id (2006, 2008, 2009).
  wxRadioBox* RadioBox(int id) const;
  // The check box of a flag bit (0-20; 12 is "Use Marks").
  wxCheckBox* FlagBox(int bit) const;
  // The radio button of a flag bit (28-30).
  wxRadioButton* BestButton(int bit) const;
  wxButton* SolveButton() const { return m_solveButton; }

 private:
  void VwXinit();
  void OnCommand(wxCommandEvent& event);
  void OnClose(wxCloseEvent& event) { event.Skip(); }
  void OnLeftDown(wxMouseEvent& event) { event.Skip(); }
  void OnWindowCreate(wxWindowCreateEvent& event) { event.Skip(); }
  void OnWindowDestroy(wxWindowDestroyEvent& event) { event.Skip(); }
  // Enter or the loss of focus in a numeric field: its value is final.
  void OnFieldCommit(wxEvent& event);
  void ApplyField(wxTextCtrl* field, int id);
  void ShowSolveFace(int face);

  // The controls read or written after construction: numeric fields by
  // id - 2014, check boxes by flag bit, radio buttons by bit - 28.
  wxTextCtrl* m_numericFields[NAV_FIELD_COUNT] = {};
  PTextCtrl* m_startField = nullptr;
  PTextCtrl* m_endField = nullptr;
  wxCheckBox* m_flagBoxes[NAV_FLAG_BOXES] = {};
  wxRadioButton* m_radioButtons[NAV_RADIO_BUTTONS] = {};
  wxRadioBox* m_orderBox = nullptr;
  wxRadioBox* m_rangeOrderBox = nullptr;
  wxRadioBox* m_retraceBox = nullptr;
  wxButton* m_solveButton = nullptr;
  // A field the user has typed into since its value was last applied or
  // shown; only such a field is applied when it loses the focus.
  bool m_fieldDirty[NAV_FIELD_COUNT] = {};
  DECLARE_EVENT_TABLE()
};

// The Start and End fields of the search range: a set name, taken when the
// field loses the focus.
class PTextCtrl : public wxTextCtrl {
 public:
  using wxTextCtrl::wxTextCtrl;

 private:
  void OnKillFocus(wxFocusEvent& event);
  DECLARE_EVENT_TABLE()
};

// Left-button handler that only skips; the navigator makes none.
class D_POP6Evt : public wxEvtHandler {
 private:
  void OnLeftDown(wxMouseEvent& event) { event.Skip(); }
  DECLARE_EVENT_TABLE()
};

// 1 once every control is built and filled; the handlers do nothing while
// it is 0.
extern i32 g_nav_ready;

// Fills every control from the chaos settings without running the typing
// rule; does nothing while no navigator exists.
void nav_update_controls();
// Creates and shows a navigator (the main frame's g_make_navigator).
wxWindow* make_navigator(wxWindow* parent);
// At start-up: sets the main frame's navigator hooks and adds the
// navigator's style sheet to the screen once.
void nav_install();
