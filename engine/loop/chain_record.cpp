/*
 * Builds the chain text in g_chain_text by string edits on its last node, using the previously
 * clicked candidate to decide which set joins it to the new one. Each accepted click then stores a
 * snapshot of the whole text, and the arrow keys copy snapshots back over it. The functions ending
 * in _locked expect the caller to hold g_input_lock. The public wrappers take it and refresh the
 * board cursor only after letting it go.
 */
#include "engine/loop/chain_record.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "engine/core/dump_files.h"
#include "engine/core/grid.h"
#include "engine/core/marks.h"
#include "engine/core/path_store.h"
#include "engine/host.h"
#include "engine/loop/keys.h"
#include "engine/render/status_panel.h"

// The history store is static: recording can always start.
static char s_store[CHAIN_HISTORY_BYTES];
// Start of each snapshot in s_store; entries lie back to back, each with its terminating zero.
static int s_offsets[CHAIN_HISTORY_ENTRIES];
static int s_cur;
static int s_last;
// The last accepted click; its digit is -1 when there is none, which set_temp_flag ignores.
static int s_prev_row, s_prev_col, s_prev_digit = -1;
static bool s_have_prev;

static const char ANNOTATION_CHARS[] = ":[]{}=-+_*&!@#$%^|<>,.;";

// Leaves one entry, the empty text, so stepping back from the first node shows an empty chain.
static void history_clear() {
  s_store[0] = 0;
  s_offsets[0] = 0;
  s_cur = s_last = 0;
}

// The text's snapshot becomes the entry after the current one; later
// entries are dropped. A full history rewrites its current entry instead.
static void history_push() {
  int len = (int)std::strlen(g_chain_text) + 1;
  int next = s_cur + 1 < CHAIN_HISTORY_ENTRIES ? s_cur + 1 : s_cur;
  // The new entry starts just past the current one's zero: with "(5)r1c2" as entry 1 at offset 1,
  // entry 2 starts at 1 + 7 + 1 = 9.
  int off = next == s_cur ? s_offsets[s_cur]
                          : s_offsets[s_cur] + (int)std::strlen(s_store + s_offsets[s_cur]) + 1;
  if (off + len > CHAIN_HISTORY_BYTES) {
    next = s_cur;
    off = s_offsets[s_cur];
  }
  // Entry 0 must stay the empty text, so it is never rewritten; a snapshot that still does not fit
  // is dropped.
  if (next == 0 || off + len > CHAIN_HISTORY_BYTES) return;
  std::memcpy(s_store + off, g_chain_text, (size_t)len);
  s_offsets[next] = off;
  s_cur = s_last = next;
}

static void history_show(int entry) {
  s_cur = entry;
  std::snprintf(g_chain_text, CHAIN_TEXT_SIZE, "%s", s_store + s_offsets[entry]);
}

// All or nothing: when the text and its zero would not fit, g_chain_text stays unchanged.
static bool append_text(const char* text) {
  size_t have = std::strlen(g_chain_text), add = std::strlen(text);
  if (have + add + 1 > CHAIN_TEXT_SIZE) return false;
  std::memcpy(g_chain_text + have, text, add + 1);
  return true;
}

static void set_temp_flag(int r, int c, int d, bool on) {
  if (r < 0 || r > 8 || c < 0 || c > 8 || d < 0 || d > 8) return;
  u8& b = g_grid[cand_at(r, c, d)];
  b = on ? (u8)(b | GRID_TEMP) : (u8)(b & ~GRID_TEMP);
}

static void forget_chain() {
  g_chain_text[0] = 0;
  history_clear();
  s_have_prev = false;
  s_prev_digit = -1;
}

// Sets are numbered by kind in blocks of 81. For r 4, c 7, d 2 (all from 0) the row set is 38, the
// column set 146, the cell set 205 and the box set 290.
static int set_of_kind(int kind, int r, int c, int d) {
  switch (kind) {
    case 0: return 9 * r + d;
    case 1: return 81 + 9 * c + d;
    case 2: return 162 + 9 * r + c;
    default: return 243 + 27 * (r / 3) + 9 * (c / 3) + d;
  }
}

