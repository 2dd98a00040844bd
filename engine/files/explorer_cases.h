// The explorer's case list and case operations, without a window: the lines
// of the list, and the copy, delete and paste of the selected cases through
// the case clipboard with the bookkeeping of the loaded case. The callers
// hand over the list's selected rows in increasing order.
#pragma once
#include <string>
#include <vector>

#include "engine/core/types.h"

enum : int {
  // Cases one copy or delete takes.
  PFE_PICK_MAX = 500,
  // Longest case line.
  PFE_LINE_MAX = 199,
};

extern u16 g_pfe_case_pick[PFE_PICK_MAX];
// Cases the last copy of this explorer put in the case clipboard; 0 = nothing
// to paste.
extern i32 g_pfe_paste_count;

// Line of case index (0-based): "%-3d*%s" while no case is loaded from the
// file (cur_case -1), else "%-3d %s"; " &&" added for a case with a URL in
// the full interface.
std::string pfe_case_line(int index, const char* name, int cur_case, bool url, bool full);
// The whole list from the current file's index (g_case_names,
// g_case_url_flags): count case lines (at most 2000) and "<new case %d>", or
// "<no puzzle file selected>" alone without a file.
std::vector<std::string> pfe_case_lines(int count, bool file_selected, int cur_case, bool full);

// Copies the selected rows into the case clipboard (one_pane: the first row
// only). Logs "Limit 500 Items\n" and keeps the first 500. Returns the
// engine's result; a refused copy leaves nothing to paste.
int pfe_copy_cases(const std::vector<int>& rows, bool one_pane);
// Deletes the selected rows from the current file. The loaded case follows
// when it comes from this file (detached when deleted). Returns the engine's
// result, or -3 when nothing was selected; -2 changed nothing.
int pfe_delete_rows(const std::vector<int>& rows);
// Inserts the case clipboard before (after 0) or after (1) the one selected
// row. Returns the number inserted; 0 with "Nothing to Paste\n" or
// "Select One Puzzle\n" or an engine failure.
int pfe_paste_rows(const std::vector<int>& rows, int after);
