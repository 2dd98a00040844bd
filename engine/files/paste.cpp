#include "engine/files/paste.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "engine/core/bit_count.h"
#include "engine/core/grid.h"
#include "engine/core/log.h"
#include "engine/core/marks.h"
#include "engine/core/path_store.h"
#include "engine/core/undo_ring.h"
#include "engine/files/puzzle_settings.h"
#include "engine/host.h"
#include "engine/render/status_panel.h"
#include "engine/solver/orig_givens.h"
#include "engine/solver/puzzle_checks.h"

i32 g_layer_paste;
u8 g_set_paste_image[729];

namespace {

enum : int {
  BLOCK_SIZE = PASTE_BUF_SIZE,
  MAX_BLOCKS = 3,
  TEMPLATE_SIZE = 1600,
  // The grid slots a paste saves into before it touches the grid.
  SLOT_PASTE = 8,
  SLOT_GRID = 7,
  // The digits 1..9 as bits 0..8 of the filter word's digit field.
  FILTER_DIGITS = 0x7FC0,
};

const char* const kFillers = " =|*-+-#!\n\r\t";
const char* const kGridChars = "123456789.";
const char* const kGridSeparators = "| \n\r\t";

char s_block[BLOCK_SIZE];
char s_puzzles[2][BLOCK_SIZE];
char s_grid_text[BLOCK_SIZE];
int s_masks[2];
char s_template[TEMPLATE_SIZE];
char s_work[BLOCK_SIZE];

bool is_digit19(char c) { return c >= '1' && c <= '9'; }
bool in_class(char c, const char* cls) { return c && std::strchr(cls, c) != nullptr; }

void clear_filter() {
  g_digit_filter.fetch_and(~(u32)FILTER_DIGITS);
  g_filter_digit = 0;
}

// A refused paste: the grid from its slot and the solution count back.
int refuse(int slot, int solutions) {
  grid_slot_load(slot);
  refresh_cell_digits();
  g_solution_count = solutions;
  return 0;
}

// The single edit path in truth-entry mode.
void fresh_paths() {
  g_view_opts.fetch_and(~(u32)VIEW_HIDE_ASSIGNED);
  g_check_result = 0;
  reset_paths();
  new_path(1);
  g_logic_opts.fetch_and(~(u32)(LOGIC_CAND_ENTRY | LOGIC_COVER_GROUPS | LOGIC_AUTO));
  g_logic_opts.fetch_or(LOGIC_TRUTH_ENTRY);
}

// Keeps only the characters of keep (NUL ends the text) in place.
void keep_only(char* text, const char* keep) {
  char* out = text;
  for (char* p = text; *p; p++)
    if (in_class(*p, keep)) *out++ = *p;
  *out = 0;
}

// A frame line holds no cell: no digit, no '|', and more '-' than '.' (the
// layer copy draws its frames as " ----.----.---- ").
bool frame_line(const char* line, const char* stop) {
  int dashes = 0, dots = 0;
  for (const char* q = line; q < stop; q++) {
    if ((*q >= '0' && *q <= '9') || *q == '|') return false;
    dashes += *q == '-';
    dots += *q == '.';
  }
  return dashes > dots;
}

// Per character of text: 1 on a frame line.
void mark_frame_lines(const char* text, u8* frame) {
  for (const char* line = text; *line;) {
    const char* end = std::strchr(line, '\n');
    const char* stop = end ? end : line + std::strlen(line);
    std::memset(frame + (line - text), frame_line(line, stop) ? 1 : 0, (size_t)(stop - line) + (end ? 1 : 0));
    if (!end) break;
    line = end + 1;
  }
}

// The 81 cells of a grid text already cut down to digits, dots and
// separators: each cell's run of digits and dots goes to put (cell, run,
// end of run). In a layer a dot alone is an empty cell and a dot closes a
// digit run; elsewhere a run is every digit and dot up to a separator.
// False when the text ends before the 81st cell.
// With single, every digit and dot is a cell of its own.
template <class Put>
bool read_cells(const char* p, bool layer, Put put, bool single = false) {
  for (int cell = 0; cell < 81; cell++) {
    while (*p && !in_class(*p, kGridChars)) p++;
    if (!*p) return false;
    const char* run = p;
    if (layer && *p == '.') {
      p++;
      continue;
    }
    if (single) {
      put(cell, run, ++p);
    } else if (layer) {
      while (is_digit19(*p)) p++;
      put(cell, run, p);
      if (*p == '.') p++;
    } else {
      while (in_class(*p, kGridChars)) p++;
      put(cell, run, p);
    }
  }
  return true;
}

// The grid cleared, then read from a grid text cut down to its digits, dots
// and separators.
template <class Put>
bool read_grid(char* text, bool layer, Put put, bool single = false) {
  std::memset(g_grid, 0, sizeof g_grid);
  keep_only(text, "123456789.| \n\r\t");
  return read_cells(text, layer, put, single);
}

// A layer or a template: every digit of a cell's run is a live candidate, the
// paths start afresh and no solution is counted. Logs improper and refuses
// when a cell is missing, else logs loaded.
int load_candidates(char* text, bool layer, const char* improper, const char* loaded, int solutions,
                    bool single = false) {
  bool whole = read_grid(
      text, layer,
      [](int cell, const char* run, const char* end) {
        for (const char* q = run; q < end; q++)
          if (*q != '.') g_grid[cell * 9 + (*q - '1')] = GRID_LIVE;
      },
      single);
  if (!whole) {
    log_text(improper, LOG_ERROR);
    return refuse(SLOT_PASTE, solutions);
  }
  refresh_cell_digits();
  fresh_paths();
  clear_all_logic(0);
  clear_check_marks();
  g_solution_count = 0;
  undo_push(1, 1);
  reset_path_display();
  clear_check_marks();
  log_text(loaded, LOG_INFO);
  return 1;
}

int paste_puzzle_text(const char* text, int store) {
  int solutions = g_solution_count;
  grid_slot_save(SLOT_PASTE);
  clear_filter();
  std::memset(g_grid, 0, sizeof g_grid);
  int cells = 0;
  if (std::strlen(text) > 80) {
    for (const char* p = text; *p && cells <= 81; p++) {
      if (is_digit19(*p)) {
        if (cells < 81) g_grid[cells * 9 + (*p - '1')] = GRID_PLACED;
        cells++;
      } else if (!in_class(*p, kFillers)) {
        if (cells < 81) std::memset(g_grid + cells * 9, GRID_LIVE, 9);
        cells++;
      }
    }
  }
  if (cells != 81) {
    log_text("Bad Puzzle\n", LOG_ERROR);
    return refuse(SLOT_PASTE, solutions);
  }
  refresh_cell_digits();
  basic_check(0);
  accept_grid(3);
  if (g_solution_count == 0) {
    log_text("No solution.\n", LOG_ERROR);
    return refuse(SLOT_PASTE, solutions);
  }
  if (g_solution_count == 1 && store) encode_givens();
  fresh_paths();
  clear_all_logic(0);
  undo_push(1, 1);
  reset_path_display();
  return 1;
}

u8 s_frame[BLOCK_SIZE];

// Layer text: a cell is '.' (no candidates) or a run of digits, each a
// candidate, with a '.' right after the run belonging to it. Frame lines hold
// no cells, a '?' (a removed candidate in the layer copy) is an empty cell,
// and a text of exactly 81 digits and dots has one of them per cell.
int paste_layer_text(char* text) {
  grid_slot_save(SLOT_PASTE);
  clear_filter();
  int solutions = g_solution_count;
  if (std::strlen(text) <= 80) {
    log_text("No grid\n", LOG_ERROR);
    log_text("Improper Layer\n", LOG_ERROR);
    return refuse(SLOT_PASTE, solutions);
  }
  mark_frame_lines(text, s_frame);
  int cells = 0;
  for (int i = 0; text[i]; i++) {
    if (s_frame[i] && text[i] != '\n') text[i] = ' ';
    if (text[i] == '?') text[i] = '.';
    cells += is_digit19(text[i]) || text[i] == '.';
  }
  return load_candidates(text, true, "Improper Layer\n", "Layer Loaded\n", solutions, cells == 81);
}

// Letters A..Z become the digits of their first use; 81 letters and dots
// make a template. Returns 1 when s_template holds one.
bool read_template(const char* text) {
  char letters[26] = {};
  int next = 0, cells = 0;
  size_t n = std::strlen(text);
  std::memcpy(s_template, text, n + 1);
  for (char* p = s_template; *p; p++) {
    char c = *p;
    if (c >= '0' && c <= '9') return false;
    if (std::isalpha((unsigned char)c)) {
      int k = std::toupper((unsigned char)c) - 'A';
      if (!letters[k]) {
        if (next == 9) return false;
        letters[k] = (char)('1' + next++);
      }
      *p = letters[k];
      cells++;
    } else if (c == '.' || c == '/' || c == '\\') {
      *p = '.';
      cells++;
    }
  }
  return cells >= 81;
}

int load_template(int store) {
  (void)store;
  log_text("Temlate Read\n", LOG_PLAIN);
  int solutions = g_solution_count;
  grid_slot_save(SLOT_PASTE);
  if (std::strlen(s_template) <= 80) {
    log_text("No Grid Found\n", LOG_ERROR);
    return refuse(SLOT_PASTE, solutions);
  }
  return load_candidates(s_template, false, "Improper Grid\n", "Template Loaded\n", solutions);
}

int paste_template_text(const char* text, int store) {
  clear_filter();
  if (std::strlen(text) < TEMPLATE_TEXT_MAX && read_template(text)) return load_template(store);
  int solutions = g_solution_count;
  grid_slot_save(SLOT_PASTE);
  size_t n = std::strlen(text);
  if (n <= 80) {
    log_text("No Grid Found\n", LOG_ERROR);
    return refuse(SLOT_PASTE, solutions);
  }
  std::memcpy(s_work, text, n + 1);
  // Frame lines above the grid may be drawn with '.' and ':'.
  for (char* line = s_work; *line;) {
    char* end = std::strchr(line, '\n');
    char* stop = end ? end : line + std::strlen(line);
    bool digit = false;
    for (char* q = line; q < stop; q++) digit = digit || is_digit19(*q);
    if (digit) break;
    for (char* q = line; q < stop; q++)
      if (*q == '.' || *q == ':') *q = ' ';
    if (!end) break;
    line = end + 1;
  }
  if (g_layer_paste) return paste_layer_text(s_work);
  bool whole = read_grid(s_work, false, [](int cell, const char* run, const char* end) {
    // A lone digit is placed; a cell of several digits lists candidates.
    u8 value = end - run == 1 && (!*end || in_class(*end, kGridSeparators)) ? GRID_PLACED : GRID_LIVE;
    for (const char* q = run; q < end; q++)
      if (*q != '.') g_grid[cell * 9 + (*q - '1')] = value;
  });
  if (!whole) {
    log_text("Improper Grid\n", LOG_ERROR);
    return refuse(SLOT_PASTE, solutions);
  }
  refresh_cell_digits();
  grid_slot_save(SLOT_GRID);
  accept_grid(2);
  if (g_solution_count == 1 && store) encode_givens();
  grid_slot_load(SLOT_GRID);
  refresh_cell_digits();
  clear_all_logic(0);
  undo_push(1, 1);
  reset_path_display();
  return 1;
}

// Counts of one block: cells as digits 1..9 with their mask, '0' and '.'.
struct CellCount {
  int digits = 0, zeros = 0, dots = 0, mask = 0;
  int end = 0;     // index after the last counted cell
  bool more = false;  // a cell follows the 81st
};

// The cells of block from i up to the 81st, past frame lines (none when
// frame is null); with unknown a '?' counts as a dot.
CellCount count_cells(const char* block, int i, const u8* frame, bool unknown) {
  CellCount k;
  for (; block[i] && k.digits + k.zeros + k.dots < 81; i++) {
    char c = block[i];
    if (frame && frame[i]) continue;
    if (is_digit19(c)) {
      k.digits++;
      k.mask |= 1 << (c - '1');
    } else if (c == '0') {
      k.zeros++;
    } else if (c == '.' || (unknown && c == '?')) {
      k.dots++;
    } else {
      continue;
    }
    k.end = i + 1;
  }
  for (int j = k.end; block[j] && !k.more; j++) {
    char c = block[j];
    k.more = !(frame && frame[j]) && (is_digit19(c) || c == '.' || c == '0' || (unknown && c == '?'));
  }
  return k;
}

bool puzzle_like(int digits, int empties, int mask) {
  return digits + empties == 81 && popcount9((u32)mask) > 6 && digits > 16;
}

// The block end: a "\n\n" pair, a "\r\n\r\n" run or the end of the text.
int block_end(const char* text, int from) {
  for (int i = from; text[i]; i++) {
    if (text[i] == '\n' && text[i + 1] == '\n') return i;
    if (text[i] == '\r' && text[i + 1] == '\n' && text[i + 2] == '\r' && text[i + 3] == '\n')
      return i;
  }
  return from + (int)std::strlen(text + from);
}

// Stores the puzzle text that starts at the first cell character.
void store_puzzle(int* count, const char* text, int mask) {
  if (*count >= 2) return;
  while (*text && !is_digit19(*text) && *text != '0' && *text != '.') text++;
  std::snprintf(s_puzzles[*count], BLOCK_SIZE, "%s", text);
  s_masks[*count] = mask;
  (*count)++;
}

bool cell_char(char c) { return is_digit19(c) || c == '0' || c == '.'; }

// A puzzle written over lines has one cell character per cell: a line with
// several runs of cell characters, one of them longer than one, is a row of
// a pencil-mark grid. After the 81st cell its line holds no further cell.
bool puzzle_layout(const char* text, int from, int to) {
  int runs = 0, longest = 0, run = 0;
  for (int i = from;; i++) {
    char c = i < to ? text[i] : '\n';
    if (cell_char(c)) {
      run++;
      continue;
    }
    if (run) {
      runs++;
      if (run > longest) longest = run;
      run = 0;
    }
    if (c == '\n') {
      if (runs > 1 && longest > 1) return false;
      runs = longest = 0;
      if (i >= to) break;
    }
  }
  for (int i = to; text[i] && text[i] != '\n'; i++)
    if (cell_char(text[i])) return false;
  return true;
}

// The end of the line of the 81st cell, when a puzzle's layout runs on past
// that cell within its line (an 82nd cell); 0 otherwise.
int puzzle_overrun(const char* text, int from, int to) {
  int line_end = to;
  while (text[line_end] && text[line_end] != '\n') line_end++;
  if (line_end == to || !puzzle_layout(text, from, line_end)) return 0;
  return line_end;
}

}  // namespace