// Truths are tested first, so a set present in both bit sets gives '='. A null bit set counts as
// empty.
static char symbol_of(int kind, int r, int c, int d) {
  int set = set_of_kind(kind, r, c, d);
  if (g_base_bits && setbit_test(g_base_bits, set)) return '=';
  if (g_cover_bits && setbit_test(g_cover_bits, set)) return '-';
  return '*';
}

char link_symbol(int kind) { return symbol_of(kind, g_pick_row, g_pick_col, g_pick_digit); }

// Adds digit (1-based) to the last node's digit group, after sym when sym is
// not 0; in the compact form a digit already there is taken out instead.
static void add_to_last_group(char sym, int digit) {
  char* open = std::strrchr(g_chain_text, '(');
  if (!open) return;
  char* close = std::strchr(open, ')');
  if (!close) return;
  char ch = (char)('0' + digit);
  if (!sym) {
    char* at = (char*)std::memchr(open + 1, ch, (size_t)(close - open - 1));
    if (at) {
      std::memmove(at, at + 1, std::strlen(at + 1) + 1);
      return;
    }
  }
  // With '=' and 7, "(5)r1c2" becomes "(5=7)r1c2"; without a symbol it becomes "(57)r1c2".
  char insert[3] = {sym ? sym : ch, sym ? ch : '\0', '\0'};
  size_t n = std::strlen(insert);
  if (std::strlen(g_chain_text) + n + 1 > CHAIN_TEXT_SIZE) return;
  std::memmove(close + n, close, std::strlen(close) + 1);
  std::memcpy(close, insert, n);
}

// Compact form: the cell (row, col) joins the last node, a single-digit node
// of one row (by_row) or of one column, as one more column or row of it.
// False when the last node is not such a node of that line.
static bool join_last_node(bool by_row, int row, int col, int digit) {
  char* open = std::strrchr(g_chain_text, '(');
  if (!open || open[1] != (char)('1' + digit) || open[2] != ')' || open[3] != 'r') return false;
  char* rows = open + 4;
  char* c = rows;
  while (*c >= '1' && *c <= '9') c++;
  if (*c != 'c' || c == rows) return false;
  char* cols = c + 1;
  char* end = cols;
  while (*end >= '1' && *end <= '9') end++;
  if (end == cols) return false;
  // The list that grows is the one across the shared line; the other must be exactly the shared
  // row or column. By row, column 4 joins "(5)r1c27" as "(5)r1c247", since digits stay ascending.
  char* list = by_row ? cols : rows;
  char* list_end = by_row ? end : c;
  if (by_row ? (c - rows != 1 || *rows != '1' + row) : (end - cols != 1 || *cols != '1' + col))
    return false;
  const char ch = (char)('1' + (by_row ? col : row));
  char* at = list;
  while (at < list_end && *at < ch) at++;
  if (at < list_end && *at == ch) return true;
  // A full text still returns true, so the caller does not try to append a separate node.
  if (std::strlen(g_chain_text) + 2 > CHAIN_TEXT_SIZE) return true;
  std::memmove(at + 1, at, std::strlen(at) + 1);
  *at = ch;
  return true;
}

// A node after its link symbol; boxed, the compact form of a box link
// between cells that share no line.
static void append_node(char sym, int r, int c, int d, bool boxed = false) {
  char node[48];
  std::snprintf(node, sizeof node, boxed ? "[%c(%d)r%dc%d]" : "%c(%d)r%dc%d", sym, d + 1, r + 1,
                c + 1);
  append_text(node);
}

