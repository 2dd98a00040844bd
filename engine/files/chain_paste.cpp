/*
 * Turns a pasted Eureka chain into the truths of a path. paste_eureka copies the paste buffer,
 * strips result tails and separators, then passes the text back and forth between two static
 * buffers, each step reading one and writing the other. The order matters: keywords produce
 * parentheses that are then cleaned and expanded, and nodes inherit digits only once the groups
 * are gone. Each '=' then yields two candidate sets, for which choose_truths picks the truths.
 * These are stored without links and handed to the path solvers. The static buffers allow one
 * paste at a time.
 */
#include "engine/files/set_paste.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "engine/core/bounded_text.h"
#include "engine/core/grid.h"
#include "engine/core/log.h"
#include "engine/core/path_store.h"
#include "engine/core/set_names.h"
#include "engine/files/paste.h"
#include "engine/files/paste_bits.h"
#include "engine/host.h"
#include "engine/search/path_ops.h"

int paste_chain(int mode) {
  g_stop_request = 0;
  return paste_eureka(mode);
}

// Copies the run of chain characters at text, or behind the first delimiter when one is given, and
// returns where the run ends. out needs CHAIN_TOKEN_MAX + 1 bytes. Null means that the delimiter
// was not found within the limit or that the run is too long; in the second case out holds the
// cut, terminated run.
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

// Reads the node nearest to pos in the direction of step, 1 or -1. Landing anywhere inside a node
// is enough, since the run is widened both ways. Returns how many candidates the node names
// (r12c3n45 names 4), or 0 if it is missing or lacks digits or a full position. Live candidates
// are added to bits without clearing it, so calls can build a union.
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
    // Digits before the first letter are ignored, as is a tenth digit for the same letter.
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
          // b5a6 gives bx = 4 and ps = 5, so r = 3 + 1 = 4 and c = 3 + 2 = 5, both counted from 0.
          int bx = (box ? lists[3][i] : 0) - 1, ps = lists[4][j] - 1;
          r = bx / 3 * 3 + ps / 3;
          c = bx % 3 * 3 + ps % 3;
        } else {
          r = lists[0][i] - 1;
          c = lists[1][j] - 1;
        }
        int cand = cand_at(r, c, lists[2][k] - 1);
        // Counted before the live test, so a node whose candidates are all gone returns a nonzero
        // count and adds nothing to bits. Callers have to check both.
        n++;
        if (cand_live(cand)) bit_on(bits, cand);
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
    // One byte stays reserved for the terminator, which lets the steps look one character past the
    // end.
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
// The first matching word wins, so a longer word must stand before its own beginning: with
// krakencol first, krakencolumn would leave "umn" in the text.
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
      // Kind 4 repeats the run behind the word on both sides of a strong link: ahs(12)r3 becomes
      // (12)r3=(12)r3.
      case 4: {
        int j = i;
        while (j < n && in_class(t[j], "rcnba123456789()")) j++;
        out.put(t + i, j - i);
        out.put('=');
        out.put(t + i, j - i);
        i = j;
        break;
      }
      // Kind 1 splits the digits behind the word after the first one: als123r4 becomes (1=23)r4,
      // which expand_groups later turns into two linked nodes. At the end of the text only an
      // unclosed '(' is written, which expand_groups rejects.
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
      // Kind 3 splits digits the same way, for one group or, after a '[', for each group up to the
      // ']': sdc[12r1-34r2] becomes (1=2)r1-(3=4)r2.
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
      // A stray ')' is dropped here, so the only mismatch left for expand_groups is a '(' that is
      // never closed.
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
    // g cannot overflow: the group is shorter than the Text it comes from, which has the same
    // capacity.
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
    // Only the first sign splits the group, and the part on either side of it gets the token:
    // (n1=n23)r4c5 becomes n1r4c5=n23r4c5. Without a sign the token is just appended, so (n12)r4c5
    // becomes n12r4c5.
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
  // The text passes through unchanged without a "||", or when the first node has at most two
  // characters or more than NODE_MAX. Otherwise, with n1r1c1 as first node, each "||" becomes
  // "-n1r1c1=*".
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
    // 3r1c1 becomes n3r1c1, while digits further inside a node already follow a letter and stay as
    // they are.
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
    // Only a node right behind a sign inherits digits: n3r1c1=r1c5 becomes n3r1c1=r1c5n3. They can
    // go last because parse_cand_group takes the letters in any order.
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
    // If L and R are the same single candidate, each set holding it meets both sides but has only
    // one candidate of U, so it does not count as common.
    if (bit_count(bits_and(b, U)) < 2) continue;
    cs[ncs++] = s;
  }
  // The candidates of U that lie in a set already taken; cover_rest works on what is left.
  CandSet held{};
  auto take = [&](int s) {
    held = bits_or(held, bits_and(set_bits(s), U));
    return paste_add_truth(s);
  };
  // Sets of the given families (all when fam < 0) that hold what remains.
  auto cover_rest = [&](int fam) {
    // Greedy in set order: a set is taken if it holds a candidate not yet held. False means that
    // paste_add_truth refused a set, not that candidates were left over.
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
    // What the common set misses is sought in its own family of 81 sets first, then in all of
    // them.
    return cover_rest(cs[0] / 81) && cover_rest(-1);
  }
  if (ncs > 1) {
    // A set holding exactly the candidates of U carries the link by itself, so nothing else is
    // taken.
    for (int i = 0; i < ncs; i++)
      if (bits_equal(set_bits(cs[i]), U)) return take(cs[i]);
    CandSet all{};
    for (int i = 0; i < ncs; i++) all = bits_or(all, set_bits(cs[i]));
    if (bits_empty(bits_minus(U, all)))
      for (int i = 0; i < ncs; i++)
        if (!take(cs[i])) return false;
  }
  // Rates each family that has a common set: a set touching U adds its candidates inside U and
  // subtracts those outside. With 2 inside and 1 outside it adds 1, with 2 inside and 3 outside it
  // adds -1. A tie goes to the lower family.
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

