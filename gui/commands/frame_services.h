// Frame services that are not engine commands: help pages and the puzzle's
// URL through the desktop opener, image settings, About and "Exit", and the
// frame's handlers of those commands.
#pragma once
#include <string>

#include "engine/core/types.h"

class wxWindow;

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
// Opens url with the desktop opener; true when it started.
bool open_url_in_browser(const char* url);
void choose_image_directory(wxWindow* parent);
// Stores a chosen image directory unless its UTF-8 path does not fit.
bool store_image_dir(const std::string& utf8_path);
void show_not_implemented();

class VekFrame;
class wxCommandEvent;
void on_help(VekFrame& frame, wxCommandEvent& event);
void on_set_image_directory(VekFrame& frame, wxCommandEvent& event);
void on_set_image_index(VekFrame& frame, wxCommandEvent& event);
void on_about(VekFrame& frame, wxCommandEvent& event);
void on_exit(VekFrame& frame, wxCommandEvent& event);
