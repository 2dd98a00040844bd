// The main frame, its toolbar buttons, and the frame services the engine calls.
#pragma once
#include <wx/bmpbuttn.h>
#include <wx/odcombo.h>
#include <wx/wx.h>

#include "engine/core/types.h"
#include "gui/frame/resources.h"

class MyApp;

class VekFrame : public wxFrame {
 public:
  VekFrame(wxWindow* parent, const wxString& title, const wxPoint& pos, const wxSize& size,
           long style);
  ~VekFrame() override;
  void OnClose(wxCloseEvent& event);
  void OnEraseBackground(wxEraseEvent& event);
  // Menu commands and toolbar buttons, through g_frame_commands.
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

// Bit 0x1 after the engine's first layout, 0x2 after an iconise, 0x4 while
// relayout_frame runs, 0x8 while the window manager keeps the frame maximised.
enum : int {
  FRAME_LAID_OUT = 0x1,
  FRAME_ICONISED = 0x2,
  FRAME_RELAYOUT = 0x4,
  FRAME_MAXIMISED = 0x8
};
extern int g_frame_layout_state;
// Set once "Exit" has been confirmed.
extern i32 g_exit_confirmed;

// What the frame's menu and toolbar handlers run, one hook a handler: filled
// by the commands when the program starts; an unset one does nothing.
using FrameCommand = void (*)(VekFrame& frame, wxCommandEvent& event);
struct FrameCommands {
  FrameCommand command = nullptr, file = nullptr, explorer = nullptr, chaotic_search = nullptr,
               solver_window = nullptr, settings = nullptr, help = nullptr, image_directory = nullptr,
               image_index = nullptr, about = nullptr, exit = nullptr, colour = nullptr, context_help = nullptr;
};
extern FrameCommands g_frame_commands;
// True when closing would lose work: changes since the last save, or a
// puzzle that is not from the file.
bool close_would_lose_changes();
// The "Abandon Changes?" question; true on OK.
bool abandon_changes(wxWindow* parent);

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