// Returns 1 once the path is stored and its solvers have run. Every return of 0 comes before
// paste_store_sets.
int paste_eureka(int mode) {
  paste_reset_counts();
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
    // Backing up over the repeated sign takes in longer arrows such as "==>". Any '=' left behind
    // would be read as a strong link.
    char run = tail[0];
    while (p > raw && p[-1] == run) p--;
    for (; *p && !in_class(*p, "\r\n\t"); p++) *p = ' ';
  }
  s_a.clear();
  // Dropping line breaks joins a chain spread over several lines, and dropping 0 leaves 1 to 9 as
  // the only digits the later steps meet.
  for (char* p = raw; *p; p++)
    if (!in_class(*p, "0,.:; \t\n\r")) s_a.put((char)std::tolower((unsigned char)*p));
  while (s_a.n && s_a.s[s_a.n - 1] == '=') s_a.s[--s_a.n] = 0;

  // The steps alternate the buffers and have to end in s_b, which is tested for overflow and then
  // read as the chain.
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

  // A lone node naming one candidate is linked to itself, so that the loop below finds a truth for
  // it. It is copied out first because clear empties the text it lies in.
  if (!std::strchr(chain.s, '=')) {
    CandSet one{};
    int n = parse_cand_group(chain.s, 0, 1, &one);
    if (n == 1) {
      char node[CHAIN_BUF];
      copy_cut(node, sizeof node, chain.s);
      chain.clear();
      chain.put(node, (int)std::strlen(node));
      chain.put('=');
      chain.put(node, (int)std::strlen(node));
    }
  }

  for (int i = 0; i < chain.n; i++) {
    // Only '=' produces truths; here a '-' merely separates nodes.
    if (chain.s[i] != '=') continue;
    CandSet L{}, R{};
    int nl = parse_cand_group(chain.s, i - 1, -1, &L);
    int nr = parse_cand_group(chain.s, i + 1, 1, &R);
    // Nodes joined by '|' belong to the same side.
    for (int j = i - 1; nl && j > 0; j--) {
      // In A|B=C the walk back from '=' passes over B, meets the '|' and adds A to L. Any other
      // separator ends the side.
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
  if (paste_overflowed()) return 0;
  // Mode bit 2 adds the current path's truths to the pasted ones. They are read before
  // paste_store_sets runs, and only after the whole chain has parsed.
  if ((mode & 2) && g_path_count > 0) {
    log_text("adding\n", LOG_ERROR);
    const PathRecord& p = g_paths[g_cur_path];
    const u8* base = g_path_setbits + p.base_bits;
    for (int s = 0; s < NHOUSES; s++)
      if (p.base_count && setbit_test(base, s) && !paste_add_truth(s)) return 0;
  }
  if (!g_paste_truth_count) {
    log_text("No truths \n", LOG_NOTICE);
    return 0;
  }
  g_paste_link_count = 0;
  paste_store_sets(PATH_CHAIN);
  run_path_solvers(g_cur_path, (mode & 1) ? 0 : 3, 0);
  log_fmt(LOG_INFO, "Eureka chain, %d truths\n", g_paste_truth_count);
  return 1;
}
