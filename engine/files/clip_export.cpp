/*
 * Turns the shared solver state (grid, marks, stored paths and the last diagram) into plain text
 * for the clipboard buffer. The grid and layer texts are written straight into g_clip_buf, while
 * the solution, matrix and diagram texts are built in static buffers and then handed over through
 * add_cb. BoundedText records in its over flag that something did not fit, and the copy functions
 * test it before they let a text stand. The static buffers and g_clip_buf are shared by all calls,
 * so two overlapping calls would write over each other.
 */
#include "engine/files/clip_export.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/core/bounded_text.h"
#include "engine/core/grid.h"
#include "engine/core/log.h"
#include "engine/core/marks.h"
#include "engine/core/path_store.h"
#include "engine/core/set_names.h"
#include "engine/files/puzzle_file.h"
#include "engine/files/puzzle_settings.h"
#include "engine/host.h"
#include "engine/render/logic_diagram.h"
#include "engine/search/cand_bits.h"
#include "engine/search/unique_rects.h"
#include "engine/solver/orig_givens.h"
#include "engine/solver/result_text.h"

char g_clip_buf[CLIP_BUF_SIZE];

namespace {

// Length of the text add_cb has built so far, without its closing NUL. grid_text and copy_layer
// write g_clip_buf without updating it, so it holds good only for a run of add_cb calls that began
// with a null text.
int s_append_len;

// MARK_ELIM covers two bits, so marks are tested with & for non-zero and not with ==. MARK_REMOVED
// lets cell_lists still list a candidate that is neither live nor placed.
enum : u8 {
  MARK_ELIM = KILL_OUTSIDE | KILL_INSIDE,
  MARK_ASSIGN = KILL_ASSIGNED,
  MARK_REMOVED = 0x08,
};

using Out = BoundedText;

// Answers false for a set number outside 0..NHOUSES-1. house_cand is asked about houses only, so
// other sets do not appear in the text of cand_set_list.
bool set_holds(int s, int c) {
  if (s < 0 || s >= NHOUSES) return false;
  for (int p = 0; p < 9; p++)
    if (house_cand(s, p) == c) return true;
  return false;
}

// The shown path's truths, in index order.
int path_truths(int path, i16* out) {
  if (path < 0 || path >= g_path_count) return 0;
  const PathRecord& p = g_paths[path];
  // A path whose bits do not lie wholly inside g_path_setbits counts as having no truths; the test
  // must come before the pointer is formed. out needs room for NSETS entries.
  if (p.base_bits < 0 || p.base_bits + SETBITS_BYTES > (int)sizeof g_path_setbits) return 0;
  const u8* bits = g_path_setbits + p.base_bits;
  int n = 0;
  for (int s = 0; s < NSETS; s++)
    if (setbit_test(bits, s)) out[n++] = (i16)s;
  return n;
}

// Works as path_truths does, but on the cover bits. copy_set_solution falls back on it when the
// caller passes no links.
int path_covers(int path, i16* out) {
  if (path < 0 || path >= g_path_count) return 0;
  const PathRecord& p = g_paths[path];
  if (p.cover_bits < 0 || p.cover_bits + SETBITS_BYTES > (int)sizeof g_path_setbits) return 0;
  const u8* bits = g_path_setbits + p.cover_bits;
  int n = 0;
  for (int s = 0; s < NSETS; s++)
    if (setbit_test(bits, s)) out[n++] = (i16)s;
  return n;
}

// Candidates of the shown path's truths.
void truth_candidates(bool* flagged) {
  // Cleared first, so that an invalid g_cur_path, for which path_truths returns 0, leaves no
  // candidate flagged.
  std::memset(flagged, 0, NCANDS);
  i16 truths[NSETS];
  int n = path_truths(g_cur_path, truths);
  for (int i = 0; i < n; i++)
    if (truths[i] < NHOUSES)
      for (int p = 0; p < 9; p++) flagged[house_cand(truths[i], p)] = true;
}

// The plain, plus and minus lists of a cell's digits (flagged or not).
void cell_lists(int cell, const bool* flagged, bool want_flagged, char* out, int* counted) {
  char plain[10], plus[10], minus[10];
  int np = 0, nplus = 0, nminus = 0;
  for (int k = 0; k < 9; k++) {
    int c = cell * 9 + k;
    // grid_text calls this twice per cell, and each digit belongs to just one of the calls:
    // unflagged digits stand before the parentheses, flagged ones inside.
    if (flagged[c] != want_flagged) continue;
    int v = g_grid[c] & 3;
    u8 m = g_logic_marks[c];
    if (v != GRID_LIVE && v != GRID_PLACED && !(m & MARK_REMOVED)) continue;
    char d = (char)('1' + k);
    // Elimination is tested before assignment, so a candidate with both marks is listed behind
    // '-'. Plain 1 and 2, an assigned 7 and an eliminated 5 give "12+7-5".
    if (m & (MARK_ELIM | MARK_REMOVED)) minus[nminus++] = d;
    else if (m & MARK_ASSIGN) plus[nplus++] = d;
    else plain[np++] = d;
  }
  *counted = np + nplus + nminus;
  int n = 0;
  for (int i = 0; i < np; i++) out[n++] = plain[i];
  if (nplus) {
    out[n++] = '+';
    for (int i = 0; i < nplus; i++) out[n++] = plus[i];
  }
  if (nminus) {
    out[n++] = '-';
    for (int i = 0; i < nminus; i++) out[n++] = minus[i];
  }
  out[n] = 0;
}

// The two extra dashes stand for the blank on either side of a cell, and the inner '+' falls where
// grid_text puts the '|' of the next box.
void frame_line(Out& o, const int* width) {
  o.put("+");
  for (int c = 0; c < 9; c++) {
    for (int i = 0; i < width[c] + 2; i++) o.put("-");
    if (c == 2 || c == 5) o.put("+");
  }
  o.put("+\r\n");
}

}  // namespace

