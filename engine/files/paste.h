// Pasted puzzles, pencil-mark grids, letter templates and one-digit layers,
// read from g_paste_buf on the engine thread, and the UR points of a set
// paste. Every refused paste puts the grid and the solution count back.
#pragma once
#include "engine/core/types.h"

enum : int {
  // A letter template is tried only on texts shorter than this.
  TEMPLATE_TEXT_MAX = 1599,
  // Points and digits a UR group may hold, and the characters read of it.
  UR_POINTS_MAX = 104,
  UR_POINT_DIGITS_MAX = 16,
  UR_GROUP_CHARS_MAX = 407,
};

// The pasted grid is a one-digit layer.
extern i32 g_layer_paste;
// Work copy of the grid into which the UR points of a set paste are marked.
extern u8 g_set_paste_image[729];

// Engine command "Paste Grid + Puzzle": up to two puzzles and one grid from
// the paste buffer. 1 when anything was loaded.
int paste_grid_puzzle();
// The paste buffer as an 81-cell puzzle; store records its givens as the
// original puzzle. 1 loaded, 0 refused.
int paste_puzzle(int store);
// The paste buffer as a letter template or a pencil-mark grid (or a layer
// while g_layer_paste is set). 1 loaded, 0 refused.
int paste_template(int store);
// The paste buffer as a one-digit layer grid. 1 loaded, 0 refused.
int paste_layer();
// Per cell the placed digit ('0'..'9' as the values 0..9), then a NUL.
void givens_string(char* out);
// The UR or AUR points of a braced group into g_set_paste_image as user
// marks. 1 when points were read.
int parse_ur_points(const char* text);
// Index of the first "AUR" in any case, or -1.
int find_aur(const char* text);
void to_upper_text(char* text);
void to_lower_text(char* text);
