/*
 * Formats the case list's lines and runs copy, delete and paste on its selected rows. Copy and
 * delete both pass their rows through pick_rows into the shared g_pfe_case_pick, so each
 * overwrites the other's picks. Copy also sets g_pfe_paste_count, and paste refuses while that is
 * 0. Delete and paste then correct g_cur_case, whose index shifts when records before it go or
 * arrive, and refill the list.
 */
#include "engine/files/explorer_cases.h"

#include <cstdio>

#include "engine/files/puzzle_clipboard.h"
#include "engine/files/puzzle_file.h"
#include "engine/host.h"

u16 g_pfe_case_pick[PFE_PICK_MAX];
i32 g_pfe_paste_count = 0;

std::string pfe_case_line(int index, const char* name, int cur_case, bool url, bool full) {
  char line[PFE_LINE_MAX + 1];
  std::snprintf(line, sizeof line, cur_case == -1 ? "%-3d*%s" : "%-3d %s", index + 1, name ? name : "");
  std::string s(line);
  // Appended after snprintf has cut the line, so a long name can't push the mark off.
  if (full && url) s += " &&";
  return s;
}

std::vector<std::string> pfe_case_lines(int count, bool file_selected, int cur_case, bool full) {
  std::vector<std::string> lines;
  if (!file_selected) {
    lines.push_back("<no puzzle file selected>");
    return lines;
  }
  int n = count < 0 ? 0 : count > MAX_PUZZLES ? MAX_PUZZLES : count;
  lines.reserve(n + 1);
  for (int i = 0; i < n; i++) lines.push_back(pfe_case_line(i, g_case_names[i], cur_case, g_case_url_flags[i] != 0, full));
  char last[40];
  std::snprintf(last, sizeof last, "<new case %d>", n + 1);
  lines.push_back(last);
  return lines;
}

// Rows that don't fit a u16 are skipped without using up a slot. The limit is logged only when a
// row remains after 500 picks: 500 valid rows pass silently, a 501st triggers it.
static int pick_rows(const std::vector<int>& rows, int limit_only_first, const char* limit_line) {
  int n = 0;
  for (int r : rows) {
    if (n == PFE_PICK_MAX) {
      log_text(limit_line, 4);
      break;
    }
    if (r < 0 || r > 0xffff) continue;
    g_pfe_case_pick[n++] = (u16)r;
    if (limit_only_first) break;
  }
  return n;
}

int pfe_copy_cases(const std::vector<int>& rows, bool one_pane) {
  if (rows.empty()) return 0;
  int n = pick_rows(rows, one_pane, "Limit 500 Items\n");
  if (n == 0) return 0;
  g_pfe_paste_count = n;
  int r = copy_puzzles(g_pfe_case_pick, n);
  // The clipboard file may hold an older copy: never paste that one.
  if (r == 0) g_pfe_paste_count = 0;
  return r;
}

int pfe_delete_rows(const std::vector<int>& rows) {
  if (rows.empty()) return -3;
  int n = pick_rows(rows, 0, "Limit: 500 Deletes 3\n");
  if (n == 0) return -3;
  // The loaded case counts only when it comes from this file.
  const bool ours = is_last_file() != 0 && g_cur_case >= 0;
  int r = delete_puzzles(g_pfe_case_pick, n, ours ? (int)g_cur_case : -1);
  if (r == -2) return r;
  if (ours) {
    // The result is the loaded case's new index, or -1 once it is deleted, which leaves the
    // selection number alone.
    g_cur_case = r;
    if (r != -1) csel_number = r;
    save_last(0);
  } else if (n > 0) {
    csel_number = g_pfe_case_pick[0];
  }
  fill_puzzle_list(4);
  return r;
}

int pfe_paste_rows(const std::vector<int>& rows, int after) {
  if (g_pfe_paste_count == 0) {
    log_text("Nothing to Paste\n", 4);
    return 0;
  }
  if (rows.size() != 1) {
    log_text("Select One Puzzle\n", 4);
    return 0;
  }
  if (rows[0] < 0) return 0;
  // With row 4 and after 1, pos is 5: pasting 3 cases moves a loaded case 5 to 8, while a loaded
  // case 4 stays.
  const int pos = rows[0] + after;
  const bool ours = is_last_file() != 0 && g_cur_case >= 0;
  int n = paste_puzzles(pos);
  if (n <= 0) return 0;
  csel_number = pos;
  // The loaded case keeps pointing at its own record.
  if (ours && g_cur_case >= pos) g_cur_case = g_cur_case + n;
  if (ours) save_last(0);
  fill_puzzle_list(5);
  return n;
}