// A null text resets only the length; the old characters stay in g_clip_buf, which is why callers
// also clear its first byte. An empty text without newline returns 0 too, just as a refusal does.
int add_cb(const char* text, int newline) {
  if (!text) {
    s_append_len = 0;
    return 0;
  }
  int n = (int)std::strlen(text) + (newline ? 1 : 0);
  // One byte is kept for the NUL: behind 7990 characters a text of 9 fits and one of 10 is
  // refused. Nothing is written on refusal, so the earlier text stays whole.
  if (s_append_len + n > CLIP_BUF_SIZE - 1) {
    log_text("add_cb:over\n", LOG_ERROR);
    return 0;
  }
  std::memcpy(g_clip_buf + s_append_len, text, std::strlen(text));
  if (newline) g_clip_buf[s_append_len + n - 1] = '\n';
  s_append_len += n;
  g_clip_buf[s_append_len] = 0;
  return n;
}

// Builds all cell texts first, since a column's width depends on its longest cell, then lays out
// the grid and at last picks the parts by mode. The digits in parentheses come from the truths of
// g_cur_path.
void grid_text(char* out, int mode) {
  bool flagged[NCANDS];
  truth_candidates(flagged);
  char cells[81][40];
  char puzzle[84];
  for (int cell = 0; cell < 81; cell++) {
    // A list takes at most nine digits, two signs and the NUL, 12 bytes. Both lists share the same
    // nine digits, so a joined cell text has at most 9 + 4 + 2 = 15 characters.
    char main[16], tl[16];
    int n1, n2;
    cell_lists(cell, flagged, false, main, &n1);
    cell_lists(cell, flagged, true, tl, &n2);
    if (n2) std::snprintf(cells[cell], sizeof cells[cell], "%s(%s)", main, tl);
    else std::snprintf(cells[cell], sizeof cells[cell], "%s", main);
    if (!cells[cell][0]) std::strcpy(cells[cell], ".");
    // Only a placed digit enters the puzzle line; a cell without one stays '0'.
    char d = '0';
    for (int k = 0; k < 9; k++)
      if ((g_grid[cell * 9 + k] & 3) == GRID_PLACED) d = (char)('1' + k);
    puzzle[cell] = d;
  }
  // Three bytes with the NUL, which fill puzzle[84] exactly. As the line end is already part of
  // puzzle, the formats below leave a blank line behind it.
  std::memcpy(puzzle + 81, "\r\n", 3);
  int width[9];
  for (int c = 0; c < 9; c++) {
    width[c] = 1;
    for (int r = 0; r < 9; r++) {
      int w = (int)std::strlen(cells[r * 9 + c]);
      if (w > width[c]) width[c] = w;
    }
    // At the cap a line takes 9 * 19 characters for the cells, 3 bars and 3 closing characters,
    // 177 in all. The 13 lines then need 2301, so the grid fits its buffer.
    if (width[c] > GRID_CELL_MAX) width[c] = GRID_CELL_MAX;
  }
  static char grid[CLIP_BUF_SIZE];
  Out g(grid, sizeof grid);
  for (int r = 0; r < 9; r++) {
    if (r % 3 == 0) frame_line(g, width);
    for (int c = 0; c < 9; c++)
      g.fmt(c % 3 == 0 ? "| %-*s " : " %-*s ", width[c], cells[r * 9 + c]);
    g.put("|\r\n");
  }
  frame_line(g, width);
  Out o(out, CLIP_BUF_SIZE);
  switch (mode) {
    case 1: o.fmt("%s\r\n", puzzle); break;
    case 2: o.fmt("%s\r\n\r\n", grid); break;
    case 3: {
      char orig[82];
      int missing = compare_givens(orig);
      bool any = std::strspn(orig, "0") < 81;
      // The original givens are added only if there is at least one, compare_givens returned 0 and
      // they differ from the placed digits. The comparison stops at 81 because puzzle goes on with
      // its line end.
      if (any && missing == 0 && std::strncmp(orig, puzzle, 81) != 0)
        o.fmt("%s original\r\n%s\r\n%s\r\n\r\n", orig, puzzle, grid);
      else
        o.fmt("%s\r\n%s\r\n\r\n", puzzle, grid);
      break;
    }
    default: o.put(grid); break;
  }
  if (o.over) {
    log_text("grid_text: text too long\n", LOG_ERROR);
    out[0] = 0;
  }
}

