/*
 * Turns the text in the paste buffer into a list of truths and a list of links, and makes them the
 * current path. Set pastes read the names inside each brace group; ribbon and nrctz pastes take
 * one truth from the prefix in front of each group. Both kinds reset the shared counts first, fill
 * the shared lists, have them accepted and only then replace the stored paths. A list that
 * overflows ends the paste with the old paths still in place.
 */
#include "engine/files/set_paste.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "engine/core/grid.h"
#include "engine/core/log.h"
#include "engine/core/path_store.h"
#include "engine/core/set_names.h"
#include "engine/files/paste.h"
#include "engine/files/paste_bits.h"
#include "engine/host.h"
#include "engine/search/path_ops.h"

// The counts say how much of each list is valid; a reset zeroes only them and leaves old entries
// behind.
i32 g_paste_truth_count;
i32 g_paste_link_count;
i16 g_paste_truths[PASTE_LIST_MAX];
i16 g_paste_links[PASTE_LIST_MAX];

namespace {

// Upper case is enough, because prefix_truth converts before it looks here. A names no house but
// is let through, so that it is reported as bad syntax and not silently dropped.
const char* const kPrefixChars = "RCNBA123456789";

// Marks truths added through paste_add_truth. parse_set_group does not consult it, so a set
// written twice there is listed twice.
bool s_seen[NHOUSES];
bool s_overflow;
int s_names_logged, s_names_skipped;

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
  // Room for a six-character name, the space and the NUL; snprintf cuts anything longer.
  char line[8];
  std::snprintf(line, sizeof line, "%s ", name);
  paste_log(line, flags);
}

void start_logging() { s_names_logged = s_names_skipped = 0; }
void end_logging() {
  if (s_names_skipped) log_fmt(LOG_PLAIN, "\n(%d more log lines of the paste not shown)\n", s_names_skipped);
}

// On a full list nothing is stored and the result is false. The error is logged once per paste,
// and the flag later makes the caller refuse the paste as a whole.
bool push_set(i16* list, i32* count, int s, const char* what) {
  if (*count >= PASTE_LIST_MAX) {
    if (!s_overflow) log_fmt(LOG_ERROR, "paste: more than %d %s\n", PASTE_LIST_MAX, what);
    s_overflow = true;
    return false;
  }
  list[(*count)++] = (i16)s;
  return true;
}


// The common end of the set, ribbon and nrctz pastes: refuses an empty or
// declined list, else the lists become the only path.
int accept_sets(const char* empty_message) {
  if (!g_paste_truth_count && !g_paste_link_count) {
    log_text(empty_message, LOG_NOTICE);
    return 0;
  }
  int bad = report_bad_sets(g_paste_truths, g_paste_links, g_paste_truth_count, g_paste_link_count);
  // The question is asked only when some set is bad, and any answer but 0 declines. The lists stay
  // filled after a refusal, so a caller has to go by the return value.
  if (bad && confirm_bad_sets(bad) != 0) {
    log_text(empty_message, LOG_NOTICE);
    return 0;
  }
  return 1;
}

// Four blocks of 81 indices, 0 to 323 in all. Digit 5 in row 3 is 9 * 2 + 4 = 22; the cell in row
// 4, column 7 is 162 + 27 + 6 = 195.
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

bool paste_overflowed() { return s_overflow; }

void paste_reset_counts() {
  g_paste_truth_count = g_paste_link_count = 0;
  s_overflow = false;
  // Without this, truths of the previous paste would be taken for repeats and left out.
  std::memset(s_seen, 0, sizeof s_seen);
  start_logging();
}

void paste_store_sets(u32 flags) {
  g_view_opts.fetch_and(~(u32)VIEW_HIDE_ASSIGNED);
  // The old paths go before the new one is added, and index 0 is then selected as the current
  // path.
  reset_paths();
  g_logic_opts.fetch_and(~(u32)(LOGIC_CAND_ENTRY | LOGIC_COVER_GROUPS | LOGIC_AUTO));
  g_logic_opts.fetch_or(LOGIC_TRUTH_ENTRY);
  add_path(g_paste_truths, g_paste_links, g_paste_truth_count, g_paste_link_count, flags);
  g_cur_path = 0;
}

