// The main frame's handlers: the menu and toolbar commands go to the
// commands through g_frame_commands; the close, maximise, size and key
// events are the frame's own.

#include <wx/clipbrd.h>
#include <wx/wx.h>

#include <cstdio>

#include "engine/engine.h"
#include "gui/bridge/engine_thread.h"
#include "gui/frame/frame.h"
#include "gui/frame/menu_items.h"
#include "gui/frame/tool_windows.h"
#include "gui/panel/board_input.h"

// The hooks start null, so a menu command arriving before they are filled does nothing.
FrameCommands g_frame_commands;
i32 g_exit_confirmed = 0;

static const char ABANDON_TEXT[] = "\nAbandon Changes?             \n";
static const char ABANDON_CAPTION[] = "Exit Quelt...";

// The event is not skipped here, so with an unset hook it still counts as handled and goes no
// further.
static void run_command(FrameCommand fn, VekFrame& frame, wxCommandEvent& event) {
  if (fn) fn(frame, event);
}

void VekFrame::OnCommand(wxCommandEvent& event) { run_command(g_frame_commands.command, *this, event); }
void VekFrame::OnFileCommand(wxCommandEvent& event) { run_command(g_frame_commands.file, *this, event); }
void VekFrame::OnExplorer(wxCommandEvent& event) { run_command(g_frame_commands.explorer, *this, event); }
void VekFrame::OnChaoticSearch(wxCommandEvent& event) { run_command(g_frame_commands.chaotic_search, *this, event); }
void VekFrame::OnSolverWindow(wxCommandEvent& event) { run_command(g_frame_commands.solver_window, *this, event); }
void VekFrame::OnSettingsCommand(wxCommandEvent& event) { run_command(g_frame_commands.settings, *this, event); }
void VekFrame::OnHelp(wxCommandEvent& event) { run_command(g_frame_commands.help, *this, event); }
void VekFrame::OnSetImageDirectory(wxCommandEvent& event) { run_command(g_frame_commands.image_directory, *this, event); }
void VekFrame::OnSetImageIndex(wxCommandEvent& event) { run_command(g_frame_commands.image_index, *this, event); }
void VekFrame::OnAbout(wxCommandEvent& event) { run_command(g_frame_commands.about, *this, event); }
void VekFrame::OnExit(wxCommandEvent& event) { run_command(g_frame_commands.exit, *this, event); }
void VekFrame::OnChooseColour(wxCommandEvent& event) { run_command(g_frame_commands.colour, *this, event); }
void VekFrame::OnContextHelp(wxCommandEvent& event) { run_command(g_frame_commands.context_help, *this, event); }

void VekFrame::OnKeyDown(wxKeyEvent& event) {
  const int code = store_key(event);
  // A negative result from store_key means there is no code to pass on.
  if (code >= 0) movie_key(this, code);
}

bool close_would_lose_changes() {
  // The depths are compared for equality, so undoing past the save counts as a change as well:
  // saved at 4, a depth of 3 or 5 gives true. Coming back to 4 gives false, unless the puzzle is
  // not from the file.
  return g_undo_depth != g_undo_depth_saved || g_cur_case == -1;
}

bool abandon_changes(wxWindow* parent) {
  wxMessageDialog dialog(parent, ABANDON_TEXT, ABANDON_CAPTION, wxOK | wxCANCEL);
  return dialog.ShowModal() == wxID_OK;
}

// The caller's global is cleared before Close, so code run by the closing window finds it null
// already. Close(true) does not let the window refuse.
static void close_tool_window(wxWindow*& window) {
  wxWindow* w = window;
  window = nullptr;
  if (w) w->Close(true);
}

void VekFrame::OnClose(wxCloseEvent& event) {
  if (!g_exit_confirmed && close_would_lose_changes() && !abandon_changes(this)) {
    std::printf("Not OK to close warning\n");
    std::fflush(stdout);
    // When the close cannot be vetoed, a Cancel has no effect and the shutdown goes on.
    if (event.CanVeto()) {
      event.Veto();
      return;
    }
  }
  // An iconised frame's position is not where the user left it, so the earlier stored one is kept.
  if (!IsIconized()) {
    wxPoint p = GetPosition();
    store_frame_position(p.x, p.y);
  }
  // Flush leaves the copied data on the clipboard after the program has ended.
  if (wxTheClipboard) wxTheClipboard->Flush();
  // For these tool windows the open state is reset before the window closes, so its close code
  // sees it as closed.
  if (g_pfe_state != PFE_CLOSED) {
    g_pfe_state = PFE_CLOSED;
    close_tool_window(g_pfe_frame);
  }
  if (g_nav_open) {
    g_nav_open = 0;
    close_tool_window(g_nav_frame);
  }
  if (g_solver_open) {
    g_solver_open = 0;
    close_tool_window(g_solver_window);
  }
  if (g_solver_discard_kept) g_solver_discard_kept();
  if (g_puzzle_combo) {
    // Takes back the handler the constructor pushed; the combo does not own it, so it is deleted
    // here.
    wxEvtHandler* h = g_puzzle_combo->PopEventHandler();
    delete h;
  }
  // If the frame is its own handler, nothing was pushed on it and there is nothing to pop.
  if (GetEventHandler() != this) {
    wxEvtHandler* h = PopEventHandler();
    delete h;
  }
  // The cooperative stop and bounded join; the settings files follow when
  // the application object goes.
  rabcode(2);
  // Destroy puts off the deletion of a top-level window, so the frame outlives this handler.
  Destroy();
}

void VekFrame::OnMaximize(wxMaximizeEvent& event) {
  (void)event;
  g_frame_layout_state |= FRAME_MAXIMISED;
  // The simple interface goes to the large layout whatever it had before. Otherwise maximising
  // toggles, so a second time brings the normal layout back.
  if (g_interface_level == INTERFACE_SIMPLE) g_layout_opts.fetch_or(LAYOUT_LARGE);
  else g_layout_opts.fetch_xor(LAYOUT_LARGE);
  relayout_frame(0);
}

void VekFrame::OnSize(wxSizeEvent& event) {
  if (g_frame_layout_state == 0) {
    event.Skip();
    return;
  }
  // The size change comes from the layout itself, which is still running.
  if (g_frame_layout_state & FRAME_RELAYOUT) return;
  if (g_frame_layout_state & FRAME_ICONISED) {
    // Cleared before the relayout, so one return from the icon causes one relayout.
    g_frame_layout_state &= ~FRAME_ICONISED;
    relayout_frame(0);
    return;
  }
  // Restored from maximised, the window manager gives back the frame's size
  // from before, which is the other layout's: the frame takes this one's.
  if ((g_frame_layout_state & FRAME_MAXIMISED) && !IsMaximized()) {
    // A state of 0x9 becomes 0x1 here, and later size events no longer take this branch.
    g_frame_layout_state &= ~FRAME_MAXIMISED;
    relayout_frame(0);
  }
}