void grid_text_into(char* out, int mode) { grid_text(out, mode); }

void copy_grid_text(int mode) { grid_text(g_clip_buf, mode); }

// Names the truths first and then the links, with '*' between them. The returned pointer stands on
// the closing NUL, so that copy_set_solution can print the rest of an item there.
char* cand_set_list(char* out, int out_size, const i16* links, int nlinks, const i16* truths,
                    int ntruths, int cand, int bracket) {
  Out o(out, out_size);
  o.put(bracket ? "[" : "(");
  bool any = false;
  for (int i = 0; i < ntruths; i++)
    if (set_holds(truths[i], cand)) {
      o.fmt("%s%s", any ? "*" : "", set_name_dh(truths[i]));
      any = true;
    }
  for (int i = 0; i < nlinks; i++)
    if (set_holds(links[i], cand)) {
      o.fmt("%s%s", any ? "*" : "", link_name_dh(links[i]));
      any = true;
    }
  o.put(bracket ? "] => " : ") => ");
  if (o.over) {
    out[0] = 0;
    return nullptr;
  }
  return out + o.len;
}

// path selects the truths and the candidate count, but the results come from g_logic_marks, so the
// marks must belong to the same path at the time of the call. With null links the path's own
// covers are used and nlinks is ignored.
void copy_set_solution(int path, const i16* links, int nlinks, int long_form) {
  if (path < 0 || path >= g_path_count) return;
  const PathRecord& rec = g_paths[path];
  i16 truths[NSETS], covers[NSETS];
  int ntruths = path_truths(path, truths);
  if (!links) {
    nlinks = path_covers(path, covers);
    links = covers;
  }
  int ncands = 0;
  for (u32 w : rec.cand_mask) ncands += __builtin_popcount(w);
  static char text[CLIP_BUF_SIZE];
  static char second[CLIP_BUF_SIZE];
  Out o(text, sizeof text);
  o.fmt(nlinks >= ntruths ? "E    [%d,%d] %d Candidates, \n     %d Truths = "
                          : "E    [%d,%d] %d Candidates \n     %d Truths = ",
        g_placed_count, g_bit_count, ncands, ntruths);
  const char* name = nullptr;
  int sel = csel_number;
  if (sel >= 0 && sel < g_puzzle_count && sel < MAX_PUZZLES) name = g_case_names[sel];
  // The first four characters, 'E' included, are overwritten with the puzzle's name, filled up
  // with dots: the name "ab" gives "ab.. [". Dropping name at its NUL keeps the loop from reading
  // beyond the string.
  for (int i = 0; i < 4; i++) {
    char c = name ? name[i] : 0;
    if (!c) name = nullptr;
    text[i] = c ? c : '.';
  }
  char group[2400];
  if (write_set_group(truths, ntruths, group, sizeof group, 0) >= 0) o.put(group);
  o.fmt("\n     %d Links = ", nlinks);
  if (write_set_group(links, nlinks, group, sizeof group, GROUP_LOWER) >= 0) o.put(group);
  if (g_ur_count > 1) {
    o.fmt("\n     %d AURs = ", g_ur_count);
    for (int i = 0; i < g_ur_count && i < MAX_URS; i++) {
      const UrRecord& u = g_ur_records[i];
      o.fmt("(%d%d)R%d%dC%d%d%c ", u.digits[0] + 1, u.digits[1] + 1, u.rows[0] + 1, u.rows[1] + 1,
            u.cols[0] + 1, u.cols[1] + 1, i + 1 < g_ur_count ? ',' : ' ');
      if (i % 6 == 5) o.put("\n    ");
    }
  } else if (g_ur_count == 1) {
    // The low byte selects the heading; kinds other than 2 and 3 get none.
    int kind = g_ur_result & 0xff;
    if (kind == 3) o.fmt("\n     %d Permiable XUG => ", g_ur_count);
    else if (kind == 2) o.fmt("\n     %d H/N MUG => ", g_ur_count);
  }
  if (g_ur_count > 0) {
    o.put("\n     AUR points {aur ");
    int k = 0;
    for (int c = 0; c < NCANDS; c++)
      if ((g_grid[c] & (GRID_USER | GRID_LIVE)) == (GRID_USER | GRID_LIVE)) {
        o.fmt("%dr%dc%d ", cand_digit(c) + 1, cand_row(c) + 1, cand_col(c) + 1);
        if (++k % 10 == 0) o.put("\n    ");
      }
    o.put("}");
  }
  // Counts live candidates only, and one marked both ways counts as an elimination. The long form
  // below applies the same tests in the same order; keep the two in step.
  int elims = 0, assigns = 0;
  for (int c = 0; c < NCANDS; c++) {
    if (!cand_live(c)) continue;
    if (g_logic_marks[c] & MARK_ELIM) elims++;
    else if (g_logic_marks[c] & MARK_ASSIGN) assigns++;
  }
  if (elims) {
    o.fmt("\n     %d Elimination%s", elims, elims == 1 ? "" : "s");
    if (assigns) o.fmt(", %d Assignment%s", assigns, assigns == 1 ? "" : "s");
  } else {
    o.fmt("\n     %d Assignment%s", assigns, assigns == 1 ? "" : "s");
  }
  // In the long form one pass over the candidates fills two texts: assignments go behind the arrow
  // in text, eliminations gather in second and are appended last, so the kinds do not mix.
  Out o2(second, sizeof second);
  if (elims || assigns) {
    o.put(" --> ");
    if (!long_form) {
      static char compact[COMPACT_TEXT_MAX];
      if (compact_result_text(g_logic_marks, compact, 7) >= 0) o.put(compact);
    } else {
      int na = 0, ne = 0;
      char item[400];
      for (int c = 0; c < NCANDS; c++) {
        if (!cand_live(c)) continue;
        int r = cand_row(c) + 1, col = cand_col(c) + 1, d = cand_digit(c) + 1;
        if (g_logic_marks[c] & MARK_ELIM) {
          char* end = cand_set_list(item, sizeof item, links, nlinks, truths, ntruths, c, 0);
          if (!end) continue;
          // Prints behind the set list already in item, within the space that is left. Row 2,
          // column 4, digit 7 reads r2c4<>7; with ne at 5, 11 and so on the line breaks after the
          // item's arrow.
          std::snprintf(end, (size_t)(sizeof item - (end - item)),
                        ne % 6 == 5 ? "\n     r%dc%d<>%d,    " : "r%dc%d<>%d, ", r, col, d);
          ne++;
          if (o2.len + (int)std::strlen(item) < o2.size - 1) o2.put(item);
        } else if (g_logic_marks[c] & MARK_ASSIGN) {
          char* end = cand_set_list(item, sizeof item, links, nlinks, truths, ntruths, c, 1);
          if (!end) continue;
          std::snprintf(end, (size_t)(sizeof item - (end - item)),
                        na % 6 == 5 ? "\n     r%dc%d=%d,   " : "r%dc%d=%d, ", r, col, d);
          na++;
          if (o.len + (int)std::strlen(item) < o.size - 1) o.put(item);
        }
      }
    }
  }
  // Returns before g_clip_buf is touched, so the previous clipboard text stays in place.
  if (o.over) {
    log_text("copy_set_solution: text too long\n", LOG_ERROR);
    return;
  }
  // A trailing comma goes.
  for (int i = o.len - 1; i >= 0 && (text[i] == ' ' || text[i] == ','); i--)
    if (text[i] == ',') {
      // Blanked in place, so the length stays as it was.
      text[i] = ' ';
      break;
    }
  add_cb(nullptr, 0);
  g_clip_buf[0] = 0;
  if (!add_cb(text, 0)) {
    g_clip_buf[0] = 0;
    return;
  }
  if (long_form && o2.len) add_cb(second, 1);
}

