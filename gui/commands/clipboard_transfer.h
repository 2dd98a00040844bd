// Clipboard transfer and image saving: texts between the engine's buffers
// and the system clipboard, the image-name dialog and movie frames, and the
// case-number dialog. GUI thread only.
#pragma once
#include <string>

#include "engine/core/types.h"
#include "gui/panel/board_input.h"

class wxWindow;

// Longest pasted text in UTF-8 bytes; a longer one is refused.
enum : int { PASTE_TEXT_MAX = 2998, IMAGE_NAME_MAX = 199 };
// Case numbers the "Load Case Number" dialog takes: 1 to CASE_NUMBER_LAST.
enum : int { CASE_NUMBER_LAST = 1000000, CASE_NUMBER_DIGITS = 7 };
// A save waits at most this long for the engine lock.
enum : int { IMAGE_LOCK_TRIES = 50, IMAGE_LOCK_WAIT_MS = 4 };

// Mode 1 the 81-digit puzzle, 2 the pencil-mark grid, 3 both. Returns 0.
int copy_puzzle_to_clipboard(int mode);
// Type 1 or 2 the short or long truth/link solution, 3 the set matrix, 5-7
// the logic diagram styles.
void copy_logic_to_clipboard(int type);
// Clipboard text into g_paste_buf after the user's OK: its length + 1, or 0
// when nothing was pasted.
int paste_from_clipboard();
// Saves a picture (a movie frame without dialog, else through the "Save
// Image" dialog); the image index moves on only when the picture was written.
void save_grid_image(wxWindow* window, int flags);
// The default image name: four characters of the selected puzzle's name
// (each outside [A-Za-z0-9_-], blank or missing as '_') and the image index.
std::string default_image_name();

