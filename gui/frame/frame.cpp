/*
 * Builds the main window and its controls, lays them out, colours them, and carries the engine's
 * requests for titles, questions and layouts to the GUI. The constructor creates the controls and
 * keeps them in globals, which the layout and colour code then works on. A layout runs directly on
 * the main thread; from the engine thread it is posted, with the answers it would otherwise have
 * to ask the engine for. g_frame_layout_state ties the parts together: while its 0x4 bit is set,
 * size events and the idle-time size check leave the frame alone.
 */
#include "gui/frame/frame.h"

#include <wx/clipbrd.h>
#include <wx/cshelp.h>
#include <wx/dcclient.h>

#include <cstdio>
#include <cstring>

#include "engine/engine.h"
#include "engine/host.h"
#include "gui/bridge/bridge.h"
#include "gui/panel/panel.h"
#include "gui/frame/control_state.h"
#include "gui/frame/command_ids.h"
#include "gui/frame/menu_items.h"
#include "gui/frame/puzzle_list.h"
#include "gui/frame/status_bar.h"

VekFrame* g_main_frame = nullptr;
BmpBut* g_toolbar_buttons[TOOLBAR_BUTTON_COUNT];
BmpBut* g_filter_buttons[FILTER_BUTTON_COUNT];
wxStatusBar* g_status_bar = nullptr;
wxOwnerDrawnComboBox* g_puzzle_combo = nullptr;
int g_status_fields = 0;
i32 g_button_mods = 0;
// Red is the low byte, so 0xd8eaec is red 0xec, green 0xea, blue 0xd8.
u32 g_frame_colour = 0xd8eaec;
// Bit 0x1 after the engine's first layout, 0x2 after an iconise, 0x4 while
// relayout_frame runs.
int g_frame_layout_state = 0;

BEGIN_EVENT_TABLE(VekFrame, wxFrame)
  EVT_CLOSE(VekFrame::OnClose)
  EVT_ERASE_BACKGROUND(VekFrame::OnEraseBackground)
#include "gui/frame/frame_events.inc"
  EVT_KEY_DOWN(VekFrame::OnKeyDown)
  EVT_MENU_OPEN(VekFrame::OnMenuOpen)
  EVT_MENU_CLOSE(VekFrame::OnMenuClose)
  EVT_MENU_HIGHLIGHT_ALL(VekFrame::OnMenuHighlight)
  EVT_ICONIZE(VekFrame::OnIconize)
  EVT_IDLE(VekFrame::OnIdle)
  EVT_BUTTON(ID_BUTTON_PREV_PATH, VekFrame::OnDigitButton)
  EVT_BUTTON(ID_BUTTON_NEXT_PATH, VekFrame::OnDigitButton)
  EVT_COMMAND_RANGE(ID_BUTTON_FILTER_CYCLE, ID_BUTTON_DIGITS_END, wxEVT_BUTTON, VekFrame::OnDigitButton)
END_EVENT_TABLE()

BEGIN_EVENT_TABLE(BmpBut, wxBitmapButton)
  EVT_LEFT_DOWN(BmpBut::OnLeftDown)
END_EVENT_TABLE()

BEGIN_EVENT_TABLE(VekFrameEvt, wxEvtHandler)
  EVT_LEFT_DOWN(VekFrameEvt::OnLeftDown)
END_EVENT_TABLE()

BEGIN_EVENT_TABLE(VekFrameEvt2, wxEvtHandler)
  EVT_ACTIVATE(VekFrameEvt2::OnActivate)
  EVT_SET_FOCUS(VekFrameEvt2::OnSetFocus)
END_EVENT_TABLE()

wxColour frame_colour_rgb() {
  return wxColour(g_frame_colour & 0xff, (g_frame_colour >> 8) & 0xff,
                  (g_frame_colour >> 16) & 0xff);
}

// The board and the view take the frame's colour, so the frame, the panel and
// the pictures on it show one background.
static void show_busy_in_status_bar();