void copy_layer() {
  u32 f = g_digit_filter;
  u32 digits = (f >> 6) & 0x1FF;
  int digit = -1;
  // Bits 6 to 14 of the filter stand for digits 1 to 9. A single digit is taken as it is; of
  // several the lowest is taken, provided the bit of value 4 is clear. So 0x140, digits 1 and 3,
  // yields digit 1, while 0x144 yields none and the clipboard is left alone.
  if (__builtin_popcount(digits) == 1 || (digits && !(f & 4))) digit = __builtin_ctz(digits);
  if (digit < 0) return;
  bool flagged[NCANDS];
  truth_candidates(flagged);
  static char grid[CLIP_BUF_SIZE];
  Out o(grid, sizeof grid);
  const char* frame = " --------------.--------------.-------------- \r\n";
  for (int r = 0; r < 9; r++) {
    if (r % 3 == 0) o.put(frame);
    o.put("| ");
    for (int c = 0; c < 9; c++) {
      int cand = cand_at(r, c, digit);
      u8 m = g_logic_marks[cand];
      // Four characters per cell: mark, digit, '*' for a truth candidate, and a blank. A line is
      // thus 2 + 36 + 6 + 2 = 46 characters before its line end, the same as frame, so the two
      // must change together.
      char cell[5] = "    ";
      // There is one place for a mark, so the first match wins: 0x02, then 0x04, then 0x01.
      cell[0] = (m & 0x02) ? '=' : (m & 0x04) ? '+' : (m & 0x01) ? '-' : ' ';
      int v = g_grid[cand] & 3;
      cell[1] = v ? (char)('1' + digit) : (g_grid[cand] & GRID_CHECK_A) ? '?' : '.';
      if (flagged[cand]) cell[2] = '*';
      o.put(cell);
      if (c == 2 || c == 5) o.put(" + ");
    }
    o.put(" |\r\n");
  }
  o.put(frame);
  Out b(g_clip_buf, CLIP_BUF_SIZE);
  b.fmt("%s\n", grid);
  if (o.over || b.over) {
    log_text("copy_layer: text too long\n", LOG_ERROR);
    g_clip_buf[0] = 0;
    return;
  }
  log_text("Copy layer\n", LOG_PLAIN);
}

