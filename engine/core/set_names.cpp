/*
 * Turns set and candidate numbers into short texts, reads a set name back into its number and
 * writes lists of sets as grouped text. A set number is split into a family (number / 81) and two
 * positions from 0 to 8, and a candidate number into row, column and digit, printed from 1. The
 * name routines end in one formatter and the tags in small per-thread buffers, so a caller must
 * use or copy a text before asking for the next. The group writer and cand_code fill the caller's
 * buffer instead.
 */
#include "engine/core/set_names.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "engine/core/cand_bitset.h"
#include "engine/core/grid.h"

// Five truth letters, then the same five as links, so adding 5 to the family gives the lower-case
// letter.
static const char SET_LETTERS[] = "RCNBVrcnbv";

// Both threads call the name routines, so each thread has its own buffers.
static thread_local char t_set_name[4];
static thread_local char t_set_name_dh[4];
static thread_local char t_cand_tag[40];
static thread_local char t_cand_tag_sp[8];

// Bit 31 only selects lower case and is masked off before the range check. Set 100 is family 1
// with positions 2 and 1, so it reads C32, or 2C3 with the digit first. Set 173 is a cell and
// reads N23 or 2N3.
static const char* format_set(char* buf, int i, bool digit_first) {
  u32 index = (u32)i & 0x7fffffffu;
  bool lower = ((u32)i & 0x80000000u) != 0;
  if (index > SET_V2) {
    std::memcpy(buf, "***", 4);
    return buf;
  }
  int family = (int)index / 81, x = (int)index % 81 / 9, y = (int)index % 9;
  char letter = SET_LETTERS[family + (lower ? 5 : 0)];
  char house = (char)('1' + x), digit = (char)('1' + y);
  if (!digit_first) {
    buf[0] = letter, buf[1] = house, buf[2] = digit;
  } else if (family == 2) {
    buf[0] = house, buf[1] = letter, buf[2] = digit;  // row, N, column
  } else {
    buf[0] = digit, buf[1] = letter, buf[2] = house;
  }
  buf[3] = 0;
  return buf;
}

// set_name, truth_name and link_name fill the same buffer, so two of them in one print call would
// show the same text.
const char* set_name(int i) { return format_set(t_set_name, i, false); }
const char* truth_name(int i) { return set_name(i & 0x7fffffff); }
const char* link_name(int i) { return set_name(i | SET_NAME_LOWER); }
const char* set_name_dh(int i) { return format_set(t_set_name_dh, i, true); }
const char* link_name_dh(int i) { return set_name_dh(i | SET_NAME_LOWER); }

// Candidate number of a bit, or -1 when the bit has no candidate.
static int bit_to_cand(int bit) {
  if (bit < 0 || bit >= g_bit_count || bit >= NCANDS) return -1;
  return g_bit_cand[bit];
}

// Candidate 100 gives p232, a232 with CAND_TAG_ASSIGN, or 232 with CAND_TAG_BARE, which outranks
// it. Without CAND_TAG_BIT the number is not range-checked here; cand_name_checked does that
// first.
const char* cand_tag(int c, int flags) {
  if (flags & CAND_TAG_BIT) {
    c = bit_to_cand(c);
    if (c < 0) {
      std::memcpy(t_cand_tag, "pxxx", 5);
      return t_cand_tag;
    }
  }
  int r = c / 81 + 1, col = c / 9 % 9 + 1, d = c % 9 + 1;
  if (flags & CAND_TAG_BARE) {
    std::snprintf(t_cand_tag, sizeof t_cand_tag, "%d%d%d", r, col, d);
  } else {
    char letter = (flags & CAND_TAG_ASSIGN) ? 'a' : 'p';
    std::snprintf(t_cand_tag, sizeof t_cand_tag, "%c%d%d%d", letter, r, col, d);
  }
  return t_cand_tag;
}

const char* cand_tag_sp(int c, int ch) {
  char* t = t_cand_tag_sp;
  t[0] = ' ';
  t[1] = (char)ch;
  if (c < 0 || c > NCANDS - 1) {
    std::memcpy(t + 2, "xxx", 4);
    return t;
  }
  t[2] = (char)('1' + c / 81);
  t[3] = (char)('1' + c / 9 % 9);
  t[4] = (char)('1' + c % 9);
  t[5] = 0;
  return t;
}

const char* cand_name_checked(int c, int flags) {
  if (c > NCANDS - 1 || c < 0) {
    std::memcpy(t_cand_tag, "pxxx", 5);
    return t_cand_tag;
  }
  return cand_tag(c, flags);
}

// For candidate 100 mode 1 writes 223 and ch, and the default form 2r2c3 and ch. Mode 2 writes no
// part of the candidate, yet still returns 0 for an invalid one.
int cand_code(char* buf, int c, int ch, int mode) {
  if (mode & CAND_CODE_BIT) c = bit_to_cand(c);
  if (c < 0 || c > NCANDS - 1) return 0;
  char r = (char)('1' + c / 81), col = (char)('1' + c / 9 % 9), d = (char)('1' + c % 9);
  switch (mode & 0xfff) {
    case 2:
      buf[0] = std::isalpha((unsigned char)ch) ? (char)ch : '&';
      buf[1] = '.';
      return 2;
    case 1:
      buf[0] = d;
      buf[1] = r;
      buf[2] = col;
      buf[3] = (char)ch;
      return 4;
    default:
      buf[0] = d;
      buf[1] = 'r';
      buf[2] = r;
      buf[3] = 'c';
      buf[4] = col;
      buf[5] = (char)ch;
      return 6;
  }
}