// The board colour has red in the high byte, the reverse of g_frame_colour. The start value
// 0xd8eaec thus gives the board 0xecead8; the mask clears blue's two low bits, so a blue of 0xff
// would become 0xfc.
static void store_frame_colour(const wxColour& colour) {
  const u32 r = colour.Red(), g = colour.Green(), b = colour.Blue();
  g_board_colour = ((r << 16) | (g << 8) | b) & 0xfffffc;
  g_board_colour_dark = colour_sub(g_board_colour, 0x080808);
  g_frame_colour = r | (g << 8) | (b << 16);
}

void set_frame_colour(const wxColour& colour, int apply) {
  if (!apply) {
    // Start-up: the engine thread does not run yet.
    store_frame_colour(colour);
    return;
  }
  // The board colours and the palette built from them change together inside with_engine. The
  // lambda holds colour by reference, so it relies on having run before with_engine returns. On a
  // false result the windows are not repainted and no redraw is requested.
  if (!with_engine([&colour] {
        store_frame_colour(colour);
        init_board_palette();
      }))
    return;
  apply_colour_scheme();
  g_redraw_request = 9;
}

void apply_colour_scheme() {
  const wxColour c = frame_colour_rgb();
  // Loaded once, so the tests and uses below see the same panel. Controls are tested for null,
  // which lets this run while some of them do not exist yet.
  VekPanel* panel = m_panel.load();
  if (panel) panel->SetBackgroundColour(c);
  if (g_main_frame) {
    g_main_frame->SetBackgroundColour(c);
    if (wxMenuBar* bar = g_main_frame->GetMenuBar()) {
      bar->SetBackgroundColour(c);
      bar->SetForegroundColour(c);
      bar->Refresh();
    }
  }
  if (g_status_bar) {
    g_status_bar->SetBackgroundColour(c);
    g_status_bar->SetForegroundColour(c);
    g_status_bar->Refresh();
  }
  if (panel && panel->m_log) panel->m_log->SetBackgroundColour(c);
  if (g_log_caption) {
    g_log_caption->SetBackgroundColour(c);
    g_log_caption->Refresh();
  }
  if (g_visibility_slider) {
    g_visibility_slider->SetBackgroundColour(c);
    g_visibility_slider->Refresh();
  }
  if (g_visibility_caption) g_visibility_caption->SetBackgroundColour(c);
  for (BmpBut* b : g_toolbar_buttons)
    if (b) b->SetBackgroundColour(c);
  for (int i = 0; i < STATUS_ROWS; i++) {
    for (wxStaticText* t : {g_status_label_ctrls[i], g_status_value_ctrls[i]}) {
      if (!t) continue;
      t->SetBackgroundColour(c);
      t->Refresh();
    }
  }
  if (g_main_frame) g_main_frame->Refresh();
  if (panel) {
    // Repainting also moves the keyboard focus to the panel, away from whatever control held it.
    panel->SetFocus();
    panel->Refresh();
  }
}