int paste_puzzle(int store) { return paste_puzzle_text(g_paste_buf, store); }

int paste_template(int store) {
  std::snprintf(s_grid_text, BLOCK_SIZE, "%s", g_paste_buf);
  return paste_template_text(s_grid_text, store);
}

int paste_layer() {
  std::snprintf(s_work, BLOCK_SIZE, "%s", g_paste_buf);
  return paste_layer_text(s_work);
}

void givens_string(char* out) {
  for (int cell = 0; cell < 81; cell++) {
    int d = 0;
    for (int k = 0; k < 9 && !d; k++)
      if (g_grid[cell * 9 + k] == GRID_PLACED) d = k + 1;
    out[cell] = (char)d;
  }
  out[81] = 0;
}

int paste_grid_puzzle() {
  g_layer_paste = 0;
  g_paste_buf[PASTE_BUF_SIZE - 1] = 0;
  int total = (int)std::strlen(g_paste_buf);
  int npuzzles = 0;
  bool have_grid = false;
  s_grid_text[0] = 0;
  int pos = 0;
  for (int b = 0; b < MAX_BLOCKS; b++) {
    if (total - pos < 81) break;
    std::snprintf(s_block, BLOCK_SIZE, "%s", g_paste_buf + pos);
    int s = 0;
    while (s_block[s] == '\r' || s_block[s] == '\n') s++;
    int end = block_end(s_block, s);
    mark_frame_lines(s_block, s_frame);
    // A puzzle is counted as its loader reads it, frame lines and all: a
    // frame drawn with '.' holds cells for it, so such a text is no puzzle
    // (a pencil-mark grid reads its frame). Only a layer skips frame lines.
    int digits = 0, empties = 0, mask = 0;
    for (int i = s; i < end; i++) {
      char c = s_block[i];
      if (is_digit19(c)) {
        digits++;
        mask |= 1 << (c - '1');
      } else if (c == '.' || c == '0') {
        empties++;
      }
    }
    int length;
    bool puzzle = false;
    if (puzzle_like(digits, empties, mask)) {
      s_block[end] = 0;
      store_puzzle(&npuzzles, s_block + s, mask);
      length = end;
      puzzle = true;
    } else {
      // The block as far as its 81st cell, past any frame characters.
      int i = s;
      while (s_block[i] && in_class(s_block[i], kFillers)) i++;
      CellCount whole = count_cells(s_block, i, nullptr, false);
      // An 82nd cell after the 81st: the text goes on past this block.
      length = (int)std::strlen(s_block);
      int overrun = whole.more ? puzzle_overrun(s_block, s, whole.end) : 0;
      if (puzzle_layout(s_block, s, whole.end) && puzzle_like(whole.digits, whole.zeros, whole.mask)) {
        s_block[whole.end] = 0;
        store_puzzle(&npuzzles, s_block + s, whole.mask);
        length = whole.end;
        puzzle = true;
      } else if (overrun && puzzle_like(whole.digits, whole.zeros + whole.dots, whole.mask)) {
        // A puzzle ('0' or '.' for its open cells) with cells past its 81st
        // on the same line: the loader refuses it by its cell count and the
        // grid stays as it was.
        s_block[overrun] = 0;
        store_puzzle(&npuzzles, s_block + s, whole.mask);
        length = overrun;
        puzzle = true;
      } else {
        CellCount k = count_cells(s_block, i, s_frame, false);
        bool layout = puzzle_layout(s_block, s, k.end);
        // A layer may hold '?' cells: counted again with them.
        if (!(layout && k.digits + k.dots == 81 && !k.more) && std::strchr(s_block + s, '?')) {
          CellCount u = count_cells(s_block, i, s_frame, true);
          if (popcount9((u32)u.mask) <= 6 && puzzle_layout(s_block, s, u.end)) k = u;
        }
        layout = puzzle_layout(s_block, s, k.end);
        if (layout && k.digits + k.dots == 81 && !k.more) {
          s_block[k.end] = 0;
          length = k.end;
          if (popcount9((u32)k.mask) <= 6) g_layer_paste = 1;
        }
      }
    }
    if (!puzzle && !have_grid) {
      std::snprintf(s_grid_text, BLOCK_SIZE, "%s", s_block + s);
      have_grid = true;
    }
    pos += length;
  }

  char line[64];
  std::snprintf(line, sizeof line, "Input %s%s%s\n",
                npuzzles == 0 ? "" : (npuzzles == 1 ? "1 puzzle " : "2 puzzles "),
                have_grid ? ", 1 grid" : "", "");
  if (!npuzzles && !have_grid) {
    log_text("Puzzle not recognized\n", LOG_NOTICE);
    return 0;
  }
  log_text(line, LOG_INFO);

  int loaded = 0, last_ok = 0;
  if (npuzzles == 1) {
    last_ok = paste_puzzle_text(s_puzzles[0], 1);
    loaded |= last_ok;
  } else if (npuzzles == 2) {
    int first = s_masks[1] < s_masks[0] ? 1 : 0;
    int ok1 = paste_puzzle_text(s_puzzles[first], 1);
    last_ok = paste_puzzle_text(s_puzzles[1 - first], ok1 ? 0 : 1);
    if (!last_ok && ok1) {
      // The grid holds the first puzzle again: its givens stay placed.
      last_ok = 1;
    }
    loaded |= ok1 | last_ok;
  }
  if (have_grid) {
    char givens[82];
    if (last_ok) givens_string(givens);
    int ok = paste_template_text(s_grid_text, npuzzles == 0 || !loaded ? 1 : 0);
    if (ok && last_ok) {
      for (int cell = 0; cell < 81; cell++)
        for (int k = 0; k < 9; k++) {
          u8& b = g_grid[cell * 9 + k];
          if (givens[cell] == k + 1) continue;
          if ((b & 3) == GRID_PLACED) b = (u8)((b & ~3) | GRID_LIVE);
        }
      refresh_cell_digits();
    }
    loaded |= ok;
  }
  return loaded ? 1 : 0;
}