namespace {

// The name of a diagram column: its link, or the candidate of a candidate
// column.
const char* column_name(int col) {
  // The flag bit tells a candidate column, with the candidate number in the bits below it; without
  // the flag the entry is a link's set number.
  int s = g_diag_cols[col];
  if (s & DIAG_CAND_COL) return cand_name_checked(s & (DIAG_CAND_COL - 1), 4);
  return link_name_dh(s);
}

int diagram_rows() { return g_diag_row_count < 0 ? 0 : g_diag_row_count > DIAG_MAX ? DIAG_MAX : g_diag_row_count; }
int diagram_cols() { return g_diag_col_count < 0 ? 0 : g_diag_col_count > DIAG_MAX ? DIAG_MAX : g_diag_col_count; }

// A diagram mark past '~' has no character of its own in the clipboard's
// text (it would not be UTF-8): it is written as a mark that is no letter.
static char text_mark(int mark) { return mark > '~' ? '&' : (char)mark; }

// Mark of a cell slot: '#' when empty, else the candidate's diagram mark.
char slot_mark(const DiagramCell& cell, int k) {
  // A slot holds the candidate number plus one, so that 0 can mean empty: value 1 is candidate 0.
  // g_diag_letters is indexed by the raised number, whereas cand_code is given v - 1.
  int v = cell.slot[k];
  if (v <= 0 || v > NCANDS) return '#';
  return text_mark(g_diag_letters[v]);
}

// Puts the finished text into the clipboard buffer, or refuses it whole.
void text_to_clipboard(const Out& o, const char* what) {
  add_cb(nullptr, 0);
  g_clip_buf[0] = 0;
  if (o.over || !add_cb(o.buf, 0)) {
    char line[80];
    std::snprintf(line, sizeof line, "%s: text too long\n", what);
    log_text(line, LOG_ERROR);
    g_clip_buf[0] = 0;
  }
}

enum : int { CANVAS_ROWS = 200, CANVAS_COLS = 400 };
char s_canvas[CANVAS_ROWS][CANVAS_COLS + 1];

}  // namespace