bool paste_add_truth(int s) {
  // An index out of range or already seen is ignored and still returns true; false means only that
  // the list is full.
  if (s < 0 || s >= NHOUSES || s_seen[s]) return true;
  s_seen[s] = true;
  return push_set(g_paste_truths, &g_paste_truth_count, s, "truths");
}

int report_bad_sets(const i16* truths, const i16* links, int ntruths, int nlinks) {
  int bad = 0;
  for (int side = 0; side < 2; side++) {
    const i16* list = side ? links : truths;
    int n = side ? nlinks : ntruths;
    for (int i = 0; i < n; i++) {
      int s = list[i];
      // The range test comes first, so set_live is never asked about an index outside the houses.
      if (s >= 0 && s < NHOUSES && set_live(s)) continue;
      if (bad < PASTE_LOG_NAMES_MAX)
        log_fmt(LOG_ERROR, "[%d <%s>]", i, side ? link_name(s) : truth_name(s));
      // Counting goes on after the log limit, so the result is the full number of bad sets.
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
    // Leaves the loop but still returns 1 below, so the sets read so far stand and the paste goes
    // on.
    if (letter > 9) {
      log_text("Too many digits for set\n", LOG_ERROR);
      break;
    }
    // The whole token is checked before any of its sets is added, so a bad one adds nothing. A
    // second letter is caught here as a non-digit.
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
    // Each digit before the letter is combined with each one after it: 12R34 gives 1R3, 2R3, 1R4
    // and 2R4. A token with no digits on one side gives no sets.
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
  paste_reset_counts();
  g_paste_buf[PASTE_BUF_SIZE - 1] = 0;
  if (std::strlen(g_paste_buf) < 4) {
    log_text("No sets to paste\n", LOG_ERROR);
    return 0;
  }
  // Parsing starts from a copy of the grid without its user marks; the live grid is overwritten
  // only once the lists are accepted.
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
    // A bad group ends the reading but keeps the sets before it, which still go on to be accepted.
    // Only an overflow throws them away.
    if (!parse_set_group(p, g_paste_truths, g_paste_links, all_truths)) break;
    p = close + 1;
  }
  end_logging();
  if (s_overflow) return 0;
  if (!accept_sets("No Sets \n")) return 0;
  std::memcpy(g_grid, g_set_paste_image, sizeof g_grid);
  paste_store_sets(0);
  log_fmt(LOG_NOTICE, "\nTruths %d, Links %d\n", g_paste_truth_count, g_paste_link_count);
  return 1;
}

// A result of 1 means the text is refused: it has a 0 or a letter other than a and b, in either
// case. 0 means it passes. At most 100 characters are looked at.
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
  // One letter is the digit-letter-index form, using the digits right beside it: 5R3 is set 22.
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
  // With two letters each digit follows its own letter. 0 can stand for a missing one because real
  // digits start at 1.
  int da = letters[0] + 1 < n && is_digit19(t[letters[0] + 1]) ? t[letters[0] + 1] - '0' : 0;
  int db = letters[1] + 1 < n && is_digit19(t[letters[1] + 1]) ? t[letters[1] + 1] - '0' : 0;
  if (!da || !db) {
    log_text(bad_digit, LOG_NOTICE);
    return -1;
  }
  // The letters may come in either order, so R4C7 and C7R4 both name cell set 195.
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
  // In nrctz, N with a house letter names a digit in that house, and the braces may then hold only
  // the listed letters: N5R3 is set 22, with only C allowed inside.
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
  paste_reset_counts();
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
    // Keeps the 15 characters nearest the brace when the prefix is longer.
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
    // Truths from earlier groups are kept and still offered for acceptance.
    if (s < 0) break;
    if (!paste_add_truth(s)) return 0;
    p = close + 1;
  }
  if (s_overflow) return 0;
  if (!accept_sets("No truths \n")) return 0;
  paste_store_sets(PATH_CHAIN);
  // Has to follow the store, which has just made the pasted chain the current path.
  run_path_solvers(g_cur_path, 0, 0);
  log_fmt(LOG_INFO, nrctz ? "Paste nrctz[%d]\n" : "Paste ribbon[%d]\n", g_paste_truth_count);
  return 1;
}

}  // namespace

int paste_ribbon() { return paste_truth_names(false); }
int paste_nrctz() { return paste_truth_names(true); }

void paste_nice_loop() { log_text("nice loop paste\n", LOG_PLAIN); }

