/*
 * Serves the frame's help, web address, image directory, image index, about and exit commands.
 * Pages and addresses are handed to an external opener program, started without a shell and waited
 * for on a detached thread, so the GUI does not block. Values shared with the engine are copied in
 * or out inside with_engine, and a busy engine makes those functions report failure. Messages that
 * come from a waiting thread go back through run_on_gui, since windows belong to the GUI thread.
 */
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
#include "gui/bridge/bridge.h"
#include "gui/frame/frame.h"
#include "gui/panel/panel.h"
#include "gui/frame/status_bar.h"
#include "gui/commands/dispatcher.h"
#include "gui/commands/menu_table.h"

extern char** environ;

// posix_spawnp looks this name up in PATH. Both the help pages and the puzzle's address go through
// it, so changing the pointer redirects both.
const char* g_opener_program = "xdg-open";

enum : int { IMAGE_INDEX_MAX = RANGE_IMAGE_INDEX.hi, IMAGE_INDEX_DIGITS = 4, ABOUT_MAX = 1000 };
// The help search takes a keyword, not a text.
enum : int { HELP_WORD_MAX = 64 };

// The argument reaches the program as one argv entry, so spaces or shell characters in it have no
// special meaning. True means only that the process was started; its exit status is collected, so
// no zombie is left, but not looked at.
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

// Returns 1 once the opener has started, which does not yet mean the page is shown; a later
// failure is reported by the message box alone.
int open_help_page(const std::string& page, const std::string& anchor) {
  const std::string path = std::string(g_home_dir) + "/hhelp/" + page;
  std::string url = file_url(path);
  // Added after file_url, so this '#' stays unencoded and separates the anchor from the path.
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
    // Only a normal exit with status 0 counts as success; a non-zero status or death by a signal
    // leads to the message. path was copied into the thread because open_help_page has returned by
    // then.
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
    run_on_gui([path] { help_not_opened(path); });
  }).detach();
  return 1;
}

bool open_url_in_browser(const char* url) { return spawn_opener(g_opener_program, url); }

int open_puzzle_url_checked() {
  char url[PUZZLE_URL_SIZE] = {0};
  // Copies the address so that the lock is free again before the browser starts. Taking one byte
  // less than the buffer leaves its last zero in place, so url is terminated whatever was stored.
  if (!with_engine([&url] { std::memcpy(url, g_puzzle_url, sizeof url - 1); })) return 0;
  if (!is_http_url(url)) {
    log_text("Goto URL: the puzzle has no http:// or https:// address\n", 3);
    return 0;
  }
  return open_url_in_browser(url) ? 1 : 0;
}

void on_help(VekFrame& frame, wxCommandEvent& event) {
  const char* anchor = nullptr;
  switch (event.GetId()) {
    case ID_HELP_CONTENTS: anchor = ""; break;
    case ID_HELP_GETTING_STARTED: anchor = "gettingstart"; break;
    case ID_HELP_ON_QUELT: anchor = "quelt"; break;
    case ID_HELP_TUTORIALS: anchor = "Tutorial"; break;
    case ID_HELP_ON_SUDOKU: anchor = "sudoku"; break;
    case ID_HELP_SEARCH: {
      wxTextEntryDialog dialog(&frame, "Search for?", "Search help for keyword", "", wxOK | wxCANCEL | wxCENTRE);
      dialog.SetMaxLength(HELP_WORD_MAX);
      const wxString word = dialog.ShowModal() == wxID_OK ? dialog.GetValue() : wxString();
      if (!word.empty()) open_help_page("contents.htm", "");
      return;
    }
    default: return;
  }
  open_help_page("contents.htm", anchor);
}

// Takes a path of at most IMAGE_DIR_SIZE - 1 bytes, which leaves room for the terminating zero
// that the memset provides. False means it was too long or the engine was busy, and the old
// directory stays.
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

void on_set_image_directory(VekFrame& frame, wxCommandEvent& event) {
  (void)event;
  pick_image_directory(&frame, "Select Image File Directory");
}

// The number dialog with its field held to the digits of the largest index
// (the toolkit's spin field is an entry of its own).
class ImageIndexDialog : public wxNumberEntryDialog {
 public:
  explicit ImageIndexDialog(wxWindow* parent)
      : wxNumberEntryDialog(parent, "Enter Image File Index.\n", "[0 to 9999]", "Image File Index",
                            g_defs.g_image_index, RANGE_IMAGE_INDEX.lo, IMAGE_INDEX_MAX) {
    // The number range alone does not stop longer input from being typed, so the limit is set on
    // the GTK entry, which exists only once the control has been created.
    if (m_spinctrl && m_spinctrl->GetHandle())
      gtk_entry_set_max_length(GTK_ENTRY(m_spinctrl->GetHandle()), IMAGE_INDEX_DIGITS);
  }
};

void on_set_image_index(VekFrame& frame, wxCommandEvent& event) {
  (void)event;
  ImageIndexDialog dialog(&frame);
  // Four digits at most, so the value fits the 16 bits of the cast.
  if (dialog.ShowModal() == wxID_OK) g_defs.g_image_index = (u16)dialog.GetValue();
}

void on_about(VekFrame& frame, wxCommandEvent& event) {
  (void)event;
  char text[ABOUT_MAX];
  char version[100];
  // Gives "Quelt Linux Version 3.06"; %02d pads the minor number to two digits.
  std::snprintf(version, sizeof version, "%sVersion %d.%02d%s", "Quelt Linux ", 3, 6, "");
  std::snprintf(text, sizeof text,
                "%s\n\n\nWelcome to Quelt, a workbench for the logic of Sudoku puzzles.\n"
                "Load or paste a puzzle, mark truths and links on the board, and let the\n"
                "engine find, step through and name the logic that solves it.",
                version);
  wxMessageBox(wxString::FromUTF8(text), "About Quelt Cube", wxOK, &frame);
}

void show_not_implemented() {
  // Loaded once, so the pointer that is tested is also the one used.
  VekPanel* panel = m_panel.load();
  if (panel && panel->m_log) panel->m_log->AppendText("Quelt command not implemented.\n");
}



void on_exit(VekFrame& frame, wxCommandEvent& event) {
  (void)event;
  // Asks first if there are undo steps or no current puzzle, as after deleting it from the file; a
  // refusal leaves the program running.
  if ((g_undo_depth != 0 || g_cur_case == -1) && !abandon_changes(&frame)) return;
  // Set before Close, because Close runs the frame's close handler before it returns.
  g_exit_confirmed = 1;
  frame.Close(true);
}