// g_main_frame is not set here, so functions that test it, such as apply_colour_scheme, pass over
// the frame until the pointer is stored. The combo box has to exist before its handler, selection
// and colour are set.
VekFrame::VekFrame(wxWindow* parent, const wxString& title, const wxPoint& pos,
                   const wxSize& size, long style)
    : wxFrame(parent, wxID_ANY, title, pos, size, style, "frame") {
  g_engine_busy_notice = show_busy_in_status_bar;
  // This replaces the whole style word, so the style argument holds only for the window's
  // creation.
  SetWindowStyleFlag(wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxMAXIMIZE_BOX |
                     wxWANTS_CHARS);
  {
    // The PNG and GIF handlers are in already; skip the duplicate notices.
    wxLogNull quiet;
    wxInitAllImageHandlers();
  }
  g_status_bar = new wxStatusBar(this, wxID_ANY, wxSTB_SIZEGRIP);
  // Widths are in pixels; the negative one takes what the first two leave, about 790 of a
  // 1000-pixel bar.
  const int widths[STATUS_FIELDS] = {90, 120, -1};
  g_status_bar->SetFieldsCount(STATUS_FIELDS, widths);
  g_status_fields = STATUS_FIELDS;
  SetStatusBar(g_status_bar);
  g_status_bar->SetFont(wxFont(9, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL,
                               false, "DejaVu Sans Mono"));
  VekPanel* panel = new VekPanel(this, 0, 28, 999, 668);
  panel->SetBackgroundColour(frame_colour_rgb());
  g_puzzle_combo = new wxOwnerDrawnComboBox(this, PUZZLE_COMBO_ID, "HELLO", wxPoint(300, 5),
                                            wxSize(200, 23), 0, nullptr, wxCB_READONLY,
                                            wxDefaultValidator, "comboBox");
  // The pushed handler sees the combo's events before the combo does. It must be popped and
  // deleted before the combo is destroyed, which OnClose does.
  g_puzzle_combo->PushEventHandler(new VekFrameEvt(this));
  g_puzzle_combo->Bind(wxEVT_MOUSEWHEEL, OnPuzzleComboWheel);
  g_puzzle_combo->SetHelpText(
      "The puzzle file list contains a list of puzzles in the currently opened puzzle file. "
      "The currently opened puzzle file can be changed in the Puzzle File Explorer window.");
  fill_puzzle_list(2);
  // A header that names no record (earlier builds stored -1 after an append)
  // opens the file's first puzzle.
  if ((g_cur_case < 0 || g_cur_case >= g_puzzle_count) && g_puzzle_count > 0) {
    g_cur_case = 0;
    fill_puzzle_list(1);
  }
  g_puzzle_combo->SetBackgroundColour(wxColour(238, 238, 238));
  // With an empty list the count is 0, no index passes the test, and the combo is left without a
  // selection.
  csel_number = g_cur_case.load();
  if (csel_number >= 0 && csel_number < (int)g_puzzle_combo->GetCount())
    g_puzzle_combo->SetSelection(csel_number);
}

VekFrame::~VekFrame() {
  // Nothing may reach the frame through the global once it is going.
  if (g_main_frame == this) g_main_frame = nullptr;
}

void read_saved_frame_position(int* x, int* y) {
  *x = g_defs.main_frame_x;
  *y = g_defs.main_frame_y;
}

// The casts keep 16 bits, so both coordinates must lie between -32768 and 32767.
void store_frame_position(int x, int y) {
  g_defs.main_frame_x = (i16)x;
  g_defs.main_frame_y = (i16)y;
}

void VekFrame::OnEraseBackground(wxEraseEvent& event) {
  (void)event;
  {
    // The block ends the frame's drawing context before the panel shows its picture.
    wxClientDC dc(this);
    dc.SetBackground(wxBrush(wxColour(252, 252, 252)));
    dc.Clear();
  }
  // Only the picture here: a status text set inside the frame's own drawing
  // pass redraws the status bar within it. The texts follow once it is over.
  if (VekPanel* panel = m_panel.load()) panel->ShowViewImage();
  if (g_status_dirty) CallAfter([] { apply_status_texts(); });
}

void BmpBut::OnLeftDown(wxMouseEvent& event) {
  // The button event that follows a press carries no modifier keys, so they are kept here: 1 for
  // Shift, 2 for Alt, 4 for Control. Shift with Control gives 5.
  g_button_mods = (event.ShiftDown() ? 1 : 0) | (event.AltDown() ? 2 : 0) |
                  (event.ControlDown() ? 4 : 0);
  // Without Skip the button would not see the press and would send no click.
  event.Skip();
}


// Slots are 27 pixels apart from x = 3, with corrections. Slots 2 to 10 move left by their own
// number, which makes their pitch 26: slot 2 is at 55 and slot 10 at 263. Slot 11 is at 296, slot
// 12 at 327, and from 19 on the right-hand offset is added.
int toolbar_slot_x(int slot) {
  int offset = 0;
  if (slot >= 2 && slot <= 10) offset = -slot;
  else if (slot == 11) offset = -4;
  else if (slot >= 19) offset = g_toolbar_right_offset;
  return slot * 27 + 3 + offset;
}

// Writes to the last field, which is 2 in the normal layout and 1 in the large one. The
// constructor installs it as g_engine_busy_notice.
static void show_busy_in_status_bar() {
  if (g_status_bar) g_status_bar->SetStatusText("Engine busy", g_status_bar->GetFieldsCount() - 1);
}

