// Frame services that are not engine commands: maximise and size, help pages
// and the puzzle's URL through the desktop opener, image settings, About, and
// the exit and close sequence.
#pragma once
#include <string>

#include "engine/core/types.h"

class wxWindow;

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
// The desktop opener; a test may point it at a fake.
extern const char* g_opener_program;

// Opens page of hhelp/ at anchor (none when empty) with the desktop opener.
// 1 when the opener started, 0 otherwise; the GUI never waits for it. When
// it cannot be started or reports a failure, a message box names the file.
int open_help_page(const std::string& page, const std::string& anchor);
inline constexpr char HELP_FAILED_CAPTION[] = "Help Page Not Opened";
// The file URL of an absolute path, with every byte outside the unreserved
// set and '/' percent-encoded.
std::string file_url(const std::string& path);
// "Goto URL": the loaded puzzle's URL, when it is openable. 1 when started.
int open_puzzle_url_checked();
// Starts program with one argument, without a shell; reaps it off the GUI
// thread. True when it started.
bool spawn_opener(const char* program, const std::string& argument);
void choose_image_directory(wxWindow* parent);
// Stores a chosen image directory unless its UTF-8 path does not fit.
bool store_image_dir(const std::string& utf8_path);
// True when closing would lose work: changes since the last save, or a
// puzzle that is not from the file.
bool close_would_lose_changes();
void show_not_implemented();
