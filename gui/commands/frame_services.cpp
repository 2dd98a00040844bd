#include "gui/commands/frame_services.h"

#include <gtk/gtk.h>
#include <spawn.h>
#include <sys/wait.h>
#include <wx/clipbrd.h>
#include <wx/dirdlg.h>
#include <wx/numdlg.h>
#include <wx/spinctrl.h>
#include <wx/textdlg.h>
#include <wx/wx.h>

#include <cstdio>
#include <cstring>
#include <thread>

#include "engine/core/settings_ranges.h"
#include "engine/engine.h"
#include "gui/app/bridge.h"
#include "gui/app/frame.h"
#include "gui/app/panel.h"
#include "gui/app/status_bar.h"
#include "gui/commands/dispatcher.h"
#include "gui/commands/menu_table.h"

extern char** environ;

i32 g_exit_confirmed = 0;
const char* g_opener_program = "xdg-open";

enum : int { IMAGE_INDEX_MAX = RANGE_IMAGE_INDEX.hi, IMAGE_INDEX_DIGITS = 4, ABOUT_MAX = 1000 };
// The help search takes a keyword, not a text.
enum : int { HELP_WORD_MAX = 64 };

static const char ABANDON_TEXT[] = "\nAbandon Changes?             \n";
static const char ABANDON_CAPTION[] = "Exit Quelt...";