void show_startup_error(int index) {
  // An index outside the table falls back to its first text.
  if (index < 0 || index >= STARTUP_ERROR_COUNT) index = 0;
  std::printf("Startup Error: %s\n", startup_error_texts[index]);
  // Flushed before the message box blocks, so the text is out while the box waits.
  std::fflush(stdout);
  wxMessageBox(wxString::FromUTF8(startup_error_texts[index]), "Startup Error:",
               wxOK | wxICON_INFORMATION, nullptr);
}

// ---- Frame services the engine calls ----------------------------------------

void set_frame_title(const char* dir, const char* file, int case_index) {
  (void)dir;
  // Copied, because the lambda runs later on the GUI thread, when the caller's buffer may hold
  // something else. A null name becomes an empty one. The index counts from zero, so 4 is titled
  // "puzzle 5", and -1 stands for a puzzle in the buffer.
  std::string f = file ? file : "";
  post_to_gui([f, case_index]() {
    char title[TITLE_MAX];
    if (case_index == -1)
      std::snprintf(title, sizeof title, "%s v%d.%02d%s \\%s <in buffer>", "Quelt Linux ", 3, 6,
                    "", f.c_str());
    else
      std::snprintf(title, sizeof title, "%s v%d.%02d%s \\%s - puzzle %d", "Quelt Linux ", 3, 6,
                    "", f.c_str(), case_index + 1);
    // Tested when the lambda runs, since the frame may have gone after it was posted.
    if (g_main_frame) g_main_frame->SetTitle(wxString::FromUTF8(title));
  });
}

// OK gives 0 and Cancel gives 1, the opposite sense to confirm_overwrite. In both functions the
// last argument to run_on_gui equals the Cancel answer, and the two must stay in step.
int confirm_bad_sets(int count) {
  return run_on_gui(
      [count]() {
        // The fixed text is 78 characters and a 32-bit count adds at most 11, so 120 is enough.
        char text[120];
        std::snprintf(text, sizeof text,
                      "List has %d bad sets or links.\n This list may not belong to this grid, "
                      "continue?",
                      count);
        int r = wxMessageBox(wxString::FromUTF8(text), "Confirm", wxOK | wxCANCEL, nullptr);
        return r == wxOK ? 0 : 1;
      },
      1);
}

int confirm_overwrite(const char* path) {
  std::string p = path ? path : "";
  return run_on_gui(
      [p]() {
        char text[300];
        std::snprintf(text, sizeof text, "The file [%s] exists. Overwrite?", p.c_str());
        int r = wxMessageBox(wxString::FromUTF8(text), "Overwrite Current file?",
                             wxOK | wxCANCEL, nullptr);
        return r == wxOK ? 1 : 0;
      },
      0);
}

// The client size the last layout's SetSize left the frame; none before it.
static wxSize s_laid_out_client;

void keep_layout_size() {
  VekFrame* frame = g_main_frame;
  // A zero size means no layout has run yet. During a relayout the sizes are still changing and
  // must not be corrected.
  if (!frame || s_laid_out_client == wxSize() || (g_frame_layout_state & FRAME_RELAYOUT)) return;
  if (frame->IsMaximized() || frame->IsIconized() || frame->IsFullScreen()) return;
  const wxSize want(g_frame_width, g_frame_height);
  // Suppose the layout asked for 1000 by 768 and the outer size is now 1010 by 790. If the client
  // size still equals the recorded one, the size is set again; if the client size differs too, the
  // frame is left as it is.
  if (frame->GetSize() == want || frame->GetClientSize() != s_laid_out_client) return;
  frame->SetSize(want);
  // Recorded afresh, so that the next idle check compares with this SetSize and not the earlier
  // one.
  s_laid_out_client = frame->GetClientSize();
}

