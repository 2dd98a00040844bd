#include "gui/commands/colour_dialogs.h"

#include <wx/colordlg.h>
#include <wx/utils.h>
#include <wx/wx.h>

#include "engine/engine.h"
#include "gui/bridge/bridge.h"
#include "gui/frame/frame.h"
#include "gui/commands/frame_commands.h"
#include "gui/commands/menu_table.h"

void fill_colour_data(wxColourData& data) {
  data.SetChooseFull(true);
  for (int i = 0; i < CUSTOM_GREYS; i++) data.SetCustomColour(i, wxColour(16 * i, 16 * i, 16 * i));
}

bool store_board_base_colour(u8 r, u8 g, u8 b) {
  if (!with_engine([r, g, b] {
        g_image_colour = ((u32)r << 16) | ((u32)g << 8) | b;
        init_board_palette();
      }))
    return false;
  g_redraw_request = 8;
  return true;
}

void on_choose_colour(VekFrame& frame, wxCommandEvent& event) {
  if (event.GetId() != ID_CUSTOM_GRID_COLOUR) return;
  wxColourData data;
  fill_colour_data(data);
  wxColourDialog dialog(&frame, &data);
  dialog.SetTitle("Set Board/Cube Base Color");
  if (dialog.ShowModal() != wxID_OK) return;
  const wxColour c = dialog.GetColourData().GetColour();
  store_board_base_colour(c.Red(), c.Green(), c.Blue());
}

// Context help: the window holds the pointer, shows the question cursor, and
// the next left click asks the window under it for its help. The toolkit's
// own mode lets go of the pointer when it ends even when the window has lost
// it already (iconised, or another grab took it), which asserts; this one
// lets go only of a pointer it still holds, and ends on the loss or a close.
class ContextHelpMode : public wxEvtHandler {
 public:
  // One mode at a time; it deletes itself when it ends.
  static void start(wxWindow* win) {
    if (s_running) return;
    s_running = true;
    new ContextHelpMode(win);
  }

  bool ProcessEvent(wxEvent& event) override {
    const wxEventType t = event.GetEventType();
    if (t == wxEVT_MOUSE_CAPTURE_LOST) {
      finish();
      return true;
    }
    // A window that closes ends the mode first: it must not go while it
    // holds the pointer or this handler.
    if (t == wxEVT_CLOSE_WINDOW) {
      wxWindow* win = m_win;
      finish();
      return win->GetEventHandler()->ProcessEvent(event);
    }
    if (t == wxEVT_LEFT_DOWN) {
      finish();
      ask_help_at(wxGetMousePosition());
      return true;
    }
    if (t == wxEVT_RIGHT_DOWN || t == wxEVT_MIDDLE_DOWN || t == wxEVT_KEY_DOWN) {
      finish();
      return true;
    }
    // Other pointer events belong to the mode while it runs.
    if (event.IsKindOf(wxCLASSINFO(wxMouseEvent))) return true;
    return wxEvtHandler::ProcessEvent(event);
  }

 private:
  void finish() {
    if (m_win->HasCapture()) m_win->ReleaseMouse();
    m_win->SetCursor(m_cursor);
    m_win->RemoveEventHandler(this);
    s_running = false;
    // Not from inside its own handler: deleted once the event is over.
    wxTheApp->ScheduleForDestruction(this);
  }
  static void ask_help_at(const wxPoint& screen) {
    wxWindow* subject = wxFindWindowAtPoint(screen);
    if (!subject) return;
    wxHelpEvent help(wxEVT_HELP, subject->GetId(), screen, wxHelpEvent::Origin_HelpButton);
    help.SetEventObject(subject);
    subject->GetEventHandler()->ProcessEvent(help);
  }

  explicit ContextHelpMode(wxWindow* win) : m_win(win), m_cursor(win->GetCursor()) {
    win->SetCursor(wxCursor(wxCURSOR_QUESTION_ARROW));
    win->PushEventHandler(this);
    win->CaptureMouse();
  }

  wxWindow* m_win;
  wxCursor m_cursor;
  static bool s_running;
};
bool ContextHelpMode::s_running = false;

void on_context_help(VekFrame& frame, wxCommandEvent& event) {
  (void)event;
  ContextHelpMode::start(&frame);
}
