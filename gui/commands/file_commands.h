// The puzzle-file commands: load the selected puzzle, choose a puzzle file,
// save over, before, after or behind the selection, resave with its name or
// URL, save a sample pattern, delete, and the logic diagram's store and
// retrieve. GUI thread; the engine's state is touched under its try-lock.
#pragma once
#include <string>

class wxWindow;

enum : int {
  ENTRY_TEXT_MAX = 299,
  CASE_NAME_CUT = 91,
  URL_CUT = 99,
  // A sample name up to this long gets " (S)".
  SAMPLE_MARK_MAX = 86,
  MSG_BUF_SIZE = 200,
  PICKED_PATH_SIZE = 1024,
  SAMPLE_GRID_SLOT = 9,
};

extern char g_msg_buf[MSG_BUF_SIZE];
extern char g_picked_path[PICKED_PATH_SIZE];

void puzzle_file_command(wxWindow* parent, int id, int from_explorer);
// text cut to at most max bytes, ending on a code-point boundary.
std::string utf8_cut(const std::string& text, size_t max);
// The text dialog's answer, replaceable by the tests: returns false on
// "Cancel", else fills *answer.
extern bool (*g_ask_entry_text)(wxWindow* parent, std::string* answer);