// The frame's part of a relayout. derive_geometry has the engine derive its
// board geometry from the cell unit; region is the stored-region answer for
// item 172, or -1 to ask the engine.
static void lay_out_frame(int mode, bool derive_geometry, int region) {
  VekFrame* frame = g_main_frame;
  VekPanel* panel = m_panel.load();
  // The status labels, slider, captions, log and combo are used below without a test, so they must
  // have been created before the first layout.
  if (!frame || !panel) return;
  const bool shown = !(g_layout_opts & LAYOUT_LARGE);
  // Keeps OnSize from answering the SetSize below with another relayout, which would recurse.
  g_frame_layout_state |= 4;
  // Taken before anything is resized and handed back to SetSize, so that a layout does not move
  // the frame.
  wxPoint pos = frame->GetPosition();
  compute_board_layout();
  apply_layout_metrics();
  for (int i = 0; i < STATUS_ROWS; i++) {
    g_status_label_ctrls[i]->Show(shown);
    g_status_value_ctrls[i]->Show(shown);
  }
  g_visibility_caption->Show(shown);
  g_visibility_slider->Show(shown);
  g_log_caption->Show(shown);
  if (shown) {
    const int widths[3] = {90, 120, -1};
    g_status_bar->SetFieldsCount(3, widths);
    g_status_fields = 3;
  } else {
    const int widths[2] = {30, -1};
    g_status_bar->SetFieldsCount(2, widths);
    g_status_fields = 2;
  }
  update_status_texts();
  if (shown) panel->m_log->SetSize(wxSize(panel->m_log->GetSize().x, g_frame_height - 430));
  // The default coordinates leave the combo's y and height as they are; its x and width change.
  g_puzzle_combo->SetSize(g_combo_x + 50, wxDefaultCoord, g_combo_width, wxDefaultCoord,
                          wxSIZE_FORCE);
  panel->m_log->Show(shown);
  frame->SetSize(pos.x, pos.y, g_frame_width, g_frame_height);
  // Must follow SetSize directly: keep_layout_size tells a late change of the frame's borders from
  // a user's resize by this value.
  s_laid_out_client = frame->GetClientSize();
  // The panel starts below the 28-pixel toolbar. A frame of 1000 by 768 gives it 999 by 668, the
  // size the constructor uses.
  panel->SetSize(0, 28, g_frame_width - 1, g_frame_height - 100);
  panel->ClearBacking();
  // Buttons from 17 on stand 29 pixels apart, and the normal layout moves 17 and 18 left by 3.
  // With an offset of 0 they are at 493 and 522, and button 19 is at 554.
  for (int k = 17; k < TOOLBAR_BUTTON_COUNT; k++) {
    int x = g_toolbar_right_offset + 496 + 29 * (k - 17) - ((shown && k < 19) ? 3 : 0);
    if (g_toolbar_buttons[k]) g_toolbar_buttons[k]->Move(x, 2);
  }
  set_menu_titles(shown ? 0 : 1);
  for (BmpBut* b : g_filter_buttons)
    if (b) b->Show(shown);
  // A cell unit other than the one the engine derived from asks it again.
  if (derive_geometry || g_board_px != 36 * g_cell_unit) with_engine([] { layout_for_cell_unit(); });
  // Until this bit or another is set, OnSize passes size events on to the default handling.
  if (mode == 1) g_frame_layout_state |= 1;
  frame->Show();
  // Cleared after Show, so size events raised by showing the frame are ignored too.
  g_frame_layout_state &= ~4;
  if (shown) {
    // A negative region means the caller did not read it; a posted layout brings 0 or 1 and so
    // asks the engine nothing.
    if (region < 0) enable_region_image_item();
    else menu_enable(ID_SAVE_LAST_REGION, region != 0);
    menu_enable(ID_SELECT_REGION_SAVE, true);
  } else {
    menu_enable(ID_SAVE_LAST_REGION, false);
    menu_enable(ID_SELECT_REGION_SAVE, false);
  }
}

void relayout_frame(int mode) {
  if (wxThread::IsMain()) {
    lay_out_frame(mode, true, -1);
    return;
  }
  // From the engine thread, which does not wait: it derives its geometry
  // from the cell unit the GUI laid out before starting it, and reads its
  // stored region, so the frame's part needs nothing of the engine.
  layout_for_cell_unit();
  // The four values are two pairs of bounds, and a region counts as stored when neither extent is
  // zero. {10, 50, 20, 80} gives 1, and {10, 10, 20, 80} gives 0.
  const i32* r = g_last_region;
  const int region = (r[1] - r[0] != 0 && r[3] - r[2] != 0) ? 1 : 0;
  // Both values are captured by copy, so the engine may change its region before the GUI runs
  // this.
  post_to_gui([mode, region]() { lay_out_frame(mode, false, region); });
}
