#include "engine/files/set_paste.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "engine/core/grid.h"
#include "engine/core/log.h"
#include "engine/core/path_store.h"
#include "engine/core/set_names.h"
#include "engine/files/paste.h"
#include "engine/host.h"
#include "engine/search/path_ops.h"

i32 g_paste_truth_count;
i32 g_paste_link_count;
i16 g_paste_truths[PASTE_LIST_MAX];
i16 g_paste_links[PASTE_LIST_MAX];

namespace {

enum : int { CHAIN_BUF = 4096, NODE_MAX = 97 };

const char* const kChainChars = "rcnba123456789";
const char* const kPrefixChars = "RCNBA123456789";

bool s_seen[NHOUSES];
bool s_overflow;
int s_names_logged, s_names_skipped;

bool in_class(char c, const char* cls) { return c && std::strchr(cls, c) != nullptr; }
bool is_digit19(char c) { return c >= '1' && c <= '9'; }

// Candidate number of member p (0..8) of house s.
int set_member(int s, int p) {
  int f = s / 81, a = s % 81 / 9, b = s % 9;
  switch (f) {
    case 0: return a * 81 + p * 9 + b;                // row a, digit b
    case 1: return p * 81 + a * 9 + b;                // column a, digit b
    case 2: return (s - 162) * 9 + p;                 // cell
    default: {                                        // box a, digit b
      int r = a / 3 * 3 + p / 3, c = a % 3 * 3 + p % 3;
      return r * 81 + c * 9 + b;
    }
  }
}

bool set_live(int s) {
  for (int p = 0; p < 9; p++)
    if ((g_grid[set_member(s, p)] & 3) == GRID_LIVE) return true;
  return false;
}

void bit_on(CandSet* b, int c) { b->w[c >> 6] |= 1ull << (c & 63); }
int bit_count(const CandSet& b) {
  int n = 0;
  for (u64 x : b.w) n += __builtin_popcountll(x);
  return n;
}
bool bits_empty(const CandSet& b) { return bit_count(b) == 0; }

// The live members of house s as bits.
CandSet set_bits(int s) {
  CandSet b{};
  for (int p = 0; p < 9; p++) {
    int c = set_member(s, p);
    if ((g_grid[c] & 3) == GRID_LIVE) bit_on(&b, c);
  }
  return b;
}

CandSet bits_and(const CandSet& a, const CandSet& b) {
  CandSet r{};
  for (int i = 0; i < 12; i++) r.w[i] = a.w[i] & b.w[i];
  return r;
}
CandSet bits_minus(const CandSet& a, const CandSet& b) {
  CandSet r{};
  for (int i = 0; i < 12; i++) r.w[i] = a.w[i] & ~b.w[i];
  return r;
}
CandSet bits_or(const CandSet& a, const CandSet& b) {
  CandSet r{};
  for (int i = 0; i < 12; i++) r.w[i] = a.w[i] | b.w[i];
  return r;
}
bool bits_equal(const CandSet& a, const CandSet& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A line of the paste's log, or its count once the log window would
// overflow: a long paste ends with one summary line instead.
void paste_log(const char* text, int flags) {
  if (s_names_logged >= PASTE_LOG_NAMES_MAX) {
    s_names_skipped++;
    return;
  }
  s_names_logged++;
  log_text(text, flags);
}

void log_set_name(const char* name, int flags) {
  char line[8];
  std::snprintf(line, sizeof line, "%s ", name);
  paste_log(line, flags);
}

void start_logging() { s_names_logged = s_names_skipped = 0; }
void end_logging() {
  if (s_names_skipped) log_fmt(LOG_PLAIN, "\n(%d more log lines of the paste not shown)\n", s_names_skipped);
}

bool push_set(i16* list, i32* count, int s, const char* what) {
  if (*count >= PASTE_LIST_MAX) {
    if (!s_overflow) log_fmt(LOG_ERROR, "paste: more than %d %s\n", PASTE_LIST_MAX, what);
    s_overflow = true;
    return false;
  }
  list[(*count)++] = (i16)s;
  return true;
}

bool add_truth_once(int s) {
  if (s < 0 || s >= NHOUSES || s_seen[s]) return true;
  s_seen[s] = true;
  return push_set(g_paste_truths, &g_paste_truth_count, s, "truths");
}

// The common end of the set, ribbon and nrctz pastes: refuses an empty or
// declined list, else the lists become the only path.
int accept_sets(const char* empty_message) {
  if (!g_paste_truth_count && !g_paste_link_count) {
    log_text(empty_message, LOG_NOTICE);
    return 0;
  }
  int bad = report_bad_sets(g_paste_truths, g_paste_links, g_paste_truth_count, g_paste_link_count);
  if (bad && confirm_bad_sets(bad) != 0) {
    log_text(empty_message, LOG_NOTICE);
    return 0;
  }
  return 1;
}

void store_pasted(u32 flags) {
  g_view_opts.fetch_and(~(u32)VIEW_HIDE_ASSIGNED);
  reset_paths();
  g_logic_opts.fetch_and(~(u32)(LOGIC_CAND_ENTRY | LOGIC_COVER_GROUPS | LOGIC_AUTO));
  g_logic_opts.fetch_or(LOGIC_TRUTH_ENTRY);
  add_path(g_paste_truths, g_paste_links, g_paste_truth_count, g_paste_link_count, flags);
  g_cur_path = 0;
}

void reset_counts() {
  g_paste_truth_count = g_paste_link_count = 0;
  s_overflow = false;
  std::memset(s_seen, 0, sizeof s_seen);
  start_logging();
}

int set_index(char letter, int digit, int index) {
  if (digit < 1 || digit > 9 || index < 1 || index > 9) return -1;
  switch (std::toupper((unsigned char)letter)) {
    case 'R': return 9 * (index - 1) + digit - 1;
    case 'C': return 81 + 9 * (index - 1) + digit - 1;
    case 'N': return 162 + 9 * (digit - 1) + index - 1;  // digit is the row here
    case 'B': return 243 + 9 * (index - 1) + digit - 1;
    default: return -1;
  }
}

}  // namespace

int report_bad_sets(const i16* truths, const i16* links, int ntruths, int nlinks) {
  int bad = 0;
  for (int side = 0; side < 2; side++) {
    const i16* list = side ? links : truths;
    int n = side ? nlinks : ntruths;
    for (int i = 0; i < n; i++) {
      int s = list[i];
      if (s >= 0 && s < NHOUSES && set_live(s)) continue;
      if (bad < PASTE_LOG_NAMES_MAX)
        log_fmt(LOG_ERROR, "[%d <%s>]", i, side ? link_name(s) : truth_name(s));
      bad++;
    }
  }
  if (bad > PASTE_LOG_NAMES_MAX) log_fmt(LOG_ERROR, "\n(%d bad sets in all)\n", bad);
  return bad;
}

int parse_set_group(const char* group, i16* truths, i16* links, int all_truths) {
  (void)truths;
  (void)links;
  if (find_aur(group) >= 0) return parse_ur_points(group);
  const char* p = std::strchr(group, '{');
  if (!p) {
    log_text("Bad set syntax \n", LOG_ERROR);
    return 0;
  }
  paste_log("add { ", LOG_PLAIN);
  p++;
  for (;;) {
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') p++;
    if (!*p || *p == '}') break;
    const char* tok = p;
    while (*p && *p != '}' && *p != ' ' && *p != '\t' && *p != '\n' && *p != '\r') p++;
    int len = (int)(p - tok);
    int letter = -1;
    for (int i = 0; i < len; i++)
      if (in_class(tok[i], "RCNBrcnb")) {
        letter = i;
        break;
      }
    if (letter < 0) {
      log_fmt(LOG_ERROR, "Bad token (%c)\n", tok[0]);
      return 0;
    }
    if (letter > 9) {
      log_text("Too many digits for set\n", LOG_ERROR);
      break;
    }
    for (int i = 0; i < len; i++) {
      if (i == letter) continue;
      if (tok[i] == '0') {
        log_text("Bad token (0)\n", LOG_ERROR);
        return 0;
      }
      if (!is_digit19(tok[i])) {
        log_fmt(LOG_ERROR, "Bad token (%c)\n", tok[i]);
        return 0;
      }
    }
    char L = tok[letter];
    bool truth = std::isupper((unsigned char)L) || all_truths;
    for (int i = letter + 1; i < len; i++)
      for (int j = 0; j < letter; j++) {
        int s = set_index(L, tok[j] - '0', tok[i] - '0');
        if (s < 0) continue;
        if (truth) {
          if (!push_set(g_paste_truths, &g_paste_truth_count, s, "truths")) return 0;
          log_set_name(set_name_dh(s), LOG_PLAIN);
        } else {
          if (!push_set(g_paste_links, &g_paste_link_count, s, "links")) return 0;
          log_set_name(link_name_dh(s), LOG_INFO);
        }
      }
  }
  paste_log("}\n", LOG_PLAIN);
  return 1;
}

int paste_sets(int all_truths) {
  reset_counts();
  g_paste_buf[PASTE_BUF_SIZE - 1] = 0;
  if (std::strlen(g_paste_buf) < 4) {
    log_text("No sets to paste\n", LOG_ERROR);
    return 0;
  }
  std::memcpy(g_set_paste_image, g_grid, sizeof g_grid);
  for (u8& b : g_set_paste_image) b &= (u8)~GRID_USER;
  char* p = g_paste_buf;
  while ((p = std::strchr(p, '{')) != nullptr) {
    char* close = std::strchr(p, '}');
    if (!close) {
      log_text("No end of set: [ } ] \n", LOG_ERROR);
      end_logging();
      return 0;
    }
    *close = 0;
    if (close - p > SET_GROUP_MAX) {
      log_text("Too many sets in {..}\n", LOG_ERROR);
      break;
    }
    if (!parse_set_group(p, g_paste_truths, g_paste_links, all_truths)) break;
    p = close + 1;
  }
  end_logging();
  if (s_overflow) return 0;
  if (!accept_sets("No Sets \n")) return 0;
  std::memcpy(g_grid, g_set_paste_image, sizeof g_grid);
  store_pasted(0);
  log_fmt(LOG_NOTICE, "\nTruths %d, Links %d\n", g_paste_truth_count, g_paste_link_count);
  return 1;
}

int group_letters_ok(const char* text, char a, char b) {
  for (int i = 0; i < 100 && text[i]; i++) {
    char c = text[i];
    if (c == '0') return 1;
    if (std::isalpha((unsigned char)c)) {
      char u = (char)std::toupper((unsigned char)c);
      if (u != std::toupper((unsigned char)a) && u != std::toupper((unsigned char)b)) return 1;
    }
  }
  return 0;
}

namespace {

// The truth named by the prefix of a ribbon or nrctz group; -1 with its
// message logged when the prefix is malformed or the group refused.
int prefix_truth(const char* prefix, const char* group, bool nrctz) {
  char t[16];
  int n = 0;
  for (const char* q = prefix; *q && n < 15; q++) {
    char u = (char)std::toupper((unsigned char)*q);
    if (in_class(u, kPrefixChars)) t[n++] = u;
  }
  t[n] = 0;
  const char* bad_digit = nrctz ? "Bad digit.\n" : "Bad digit\n";
  int letters[2], nl = 0;
  for (int i = 0; i < n; i++)
    if (std::isalpha((unsigned char)t[i])) {
      if (nl == 2) {
        log_text("Bad syntax\n", LOG_NOTICE);
        return -1;
      }
      letters[nl++] = i;
    }
  if (nl == 1) {
    int i = letters[0];
    char L = t[i];
    if (L == 'A' || i == 0 || i + 1 >= n || !is_digit19(t[i - 1]) || !is_digit19(t[i + 1])) {
      log_text(L == 'A' ? "Bad syntax\n" : bad_digit, LOG_NOTICE);
      return -1;
    }
    return set_index(L, t[i - 1] - '0', t[i + 1] - '0');
  }
  if (nl != 2) {
    log_text("Bad syntax\n", LOG_NOTICE);
    return -1;
  }
  char a = t[letters[0]], b = t[letters[1]];
  int da = letters[0] + 1 < n && is_digit19(t[letters[0] + 1]) ? t[letters[0] + 1] - '0' : 0;
  int db = letters[1] + 1 < n && is_digit19(t[letters[1] + 1]) ? t[letters[1] + 1] - '0' : 0;
  if (!da || !db) {
    log_text(bad_digit, LOG_NOTICE);
    return -1;
  }
  auto pair = [&](char x, char y) { return (a == x && b == y) || (a == y && b == x); };
  auto val = [&](char x) { return a == x ? da : db; };
  if (pair('R', 'C')) {
    if (nrctz && group_letters_ok(group, 'N', 'N')) {
      log_text("Bad symbols in {}\n", LOG_NOTICE);
      return -1;
    }
    return set_index('N', val('R'), val('C'));
  }
  if (!nrctz) {
    log_text("Bad syntax\n", LOG_NOTICE);
    return -1;
  }
  struct Kind {
    char x;
    char house;
    char ga, gb;
  };
  static const Kind kinds[] = {{'C', 'C', 'R', 'R'}, {'R', 'R', 'C', 'C'}, {'B', 'B', 'R', 'C'}};
  for (const Kind& k : kinds)
    if (pair('N', k.x)) {
      if (group_letters_ok(group, k.ga, k.gb)) {
        log_text("Bad symbols in {}\n", LOG_NOTICE);
        return -1;
      }
      return set_index(k.house, val('N'), val(k.x));
    }
  log_text("Bad syntax\n", LOG_NOTICE);
  return -1;
}

int paste_truth_names(bool nrctz) {
  g_stop_request = 0;
  reset_counts();
  g_paste_buf[PASTE_BUF_SIZE - 1] = 0;
  const char* text = g_paste_buf;
  if (std::strlen(text) < 4) {
    log_text("No truths to paste\n", LOG_ERROR);
    return 0;
  }
  for (const char* p = text; (p = std::strchr(p, '{')) != nullptr;) {
    const char* start = p;
    while (start > text && in_class(start[-1], "RCNBArcnba123456789")) start--;
    char prefix[16];
    int plen = (int)(p - start) < 15 ? (int)(p - start) : 15;
    std::memcpy(prefix, p - plen, (size_t)plen);
    prefix[plen] = 0;
    const char* close = std::strchr(p, '}');
    if (!close) {
      log_text("No end of truth: [ } ] \n", LOG_ERROR);
      return 0;
    }
    if (close - p > SET_GROUP_MAX) {
      log_text(nrctz ? "Too many truths in {..}\n" : "Too many sets in {..}\n", LOG_ERROR);
      break;
    }
    char group[SET_GROUP_MAX + 2];
    std::memcpy(group, p + 1, (size_t)(close - p - 1));
    group[close - p - 1] = 0;
    int s = prefix_truth(prefix, group, nrctz);
    if (s < 0) break;
    if (!add_truth_once(s)) return 0;
    p = close + 1;
  }
  if (s_overflow) return 0;
  if (!accept_sets("No truths \n")) return 0;
  store_pasted(PATH_CHAIN);
  run_path_solvers(g_cur_path, 0, 0);
  log_fmt(LOG_INFO, nrctz ? "Paste nrctz[%d]\n" : "Paste ribbon[%d]\n", g_paste_truth_count);
  return 1;
}

}  // namespace

int paste_ribbon() { return paste_truth_names(false); }
int paste_nrctz() { return paste_truth_names(true); }

void paste_nice_loop() { log_text("nice loop paste\n", LOG_PLAIN); }

int paste_chain(int mode) {
  g_stop_request = 0;
  return paste_eureka(mode);
}

const char* copy_chain_token(const char* text, char* out, char delimiter) {
  if (delimiter) {
    int i = 0;
    while (text[i] && text[i] != delimiter) {
      if (++i > CHAIN_TOKEN_MAX) return nullptr;
    }
    if (!text[i]) return nullptr;
    text += i + 1;
  }
  int n = 0;
  while (in_class(text[n], kChainChars)) {
    if (n == CHAIN_TOKEN_MAX) {
      out[n] = 0;
      return nullptr;
    }
    out[n] = text[n];
    n++;
  }
  out[n] = 0;
  return text + n;
}

int parse_cand_group(const char* text, int pos, int step, CandSet* bits) {
  int len = (int)std::strlen(text);
  while (pos >= 0 && pos < len && !in_class(text[pos], kChainChars)) pos += step;
  if (pos < 0 || pos >= len) return 0;
  int a = pos, b = pos;
  while (a > 0 && in_class(text[a - 1], kChainChars)) a--;
  while (b + 1 < len && in_class(text[b + 1], kChainChars)) b++;
  // Digits after each letter: r c n b a.
  int lists[5][9], counts[5] = {0, 0, 0, 0, 0};
  int which = -1;
  for (int i = a; i <= b; i++) {
    const char* at = std::strchr("rcnba", text[i]);
    if (at) {
      which = (int)(at - "rcnba");
      continue;
    }
    if (which >= 0 && counts[which] < 9) lists[which][counts[which]++] = text[i] - '0';
  }
  bool box = counts[3] && counts[4];
  if (!counts[2]) return 0;
  if (!box && (!counts[0] || !counts[1])) return 0;
  int n = 0;
  int na = box ? counts[3] : counts[0], nb = box ? counts[4] : counts[1];
  for (int i = 0; i < na; i++)
    for (int j = 0; j < nb; j++)
      for (int k = 0; k < counts[2]; k++) {
        int r, c;
        if (box) {
          int bx = (box ? lists[3][i] : 0) - 1, ps = lists[4][j] - 1;
          r = bx / 3 * 3 + ps / 3;
          c = bx % 3 * 3 + ps % 3;
        } else {
          r = lists[0][i] - 1;
          c = lists[1][j] - 1;
        }
        int cand = r * 81 + c * 9 + lists[2][k] - 1;
        n++;
        if ((g_grid[cand] & 3) == GRID_LIVE) bit_on(bits, cand);
      }
  return n;
}

namespace {

// A bounded text: appends past its room set the overflow flag.
struct Text {
  char s[CHAIN_BUF];
  int n = 0;
  bool over = false;
  void put(char c) {
    if (n < CHAIN_BUF - 1) s[n++] = c;
    else over = true;
    s[n] = 0;
  }
  void put(const char* t, int len) {
    for (int i = 0; i < len; i++) put(t[i]);
  }
  void clear() {
    n = 0;
    s[0] = 0;
  }
};

Text s_a, s_b;

struct Keyword {
  const char* word;
  int kind;
};
const Keyword g_eureka_keywords[] = {
    {"krakencell", 1}, {"krakenrow", 1}, {"krakenbox", 1}, {"krakencolumn", 1}, {"krakencol", 1},
    {"aals", 1}, {"aahs", 4}, {"als", 1}, {"ahs", 4}, {"grp", 2}, {"sdc", 3},
    {"nakedpair", 2}, {"hiddenpair", 2}, {"np", 2}, {"hp", 2}, {"nakedtriple", 2},
    {"hiddentriple", 2}, {"nt", 2}, {"ht", 2}, {"nakedquad", 2}, {"hiddenquad", 2}, {"nq", 2},
    {"hq", 2}, {"x-wing", 2}, {"xwing", 2}, {"2xish", 2}, {"loop", 2}, {"2-xish", 2},
    {"3fish", 2}, {"3-fish", 2}, {"4fish", 2}, {"4-fish", 2}, {"5fish", 2}, {"5-fish", 2},
    {"fsf", 2}, {"sw", 2}, {"xw", 2}, {"sc", 2}, {"'s", 2},
};
static_assert(sizeof g_eureka_keywords / sizeof *g_eureka_keywords == 39, "39 chain keywords");


// Step 4: the technique words.
void apply_keywords(const Text& in, Text& out) {
  out.clear();
  const char* t = in.s;
  int i = 0, n = in.n;
  while (i < n) {
    const Keyword* k = nullptr;
    for (const Keyword& kw : g_eureka_keywords) {
      size_t l = std::strlen(kw.word);
      if (std::strncmp(t + i, kw.word, l) == 0) {
        k = &kw;
        i += (int)l;
        break;
      }
    }
    if (!k) {
      out.put(t[i++]);
      continue;
    }
    switch (k->kind) {
      case 2:
        break;
      case 4: {
        int j = i;
        while (j < n && in_class(t[j], "rcnba123456789()")) j++;
        out.put(t + i, j - i);
        out.put('=');
        out.put(t + i, j - i);
        i = j;
        break;
      }
      case 1:
        if (i >= n) {
          out.put('(');
        } else if (is_digit19(t[i])) {
          out.put('(');
          out.put(t[i++]);
          out.put('=');
          while (i < n && is_digit19(t[i])) out.put(t[i++]);
          out.put(')');
        } else if (t[i] == '(') {
          while (i < n && !is_digit19(t[i])) out.put(t[i++]);
          if (i < n) {
            out.put(t[i]);
            out.put('=');
            i += 2;
          }
        }
        break;
      case 3: {
        bool bracket = false;
        for (; i < n && t[i] != '(' && !is_digit19(t[i]); i++)
          if (t[i] == '[') bracket = true;
        while (i < n) {
          bool opened = false;
          if (t[i] == '(') {
            while (i < n && !is_digit19(t[i]) && !(bracket && t[i] == ']')) out.put(t[i++]);
            if (i < n && t[i] == ']') {
              i++;
              break;
            }
          } else {
            out.put('(');
            opened = true;
          }
          if (i < n && is_digit19(t[i])) {
            out.put(t[i++]);
            out.put('=');
            while (i < n && is_digit19(t[i])) out.put(t[i++]);
          }
          if (i < n && t[i] == ')') {
            out.put(t[i++]);
          } else if (opened) {
            out.put(')');
          }
          if (!bracket) break;
          while (i < n && in_class(t[i], "rcnba123456789)")) out.put(t[i++]);
          while (i < n && in_class(t[i], "=-/\\,")) out.put(t[i++]);
          while (i < n && t[i] != '(' && !is_digit19(t[i]) && t[i] != ']') i++;
          if (i < n && t[i] == ']') {
            i++;
            break;
          }
        }
        break;
      }
    }
  }
}

// Step 5: inside first-level parentheses only "=-()123456789", each digit
// group behind an 'n'.
void clean_parentheses(const Text& in, Text& out) {
  out.clear();
  int depth = 0;
  for (int i = 0; i < in.n; i++) {
    char c = in.s[i];
    if (c == '(') {
      depth++;
      out.put(c);
    } else if (c == ')') {
      if (depth == 0) continue;
      depth--;
      out.put(c);
    } else if (depth == 0) {
      out.put(c);
    } else if (in_class(c, "=-123456789")) {
      if (is_digit19(c) && (i == 0 || !is_digit19(in.s[i - 1]))) out.put('n');
      out.put(c);
    }
  }
}

// Step 6: "(A=B)T" becomes "AT=BT". 0 with the message logged on a fault.
int expand_groups(const Text& in, Text& out) {
  out.clear();
  const char* t = in.s;
  for (int i = 0; i < in.n;) {
    if (t[i] == ')') {
      log_text("Unmatched brace ( ...\n", LOG_ERROR);
      return 0;
    }
    if (t[i] != '(') {
      out.put(t[i++]);
      continue;
    }
    int depth = 0, j = i;
    for (; j < in.n; j++) {
      if (t[j] == '(') depth++;
      else if (t[j] == ')' && --depth == 0) break;
    }
    if (j >= in.n) {
      log_text("Unmatched brace ( ...\n", LOG_ERROR);
      return 0;
    }
    // The group's text without inner parentheses.
    char g[CHAIN_BUF];
    int gn = 0;
    for (int k = i + 1; k < j; k++)
      if (t[k] != '(' && t[k] != ')') g[gn++] = t[k];
    g[gn] = 0;
    int tok = j + 1, tn = 0;
    while (tok + tn < in.n && in_class(t[tok + tn], kChainChars)) tn++;
    if (tn > CHAIN_TOKEN_MAX) {
      log_text("Bad token \n", LOG_NOTICE);
      return 0;
    }
    int sign = -1;
    for (int k = 0; k < gn; k++)
      if (g[k] == '=' || g[k] == '-') {
        sign = k;
        break;
      }
    if (sign < 0) {
      out.put(g, gn);
    } else {
      out.put(g, sign);
      out.put(t + tok, tn);
      out.put(g[sign]);
      out.put(g + sign + 1, gn - sign - 1);
    }
    out.put(t + tok, tn);
    i = tok + tn;
  }
  return 1;
}

// Step 7: "||" closes a nice loop back to the first node.
void close_nice_loop(const Text& in, Text& out) {
  out.clear();
  int a = 0;
  while (a < in.n && !in_class(in.s[a], kChainChars)) a++;
  int b = a;
  while (b < in.n && in_class(in.s[b], kChainChars)) b++;
  int len = b - a;
  if (!std::strstr(in.s, "||") || len <= 2 || len > NODE_MAX) {
    out = in;
    return;
  }
  for (int i = 0; i < in.n; i++) {
    if (in.s[i] == '|' && in.s[i + 1] == '|') {
      out.put('-');
      out.put(in.s + a, len);
      out.put("=*", 2);
      i++;
    } else {
      out.put(in.s[i]);
    }
  }
}

// Step 8: bare digit groups are candidate digits; a node without digits
// takes those of the node before it.
void fill_digits(const Text& in, Text& out) {
  Text tmp;
  for (int i = 0; i < in.n; i++) {
    char c = in.s[i];
    if (is_digit19(c) && (i == 0 || !in_class(in.s[i - 1], kChainChars))) tmp.put('n');
    tmp.put(c);
  }
  out.clear();
  char digits[16] = "";
  for (int i = 0; i < tmp.n;) {
    if (!in_class(tmp.s[i], kChainChars)) {
      out.put(tmp.s[i++]);
      continue;
    }
    int j = i;
    while (j < tmp.n && in_class(tmp.s[j], kChainChars)) j++;
    const char* nn = (const char*)std::memchr(tmp.s + i, 'n', (size_t)(j - i));
    bool after_sign = i > 0 && (tmp.s[i - 1] == '-' || tmp.s[i - 1] == '=');
    if (nn) {
      int k = (int)(nn - tmp.s) + 1, m = 0;
      while (k < j && is_digit19(tmp.s[k]) && m < 15) digits[m++] = tmp.s[k++];
      digits[m] = 0;
      out.put(tmp.s + i, j - i);
    } else {
      out.put(tmp.s + i, j - i);
      if (after_sign && digits[0]) {
        out.put('n');
        out.put(digits, (int)std::strlen(digits));
      }
    }
    i = j;
  }
}

// Step 10: the truths that carry the strong link L = R.
bool choose_truths(const CandSet& L, const CandSet& R) {
  CandSet U = bits_or(L, R);
  int cs[NHOUSES], ncs = 0;
  for (int s = 0; s < NHOUSES; s++) {
    CandSet b = set_bits(s);
    if (bits_empty(b)) continue;
    if (bits_empty(bits_and(b, L)) || bits_empty(bits_and(b, R))) continue;
    if (bit_count(bits_and(b, U)) < 2) continue;
    cs[ncs++] = s;
  }
  CandSet held{};
  auto take = [&](int s) {
    held = bits_or(held, bits_and(set_bits(s), U));
    return add_truth_once(s);
  };
  // Sets of the given families (all when fam < 0) that hold what remains.
  auto cover_rest = [&](int fam) {
    for (int s = 0; s < NHOUSES; s++) {
      if (fam >= 0 && s / 81 != fam) continue;
      CandSet rest = bits_minus(U, held);
      if (bits_empty(rest)) return true;
      if (!bits_empty(bits_and(set_bits(s), rest)) && !take(s)) return false;
    }
    return true;
  };
  if (ncs == 1) {
    if (!take(cs[0])) return false;
    return cover_rest(cs[0] / 81) && cover_rest(-1);
  }
  if (ncs > 1) {
    for (int i = 0; i < ncs; i++)
      if (bits_equal(set_bits(cs[i]), U)) return take(cs[i]);
    CandSet all{};
    for (int i = 0; i < ncs; i++) all = bits_or(all, set_bits(cs[i]));
    if (bits_empty(bits_minus(U, all)))
      for (int i = 0; i < ncs; i++)
        if (!take(cs[i])) return false;
  }
  int score[4] = {0, 0, 0, 0};
  for (int f = 0; f < 4; f++) {
    bool has = false;
    for (int i = 0; i < ncs; i++) has = has || cs[i] / 81 == f;
    if (!has) continue;
    for (int s = f * 81; s < f * 81 + 81; s++) {
      CandSet b = set_bits(s);
      int in = bit_count(bits_and(b, U));
      if (in) score[f] += in - bit_count(bits_minus(b, U));
    }
  }
  int best = 0;
  for (int f = 1; f < 4; f++)
    if (score[f] > score[best]) best = f;
  for (int s = best * 81; s < best * 81 + 81; s++)
    if (!bits_empty(bits_and(set_bits(s), U)) && !take(s)) return false;
  return cover_rest(-1);
}

}  // namespace

int paste_eureka(int mode) {
  reset_counts();
  char raw[CHAIN_TEXT_MAX + 1];
  g_paste_buf[PASTE_BUF_SIZE - 1] = 0;
  size_t len = strnlen(g_paste_buf, CHAIN_TEXT_MAX);
  std::memcpy(raw, g_paste_buf, len);
  raw[len] = 0;
  if (std::strlen(raw) < 4) {
    log_text("No chain to paste\n", LOG_ERROR);
    return 0;
  }
  // Result tails: from "=>" or "->" to the end of its line.
  for (const char* tail : {"=>", "->"}) {
    char* p = std::strstr(raw, tail);
    if (!p) continue;
    char run = tail[0];
    while (p > raw && p[-1] == run) p--;
    for (; *p && !in_class(*p, "\r\n\t"); p++) *p = ' ';
  }
  s_a.clear();
  for (char* p = raw; *p; p++)
    if (!in_class(*p, "0,.:; \t\n\r")) s_a.put((char)std::tolower((unsigned char)*p));
  while (s_a.n && s_a.s[s_a.n - 1] == '=') s_a.s[--s_a.n] = 0;

  apply_keywords(s_a, s_b);
  clean_parentheses(s_b, s_a);
  if (!expand_groups(s_a, s_b)) return 0;
  close_nice_loop(s_b, s_a);
  fill_digits(s_a, s_b);
  if (s_b.over) {
    log_text("paste_eureka: chain too long\n", LOG_ERROR);
    return 0;
  }
  Text& chain = s_b;

  if (!std::strchr(chain.s, '=')) {
    CandSet one{};
    int n = parse_cand_group(chain.s, 0, 1, &one);
    if (n == 1) {
      char node[CHAIN_BUF];
      std::snprintf(node, sizeof node, "%s", chain.s);
      chain.clear();
      chain.put(node, (int)std::strlen(node));
      chain.put('=');
      chain.put(node, (int)std::strlen(node));
    }
  }

  for (int i = 0; i < chain.n; i++) {
    if (chain.s[i] != '=') continue;
    CandSet L{}, R{};
    int nl = parse_cand_group(chain.s, i - 1, -1, &L);
    int nr = parse_cand_group(chain.s, i + 1, 1, &R);
    // Nodes joined by '|' belong to the same side.
    for (int j = i - 1; nl && j > 0; j--) {
      if (chain.s[j] == '|' && in_class(chain.s[j - 1], kChainChars)) {
        parse_cand_group(chain.s, j - 1, -1, &L);
      } else if (!in_class(chain.s[j], kChainChars)) {
        break;
      }
    }
    for (int j = i + 1; nr && j + 1 < chain.n; j++) {
      if (chain.s[j] == '|' && in_class(chain.s[j + 1], kChainChars)) {
        parse_cand_group(chain.s, j + 1, 1, &R);
      } else if (!in_class(chain.s[j], kChainChars)) {
        break;
      }
    }
    if (!nl || !nr || bits_empty(L) || bits_empty(R)) {
      log_text("Bad rcn at   ", LOG_FILE_ERROR);
      log_text(chain.s + i, LOG_PLAIN);
      log_text("\n", LOG_PLAIN);
      return 0;
    }
    if (!choose_truths(L, R)) return 0;
  }
  if (s_overflow) return 0;
  if ((mode & 2) && g_path_count > 0) {
    log_text("adding\n", LOG_ERROR);
    const PathRecord& p = g_paths[g_cur_path];
    const u8* base = g_path_setbits + p.base_bits;
    for (int s = 0; s < NHOUSES; s++)
      if (p.base_count && setbit_test(base, s) && !add_truth_once(s)) return 0;
  }
  if (!g_paste_truth_count) {
    log_text("No truths \n", LOG_NOTICE);
    return 0;
  }
  g_paste_link_count = 0;
  store_pasted(PATH_CHAIN);
  run_path_solvers(g_cur_path, (mode & 1) ? 0 : 3, 0);
  log_fmt(LOG_INFO, "Eureka chain, %d truths\n", g_paste_truth_count);
  return 1;
}