int find_aur(const char* text) {
  for (int i = 0; text[i] && text[i + 1] && text[i + 2]; i++)
    if (std::toupper((unsigned char)text[i]) == 'A' && std::toupper((unsigned char)text[i + 1]) == 'U' &&
        std::toupper((unsigned char)text[i + 2]) == 'R')
      return i;
  return -1;
}

void to_upper_text(char* text) {
  for (; *text; text++) *text = (char)std::toupper((unsigned char)*text);
}

void to_lower_text(char* text) {
  for (; *text; text++) *text = (char)std::tolower((unsigned char)*text);
}

int parse_ur_points(const char* text) {
  const char* brace = std::strchr(text, '{');
  if (!brace) {
    log_text("bad syntax \n", LOG_ERROR);
    return 0;
  }
  // The group's characters, without the word "aur" itself.
  char group[UR_GROUP_CHARS_MAX + 1];
  int n = 0;
  int aur = find_aur(brace);
  for (int i = 1; brace[i] && brace[i] != '}'; i++) {
    if (i > UR_GROUP_CHARS_MAX) {
      log_text("parse_ur_points: group too long\n", LOG_ERROR);
      return 0;
    }
    if (aur >= 0 && i >= aur && i < aur + 3) continue;
    if (in_class(brace[i], "RCrc ,123456789\n")) group[n++] = brace[i];
  }
  group[n] = 0;
  int points[UR_POINTS_MAX];
  int npoints = 0;
  for (char* tok = std::strtok(group, "\n ,"); tok; tok = std::strtok(nullptr, "\n ,")) {
    int lists[3][UR_POINT_DIGITS_MAX];
    int counts[3] = {0, 0, 0};
    int which = 0;  // 0 digits, 1 rows, 2 columns
    bool over = false;
    for (char* p = tok; *p; p++) {
      if (*p == 'r' || *p == 'R') which = 1;
      else if (*p == 'c' || *p == 'C') which = 2;
      else if (counts[which] < UR_POINT_DIGITS_MAX) lists[which][counts[which]++] = *p - '0';
      else over = true;
    }
    if (over) {
      log_text("parse_ur_points: too many digits in a point\n", LOG_ERROR);
      return 0;
    }
    if (!counts[0] || !counts[1] || !counts[2]) {
      log_text("bad UR\n", LOG_ERROR);
      continue;
    }
    if (counts[0] > 1 || counts[1] > 1 || counts[2] > 1) {
      log_text("bad aur point\n", LOG_ERROR);
      continue;
    }
    if (npoints == UR_POINTS_MAX) {
      log_text("parse_ur_points: too many points\n", LOG_ERROR);
      return 0;
    }
    points[npoints++] = cand_at(lists[1][0] - 1, lists[2][0] - 1, lists[0][0] - 1);
  }
  if (!npoints) {
    log_text("no points \n", LOG_NOTICE);
    return 0;
  }
  int bad = 0;
  for (int i = 0; i < npoints; i++) {
    u8& b = g_set_paste_image[points[i]];
    if ((b & 3) == GRID_LIVE) b |= GRID_USER;
    else bad++;
  }
  if (bad) log_fmt(LOG_NOTICE, "%d UR points, %d bad\n", npoints, bad);
  else log_fmt(LOG_NOTICE, "%d UR points\n", npoints);
  return 1;
}