// Takes only a live candidate that is marked or on the path. After the first node, a marked
// candidate, or one that no truth or link joins to the previous, adds no text but still becomes
// the previous node.
static bool chain_click_locked(int cand) {
  if (cand < 0 || cand >= NCANDS) return false;
  u8 b = g_grid[cand];
  if ((b & 3) != GRID_LIVE) return false;
  bool marked = (g_logic_marks[cand] & 3) != 0;
  if (!marked && !(b & GRID_PATH)) return false;
  bool compact = g_key_mods & 1;
  int r = cand_row(cand), c = cand_col(cand), d = cand_digit(cand);
  char node[48];
  if (!s_have_prev) {
    history_clear();
    std::snprintf(node, sizeof node, "(%d)r%dc%d", d + 1, r + 1, c + 1);
    g_chain_text[0] = 0;
    append_text(node);
  } else if (!marked) {
    // The order decides when several sets join the two: cell, then row, column and box. A set that
    // is neither truth nor link falls through to the next test.
    int pr = s_prev_row, pc = s_prev_col, pd = s_prev_digit;
    char s;
    if (r == pr && c == pc && (s = symbol_of(2, r, c, d)) != '*') {
      add_to_last_group(compact ? 0 : s, d + 1);
    } else if (d == pd && r == pr && (s = symbol_of(0, r, c, d)) != '*') {
      if (!compact || !join_last_node(true, r, c, d)) append_node(s, r, c, d);
    } else if (d == pd && c == pc && (s = symbol_of(1, r, c, d)) != '*') {
      if (!compact || !join_last_node(false, r, c, d)) append_node(s, r, c, d);
    } else if (d == pd && box_of(r, c) == box_of(pr, pc) && (s = symbol_of(3, r, c, d)) != '*') {
      if (!compact)
        append_node(s, r, c, d);
      else if (r != pr && c != pc)
        append_node(s, r, c, d, true);
      else if (!join_last_node(r == pr, r, c, d))
        append_node(s, r, c, d);
    }
  }
  history_push();
  // The old flag goes off before the new one goes on, so clicking the same candidate twice leaves
  // it flagged.
  if (s_have_prev) set_temp_flag(s_prev_row, s_prev_col, s_prev_digit, false);
  set_temp_flag(r, c, d, true);
  s_prev_row = r;
  s_prev_col = c;
  s_prev_digit = d;
  s_have_prev = true;
  return true;
}

static void chain_save_locked() {
  // Two bytes more than the chain text hold the full stop and line feed even when it is full.
  char text[CHAIN_TEXT_SIZE + 2];
  std::snprintf(text, sizeof text, "%s.\n", g_chain_text);
  dump_text(text, 1);
  forget_chain();
  g_engine_keys = 0;
}

// Returns with the text and history set for the new state.
static void chain_on_off_locked(int key) {
  if (g_engine_keys) {
    if (key == KEY_ESC) {
      log_text("Chaining off\n", LOG_INFO);
    } else {
      chain_save_locked();
      log_text("Chain saved in xdump.txt\n", LOG_INFO);
    }
    forget_chain();
    g_engine_keys = 0;
  } else {
    log_text("Chaining on\n", LOG_INFO);
    forget_chain();
    g_engine_keys = 1;
  }
  g_redraw_request = 1;
}

// The cursor refresh may wait for the GUI: never under the input lock.
void chain_on_off(int key) {
  {
    std::lock_guard<std::mutex> hold(g_input_lock);
    chain_on_off_locked(key);
  }
  update_board_cursor(0);
}

int chain_click(int cand) {
  std::lock_guard<std::mutex> hold(g_input_lock);
  return chain_click_locked(cand) ? 1 : 0;
}

void chain_save() {
  {
    std::lock_guard<std::mutex> hold(g_input_lock);
    chain_save_locked();
  }
  update_board_cursor(0);
}

// Annotations change only the text; they enter the history with the next click's snapshot, and
// stepping through entries before that discards them. The test for key > 0 matters because strchr
// would also match a zero.
int chain_key(int key) {
  bool cursor = false;
  {
    std::lock_guard<std::mutex> hold(g_input_lock);
    if (key == KEY_ESC) {
      chain_on_off_locked(KEY_ESC);
      cursor = true;
    } else if (key == KEY_ENTER) {
      log_text("Chain sent to xdump.txt\n", LOG_NOTICE);
      // Must come before the save, which forgets the previous position.
      if (s_have_prev) set_temp_flag(s_prev_row, s_prev_col, s_prev_digit, false);
      chain_save_locked();
      cursor = true;
    } else if (key == KEY_LEFT) {
      if (s_cur > 0) history_show(s_cur - 1);
    } else if (key == KEY_RIGHT) {
      if (s_cur < s_last) history_show(s_cur + 1);
    } else if (key > 0 && key < 128 &&
               (std::isalpha(key) || std::strchr(ANNOTATION_CHARS, key))) {
      char ch[2] = {(char)std::tolower(key), 0};
      append_text(ch);
    } else {
      return 0;
    }
    g_redraw_request = 1;
  }
  if (cursor) update_board_cursor(0);
  return 1;
}

int chain_history_cur() { return s_cur; }
int chain_history_last() { return s_last; }