void copy_set_matrix() {
  static char text[CLIP_BUF_SIZE];
  Out o(text, sizeof text);
  int rows = diagram_rows(), cols = diagram_cols();
  o.put("\n    ");
  for (int j = 0; j < cols; j++) o.fmt("%s ", column_name(j));
  o.put("\n");
  for (int i = 0; i < rows; i++) {
    o.fmt("%s ", set_name_dh(g_diag_rows[i]));
    for (int j = 0; j < cols; j++) {
      const DiagramCell& cell = g_diag_cells[i][j];
      // The slots are printed third, first, second, which puts the first in the middle: marks A
      // and B with an empty third slot give "#AB".
      char a = slot_mark(cell, 0), b = slot_mark(cell, 1), c = slot_mark(cell, 2);
      if (a == ' ') a = '.';
      o.fmt("%c%c%c ", c, a, b);
    }
    o.put("\n");
  }
  o.put("\n");
  text_to_clipboard(o, "copy_set_matrix");
}

// Draws on s_canvas in passes whose order matters: each row's codes with their '=' line, then the
// '|' lines down the columns, then the output with row labels. A style outside 0..2 leaves the
// clipboard as it was.
void copy_logic_diagram(int style) {
  if (style < 0 || style > 2) return;
  const int width = style == 0 ? 7 : style == 1 ? 5 : 3;
  // Where a code keeps its row digit (styles 0, 1) or its mark (style 2).
  const int probe = style == 0 ? 2 : style == 1 ? 1 : 0;
  const int code_len = width - 1;
  int rows = diagram_rows(), cols = diagram_cols();
  // Columns beyond the canvas are dropped: style 0 has room for 400 / 7 = 57, style 1 for 80 and
  // style 2 for 133.
  if (cols * width > CANVAS_COLS) cols = CANVAS_COLS / width;
  static char text[CLIP_BUF_SIZE];
  Out o(text, sizeof text);
  o.put("\n    ");
  for (int j = 0; j < cols; j++) {
    if (style == 0) o.fmt(" (%s) ", column_name(j));
    else if (style == 1) o.fmt(" %s ", column_name(j));
    else if (j % 2 == 0) o.fmt("%s   ", column_name(j));
  }
  // The columns of style 2 are narrow, so the names are staggered: even columns in the first
  // heading line, odd ones in the second.
  if (style == 2) {
    o.put("\n    ");
    for (int j = 1; j < cols; j += 2) o.fmt("   %s", column_name(j));
  }
  o.put("\n");

  // The canvas still holds the last call's drawing. The '.' filler is what the '=' line may
  // overwrite, and it is printed as a blank.
  for (auto& line : s_canvas) {
    std::memset(line, '.', CANVAS_COLS);
    line[CANVAS_COLS] = 0;
  }
  int band_row[DIAG_MAX];
  bool listed[NCANDS] = {};
  int top = 0, bands = 0;
  // The loop also ends when the canvas is full, so bands, not rows, tells how many entries of
  // band_row are set.
  for (int i = 0; i < rows && top < CANVAS_ROWS; i++, bands++) {
    band_row[i] = top;
    int height = 0;
    // The SET_V2 row does not use its diagram cells; its codes come from the marks of each link's
    // nine candidates.
    bool elims = g_diag_rows[i] == SET_V2;
    for (int j = 0; j < cols; j++) {
      char* at;
      if (elims) {
        // Under each link its marked candidates, one below the other.
        int s = g_diag_cols[j];
        if (s & DIAG_CAND_COL) continue;
        int h = 0;
        for (int p = 0; p < 9 && s < NHOUSES; p++) {
          int c = house_cand(s, p);
          u8 m = g_logic_marks[c];
          if (!(m & (MARK_ELIM | MARK_ASSIGN | MARK_REMOVED)) || top + h >= CANVAS_ROWS) continue;
          char mark = (m & MARK_ASSIGN) ? '+' : listed[c] ? '.' : ' ';
          listed[c] = true;
          at = s_canvas[top + h] + j * width;
          cand_code(at, c, mark, style);
          h++;
        }
        if (h > height) height = h;
        continue;
      }
      const DiagramCell& cell = g_diag_cells[i][j];
      for (int k = 0; k < DIAG_SLOTS && top + k < CANVAS_ROWS; k++) {
        int v = cell.slot[k];
        if (v <= 0 || v > NCANDS || g_diag_letters[v] == ' ') continue;
        at = s_canvas[top + k] + j * width;
        cand_code(at, v - 1, text_mark(g_diag_letters[v]), style);
        listed[v - 1] = true;
        // Height reaches to the last used slot, so filled slots 0 and 2 give three lines with a
        // gap between.
        if (k + 1 > height) height = k + 1;
      }
    }
    if (!elims && height > 0) {
      // The row's candidates joined along its first line, from the end of
      // the first code to the start of the last.
      char* line = s_canvas[top];
      // Only first slots are joined. In style 1, codes in columns 1 and 3 give from 9 and to 15,
      // so places 9 to 14 are filled where no code stands. A lone code has from beyond to and gets
      // no line.
      int from = -1, to = -1;
      for (int j = 0; j < cols; j++) {
        int v = g_diag_cells[i][j].slot[0];
        if (v <= 0 || v > NCANDS || g_diag_letters[v] == ' ') continue;
        if (from < 0) from = j * width + code_len;
        to = j * width;
      }
      for (int x = from; x >= 0 && x < to; x++)
        if (line[x] == '*' || line[x] == '.') line[x] = '=';
    }
    top += (height > 0 ? height : 1) + 1;
  }
  int used = top > CANVAS_ROWS ? CANVAS_ROWS : top;
  // Each link column joined from its first to its last code.
  for (int j = 0; j < cols; j++) {
    // A code is recognised by its one character at the probe place. The joining signs '=' and '|'
    // are neither letters nor digits, so they are not mistaken for codes.
    int x = j * width + probe;
    auto holds = [&](int r) {
      char ch = s_canvas[r][x];
      if (style == 2) return std::isalpha((unsigned char)ch) || ch == '&';
      return ch >= '1' && ch <= '9';
    };
    int first = -1, last = -1;
    for (int r = 0; r < used; r++)
      if (holds(r)) {
        if (first < 0) first = r;
        last = r;
      }
    if (first < 0) continue;
    if (first == last) {
      if (first > 0) s_canvas[first - 1][x] = '.';
      if (first + 1 < used) s_canvas[first + 1][x] = '|';
      continue;
    }
    // Runs after the rows are joined, so '|' replaces '=' where the lines cross, while codes on
    // the way are kept.
    for (int r = first + 1; r < last; r++)
      if (!holds(r)) s_canvas[r][x] = '|';
  }
  int row_of_band = 0;
  for (int r = 0; r < used; r++) {
    while (row_of_band + 1 < bands && band_row[row_of_band + 1] <= r) row_of_band++;
    char line[CANVAS_COLS + 1];
    int n = cols * width;
    for (int x = 0; x < n; x++) {
      char ch = s_canvas[r][x];
      // On the canvas '*' counts as filler, so a mark past '~' travels as '&' and becomes '*' only
      // here. Each character is translated once, so that '*' is not blanked again.
      line[x] = ch == '*' || ch == '.' ? ' ' : ch == '0' ? '+' : ch == '&' ? '*' : ch;
    }
    line[n] = 0;
    // Only the first line of a row carries its label; the others get five blanks, the width of
    // "Elim ".
    if (bands > 0 && band_row[row_of_band] == r) {
      if (g_diag_rows[row_of_band] == SET_V2) o.put("Elim ");
      else o.fmt("%s: ", set_name_dh(g_diag_rows[row_of_band]));
    } else {
      o.put("     ");
    }
    o.fmt("%s\n", line);
  }
  text_to_clipboard(o, "copy_logic_diagram");
}