// Skips characters that cannot belong to a name, so C-3-2 reads like C32. base is the character
// that stands for position 0: with '1', C32 gives 81 + 2 * 9 + 1 = 100. end is set even when the
// text is rejected.
int parse_set_name(const char* text, const char** end, int base) {
  static const char FIRST[] = "RCNBV";
  static const char ACCEPTED[] = "RCNBV123456789";
  char got[3] = {0, 0, 0};
  int count = 0;
  int pos = 0;
  for (; pos < SET_NAME_SCAN && text[pos]; pos++) {
    char ch = (char)std::toupper((unsigned char)text[pos]);
    const char* table = count ? ACCEPTED : FIRST;
    if (!std::strchr(table, ch)) continue;
    if (count < 3) got[count] = ch;
    // Counts past three on purpose, so that a text with a fourth accepted character is rejected,
    // not cut short.
    count++;
  }
  if (end) *end = text + pos;
  if (count != 3) return SET_NAME_BAD;
  int family_base;
  switch (got[0]) {
    case 'B': family_base = 243; break;
    case 'C': family_base = 81; break;
    case 'N': family_base = 162; break;
    case 'R': family_base = 0; break;
    case 'V': family_base = 324; break;
    default: return SET_NAME_BAD;
  }
  // The later places also accept letters, so a text such as RC1 reaches this point and fails here.
  if (!std::isdigit((unsigned char)got[1]) || !std::isdigit((unsigned char)got[2]))
    return SET_NAME_BAD;
  return family_base + (got[1] - base) * 9 + (got[2] - base);
}

// Bounded appender: remembers when the text would not fit.
struct GroupText {
  char* out;
  int size;
  int len;
  bool full;
  void put(char ch) {
    // One byte is held back for the terminating zero.
    if (len + 1 >= size) {
      full = true;
      return;
    }
    out[len++] = ch;
  }
};

int write_set_group(const i16* list, int n, char* out, int out_size, int flags) {
  // Longest possible text: every one of the 326 sets in a group of its own.
  char scratch[2048];
  GroupText t{scratch, (int)sizeof scratch, 0, false};
  if (!(flags & GROUP_NO_BRACES)) t.put('{');
  static const int FAMILY_ORDER[5] = {4, 0, 1, 2, 3};
  int letter_shift = (flags & GROUP_LOWER) ? 5 : 0;
  bool any = false;
  for (int fi = 0; fi < 5; fi++) {
    int f = FAMILY_ORDER[fi];
    // The table sorts the sets and merges repeated entries before any text is written.
    bool m[9][9] = {};
    bool used = false;
    for (int k = 0; k < n; k++) {
      int i = list[k] & 0x1ff;
      if (i > SET_V2 || i / 81 != f) continue;
      m[(i - 81 * f) / 9][(i - 81 * f) % 9] = true;
      used = true;
    }
    if (!used) continue;
    int max_row = 0, max_col = 0;
    for (int a = 0; a < 9; a++) {
      int rc = 0, cc = 0;
      for (int b = 0; b < 9; b++) {
        rc += m[a][b];
        cc += m[b][a];
      }
      if (rc > max_row) max_row = rc;
      if (cc > max_col) max_col = cc;
    }
    // Groups along the direction with the fullest line, ties going to the second position. Sets 0,
    // 9 and 18 share digit 1, so they become 1R123, while sets 0, 1 and 2 share row 1 and become
    // 123R1.
    bool transposed = max_col >= max_row;
    char letter = SET_LETTERS[f + letter_shift];
    for (int a = 0; a < 9; a++) {
      char values[9];
      int nv = 0;
      for (int b = 0; b < 9; b++) {
        bool on = transposed ? m[b][a] : m[a][b];
        if (on) values[nv++] = (char)('1' + b);
      }
      if (!nv) continue;
      // The key number stands alone on one side of the letter.
      bool key_first = (f == 2) ? !transposed : transposed;
      char key = (char)('1' + a);
      if (key_first) {
        if (!(flags & GROUP_NO_KEY)) t.put(key);
        t.put(letter);
        for (int v = 0; v < nv; v++) t.put(values[v]);
      } else {
        for (int v = 0; v < nv; v++) t.put(values[v]);
        t.put(letter);
        if (!(flags & GROUP_NO_KEY)) t.put(key);
      }
      t.put(' ');
      any = true;
    }
  }
  // Without a group there is no blank, and this would remove the opening brace instead.
  if (any) t.len--;  // the last blank
  if (!(flags & GROUP_NO_BRACES)) t.put('}');
  if (t.full || out_size <= 0 || t.len + 1 > out_size) return -1;
  std::memcpy(out, scratch, (size_t)t.len);
  out[t.len] = 0;
  return t.len;
}
