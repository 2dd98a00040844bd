// The main frame, its toolbar buttons, and the frame services the engine calls.
#pragma once
#include <wx/bmpbuttn.h>
#include <wx/odcombo.h>
#include <wx/wx.h>

#include "engine/core/types.h"
#include "gui/app/resources.h"

class MyApp;

class VekFrame : public wxFrame {
 public:
  VekFrame(wxWindow* parent, const wxString& title, const wxPoint& pos, const wxSize& size,
           long style);
  ~VekFrame() override;
  void OnClose(wxCloseEvent& event);
  void OnEraseBackground(wxEraseEvent& event);
  // Menu commands, toolbar buttons and frame services (gui/commands).
  void OnCommand(wxCommandEvent& event);
  void OnFileCommand(wxCommandEvent& event);
  void OnExplorer(wxCommandEvent& event);
  void OnChaoticSearch(wxCommandEvent& event);
  void OnSolverWindow(wxCommandEvent& event);
  void OnSettingsCommand(wxCommandEvent& event);
  void OnHelp(wxCommandEvent& event);
  void OnSetImageDirectory(wxCommandEvent& event);
  void OnSetImageIndex(wxCommandEvent& event);
  void OnAbout(wxCommandEvent& event);
  void OnExit(wxCommandEvent& event);
  void OnContextHelp(wxCommandEvent& event);
  void OnChooseColour(wxCommandEvent& event);
  void OnMaximize(wxMaximizeEvent& event);
  void OnSize(wxSizeEvent& event);
  void OnKeyDown(wxKeyEvent& event);
  void OnMenuOpen(wxMenuEvent& event);
  void OnMenuHighlight(wxMenuEvent& event);
  void OnMenuClose(wxMenuEvent& event);
  void OnIconize(wxIconizeEvent& event);
  void OnIdle(wxIdleEvent& event);
  void OnDigitButton(wxCommandEvent& event);

 private:
  DECLARE_EVENT_TABLE()
};

class BmpBut : public wxBitmapButton {
 public:
  BmpBut(wxWindow* parent, wxWindowID id, const wxBitmap& bitmap, const wxPoint& pos)
      : wxBitmapButton(parent, id, bitmap, pos, wxDefaultSize, 0, wxDefaultValidator, "") {}
  void OnLeftDown(wxMouseEvent& event);

 private:
  DECLARE_EVENT_TABLE()
};

class VekFrameEvt : public wxEvtHandler {
 public:
  explicit VekFrameEvt(VekFrame* frame) : m_frame(frame) {}
  void OnLeftDown(wxMouseEvent& event);
  VekFrame* m_frame;

 private:
  DECLARE_EVENT_TABLE()
};

class VekFrameEvt2 : public wxEvtHandler {
 public:
  explicit VekFrameEvt2(MyApp* app) : m_app(app) {}
  void OnActivate(wxActivateEvent& event);
  void OnSetFocus(wxFocusEvent& event);
  MyApp* m_app;

 private:
  DECLARE_EVENT_TABLE()
};

enum : int { PUZZLE_COMBO_ID = 198, STATUS_FIELDS = 3, TITLE_MAX = 500 };

extern VekFrame* g_main_frame;
extern BmpBut* g_toolbar_buttons[TOOLBAR_BUTTON_COUNT];
extern BmpBut* g_filter_buttons[FILTER_BUTTON_COUNT];
extern wxStatusBar* g_status_bar;
extern wxOwnerDrawnComboBox* g_puzzle_combo;
extern int g_status_fields;
extern i32 g_button_mods;
extern u32 g_frame_colour;

// g_frame_colour (0xBBGGRR: red in the low byte) as a toolkit colour.
wxColour frame_colour_rgb();
// Makes colour the frame colour and derives the board colour (blue's two low
// bits cleared) and its shade (8 less a channel) from it; with apply, paints
// the windows in it and rebuilds the board palette.
void set_frame_colour(const wxColour& colour, int apply);
// Paints the frame's windows in g_frame_colour.
void apply_colour_scheme();
// x of toolbar slot, from the current right-hand offset.
int toolbar_slot_x(int slot);
void show_startup_error(int index);
// The frame's layout size once more when its outer size has left it but its
// client area has not: the window manager's frame extents came after the
// layout's SetSize (a loaded machine), and wxGTK kept the client area and
// grew the frame around it. A user's resize moves the client area and is
// left alone. Run at idle time.
void keep_layout_size();
// Positions of the frame saved in the settings record.
void read_saved_frame_position(int* x, int* y);
void store_frame_position(int x, int y);