bool spawn_opener(const char* program, const std::string& argument) {
  char* argv[] = {const_cast<char*>(program), const_cast<char*>(argument.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) return false;
  // The opener may take its time; a thread of its own waits for it.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

std::string file_url(const std::string& path) {
  static const char hex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (unsigned char ch : path) {
    if (std::isalnum(ch) || std::strchr("-._~/", ch)) {
      url += (char)ch;
    } else {
      url += '%';
      url += hex[ch >> 4];
      url += hex[ch & 15];
    }
  }
  return url;
}

// The help page is a file the user can still open by hand.
static void help_not_opened(const std::string& path) {
  const std::string text =
      "The help page could not be opened: no web browser was found.\n\nThe help file is\n" + path;
  wxMessageBox(wxString::FromUTF8(text.c_str()), HELP_FAILED_CAPTION, wxOK | wxICON_INFORMATION,
               g_main_frame);
}

int open_help_page(const std::string& page, const std::string& anchor) {
  const std::string path = std::string(g_home_dir) + "/hhelp/" + page;
  std::string url = file_url(path);
  if (!anchor.empty()) url += "#" + anchor;
  char* argv[] = {const_cast<char*>(g_opener_program), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, g_opener_program, nullptr, nullptr, argv, environ) != 0) {
    help_not_opened(path);
    return 0;
  }
  // The opener may wait for the browser it starts: a thread of its own waits
  // for it, and a failure is shown on the GUI thread.
  std::thread([pid, path] {
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
    run_on_gui([path] { help_not_opened(path); });
  }).detach();
  return 1;
}

int open_puzzle_url_checked() {
  char url[PUZZLE_URL_SIZE] = {0};
  if (!with_engine([&url] { std::memcpy(url, g_puzzle_url, sizeof url - 1); })) return 0;
  if (!is_http_url(url)) {
    log_text("Goto URL: the puzzle has no http:// or https:// address\n", 3);
    return 0;
  }
  return open_url_in_browser(url) ? 1 : 0;
}

void VekFrame::OnHelp(wxCommandEvent& event) {
  const char* anchor = nullptr;
  switch (event.GetId()) {
    case ID_HELP_CONTENTS: anchor = ""; break;
    case ID_HELP_GETTING_STARTED: anchor = "gettingstart"; break;
    case ID_HELP_ON_QUELT: anchor = "quelt"; break;
    case ID_HELP_TUTORIALS: anchor = "Tutorial"; break;
    case ID_HELP_ON_SUDOKU: anchor = "sudoku"; break;
    case ID_HELP_SEARCH: {
      wxTextEntryDialog dialog(this, "Search for?", "Search help for keyword", "", wxOK | wxCANCEL | wxCENTRE);
      dialog.SetMaxLength(HELP_WORD_MAX);
      const wxString word = dialog.ShowModal() == wxID_OK ? dialog.GetValue() : wxString();
      if (!word.empty()) open_help_page("contents.htm", "");
      return;
    }
    default: return;
  }
  open_help_page("contents.htm", anchor);
}

bool store_image_dir(const std::string& utf8_path) {
  if (utf8_path.size() >= IMAGE_DIR_SIZE) {
    log_text("Image directory: the path is too long\n", 3);
    return false;
  }
  return with_engine([&utf8_path] {
    std::memset(g_image_dir, 0, IMAGE_DIR_SIZE);
    std::memcpy(g_image_dir, utf8_path.data(), utf8_path.size());
  });
}

static void pick_image_directory(wxWindow* parent, const char* message) {
  wxDirDialog dialog(parent, message, wxString::FromUTF8(g_image_dir), wxDD_DEFAULT_STYLE,
                     wxDefaultPosition, wxDefaultSize, "wxDirCtrl");
  if (dialog.ShowModal() == wxID_OK) store_image_dir(std::string(dialog.GetPath().utf8_str()));
}

void choose_image_directory(wxWindow* parent) {
  pick_image_directory(parent, "No Image Directory Set!\n\n Please choose a directory for images.");
}

void VekFrame::OnSetImageDirectory(wxCommandEvent& event) {
  (void)event;
  pick_image_directory(this, "Select Image File Directory");
}

// The number dialog with its field held to the digits of the largest index
// (the toolkit's spin field is an entry of its own).
class ImageIndexDialog : public wxNumberEntryDialog {
 public:
  explicit ImageIndexDialog(wxWindow* parent)
      : wxNumberEntryDialog(parent, "Enter Image File Index.\n", "[0 to 9999]", "Image File Index",
                            g_defs.g_image_index, RANGE_IMAGE_INDEX.lo, IMAGE_INDEX_MAX) {
    if (m_spinctrl && m_spinctrl->GetHandle())
      gtk_entry_set_max_length(GTK_ENTRY(m_spinctrl->GetHandle()), IMAGE_INDEX_DIGITS);
  }
};

void VekFrame::OnSetImageIndex(wxCommandEvent& event) {
  (void)event;
  ImageIndexDialog dialog(this);
  if (dialog.ShowModal() == wxID_OK) g_defs.g_image_index = (u16)dialog.GetValue();
}

void VekFrame::OnAbout(wxCommandEvent& event) {
  (void)event;
  char text[ABOUT_MAX];
  char version[100];
  std::snprintf(version, sizeof version, "%sVersion %d.%02d%s", "Quelt Linux ", 3, 6, "");
  std::snprintf(text, sizeof text,
                "%s\n\n\nWelcome to Quelt, a workbench for the logic of Sudoku puzzles.\n"
                "Load or paste a puzzle, mark truths and links on the board, and let the\n"
                "engine find, step through and name the logic that solves it.",
                version);
  wxMessageBox(wxString::FromUTF8(text), "About Quelt Cube", wxOK, this);
}

void show_not_implemented() {
  VekPanel* panel = m_panel.load();
  if (panel && panel->m_log) panel->m_log->AppendText("Quelt command not implemented.\n");
}

bool close_would_lose_changes() {
  return g_undo_depth != g_undo_depth_saved || g_cur_case == -1;
}

static bool abandon_changes(wxWindow* parent) {
  wxMessageDialog dialog(parent, ABANDON_TEXT, ABANDON_CAPTION, wxOK | wxCANCEL);
  return dialog.ShowModal() == wxID_OK;
}

void VekFrame::OnExit(wxCommandEvent& event) {
  (void)event;
  if ((g_undo_depth != 0 || g_cur_case == -1) && !abandon_changes(this)) return;
  g_exit_confirmed = 1;
  Close(true);
}

static void close_tool_window(wxWindow*& window) {
  wxWindow* w = window;
  window = nullptr;
  if (w) w->Close(true);
}

void VekFrame::OnClose(wxCloseEvent& event) {
  if (!g_exit_confirmed && close_would_lose_changes() && !abandon_changes(this)) {
    std::printf("Not OK to close warning\n");
    std::fflush(stdout);
    if (event.CanVeto()) {
      event.Veto();
      return;
    }
  }
  if (!IsIconized()) {
    wxPoint p = GetPosition();
    store_frame_position(p.x, p.y);
  }
  if (wxTheClipboard) wxTheClipboard->Flush();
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
    wxEvtHandler* h = g_puzzle_combo->PopEventHandler();
    delete h;
  }
  if (GetEventHandler() != this) {
    wxEvtHandler* h = PopEventHandler();
    delete h;
  }
  // The cooperative stop and bounded join; the settings files follow when
  // the application object goes.
  rabcode(2);
  Destroy();
}

void VekFrame::OnMaximize(wxMaximizeEvent& event) {
  (void)event;
  g_frame_layout_state |= FRAME_MAXIMISED;
  if (g_interface_level == INTERFACE_SIMPLE) g_layout_opts.fetch_or(LAYOUT_LARGE);
  else g_layout_opts.fetch_xor(LAYOUT_LARGE);
  relayout_frame(0);
}

void VekFrame::OnSize(wxSizeEvent& event) {
  if (g_frame_layout_state == 0) {
    event.Skip();
    return;
  }
  if (g_frame_layout_state & FRAME_RELAYOUT) return;
  if (g_frame_layout_state & FRAME_ICONISED) {
    g_frame_layout_state &= ~FRAME_ICONISED;
    relayout_frame(0);
    return;
  }
  // Restored from maximised, the window manager gives back the frame's size
  // from before, which is the other layout's: the frame takes this one's.
  if ((g_frame_layout_state & FRAME_MAXIMISED) && !IsMaximized()) {
    g_frame_layout_state &= ~FRAME_MAXIMISED;
    relayout_frame(0);
  }
}
