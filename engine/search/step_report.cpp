// The step text of a found path and its hand-over to the path store.
#include <cstdio>
#include <cstring>

#include "engine/core/found_path.h"
#include "engine/core/hooks.h"
#include "engine/core/log.h"
#include "engine/core/path_store.h"
#include "engine/host.h"
#include "engine/search/exact_cover.h"
#include "engine/search/finder_call.h"
#include "engine/search/perms.h"

// The text lives in one static buffer, so the next call overwrites it. Row, column and digit
// indexes 3, 4 and 6 give "r4c5 <> 7"; a cand out of range leaves the buffer as it was.
const char* cand_elim_text(int cand) {
  static char text[16];
  if (cand >= 0 && cand < NCANDS) {
    // "r%dc%d <> %d": every number is one digit.
    std::memcpy(text, "r0c0 <> 0", 10);
    text[1] = (char)('1' + cand_row(cand));
    text[3] = (char)('1' + cand_col(cand));
    text[8] = (char)('1' + cand_digit(cand));
  }
  return text;
}

// Writes the family letter and then, for each member, the one coordinate that varies inside such a
// house: the column for family 0, the row for 1, the digit for 2, the place in the box for 3. The
// count goes to g_set_member_counts only for slots 0 to 3; the returned length leaves out the
// terminator.
int format_set_members(char* out, int family, int slot, const u32* bits) {
  int n = 0, len = 0;
  if (family >= 0 && family < 4) {
    out[len++] = "crna"[family];
    for (int i = fast_next_bit(bits, 0); i >= 0; i = fast_next_bit(bits, i + 1)) {
      int x = g_fast_cand[i], r = cand_row(x), c = cand_col(x);
      int v = family == 0 ? c : family == 1 ? r : family == 2 ? cand_digit(x) : box_pos_of(r, c);
      out[len++] = (char)('1' + v);
      n++;
    }
  }
  if (!n) {
    // Drops the family letter already written, so an empty group reads "-" alone.
    len = 0;
    out[len++] = '-';
  }
  out[len] = 0;
  if (slot >= 0 && slot < 4) g_set_member_counts[slot] = n;
  return len;
}

// " 5r1{" and its kin: the truth's house in digit-first notation. Every
// number is one digit; the text is written for every reported path.
static int truth_header(char* out, int s) {
  // A house number is 81 * family + 9 * a + b. House 4 has a = 0 and b = 4 and gives " 5r1{";
  // house 166 is family 2 with the same a and b and gives " r1c5{".
  const int family = s / 81, k = s % 81;
  const char a = (char)('1' + k / 9), b = (char)('1' + k % 9);
  out[0] = ' ';
  if (family == 2) {
    std::memcpy(out + 1, "r0c0{", 6);
    out[2] = a;
    out[4] = b;
    return 6;
  }
  out[1] = b;
  out[2] = "rc-b"[family];
  out[3] = a;
  out[4] = '{';
  out[5] = 0;
  return 5;
}

// The last level just closes. Earlier ones show their pending count as one to three colons, or a
// dash for other counts; report style 2 shows two colons for anything above two.
static const char* closing_mark(int level, int depth) {
  if (level == depth) return "}";
  int pend = g_finder_pending[level];
  if (g_report_style == 2 && pend > 2) return "} ::";
  switch (pend) {
    case 1: return "} :";
    case 2: return "} ::";
    case 3: return "} :::";
    default: return "} -";
  }
}

static void write_step_text(int target) {
  // "%s = " of the target's text.
  const char* name = cand_elim_text(target);
  const size_t name_len = strnlen(name, 15);
  std::memcpy(g_step_text, name, name_len);
  std::memcpy(g_step_text + name_len, " = ", 4);
  int len = (int)name_len + 3;
  for (int M = 0; M <= g_finder_depth; M++) {
    int s = g_finder_truths[M];
    if (s < 0 || s >= NHOUSES) continue;
    const u32* S = g_fast_set_bits[s];
    FastBits g1, g2, g3;
    bool last = M == g_finder_depth;
    for (int w = 0; w < FAST_WORDS; w++) {
      // Splits the truth's members into three disjoint groups that together make up the whole
      // house. Open members are taken out first, so one that is both open and linked is shown as
      // open; the last level has no open group.
      g3.w[w] = last ? 0 : S[w] & s_rep_open[M].w[w];
      g1.w[w] = S[w] & s_rep_link[M].w[w] & ~g3.w[w];
      g2.w[w] = S[w] & ~g1.w[w] & ~g3.w[w];
    }
    char piece[96];
    int n = truth_header(piece, s);
    int family = s / 81;
    n += format_set_members(piece + n, family, 0, g1.w);
    piece[n++] = ',';
    n += format_set_members(piece + n, family, 1, g2.w);
    piece[n++] = ',';
    n += format_set_members(piece + n, family, 2, g3.w);
    const char* mark = closing_mark(M, g_finder_depth);
    const size_t mark_len = std::strlen(mark);
    std::memcpy(piece + n, mark, mark_len + 1);
    n += (int)mark_len;
    // A piece that does not fit is left out whole, along with all later levels, so the text never
    // ends inside a truth. The copy below takes n + 1 bytes to bring the terminator along.
    if (len + n > STEP_TEXT_MAX) break;
    std::memcpy(g_step_text + len, piece, (size_t)n + 1);
    len += n;
  }
}

// The path the finder's words hold, with the target after its last truth.
static FoundPath found_path(int target, u32 flags) {
  FoundPath p;
  p.truths = g_finder_truths;
  p.levels = g_finder_depth + 1;
  p.link_cand = g_finder_link_cand;
  p.link_aux = g_finder_link_aux;
  p.link_aux2 = g_finder_link_aux2;
  p.result = result_lists();
  p.text = g_step_text;
  p.target = target;
  p.flags = flags;
  p.reported_elims = g_report_elims;
  p.reported_assigns = g_report_assigns;
  p.final_perms = g_fperm_final_perms;
  p.growth = g_fperm_growth;
  return p;
}

// Gives 0 only when the report hook returns 0; a stop request or a rating run gives 1. The longest
// length is updated before either can end the call.
int report_path(int target, u32 flags) {
  if (g_finder_depth + 1 > g_finder_max_len) g_finder_max_len = g_finder_depth + 1;
  if (g_record_mode & RECORD_RATING) return 1;
  if (g_finder_depth > FINDER_MAX_DEPTH) {
    std::printf("!!!!!!!! nQ>=MAXQ (%d)  fixxed\n", g_finder_depth + 1);
    g_finder_depth = FINDER_MAX_DEPTH;
  }
  g_finder_truths[g_finder_depth + 1] = (i16)target;
  // A caller without a result of its own gets the plain one: a single elimination, the target, and
  // no assignments. Setting the flag tells the hook that the result lists are filled.
  if (!(flags & REPORT_OWN_RESULT)) {
    g_report_elims = 1;
    g_report_assigns = 0;
    g_kill = 1;
    g_assign_count = 0;
    g_elim_list[0] = (i16)target;
    flags |= REPORT_OWN_RESULT;
  }
  if (g_finder_mode.load() > 3) log_text("methodflag>3)\n", 4099);
  write_step_text(target);
  if (g_stop_request.load()) return 1;
  if (!hook_finder_report(found_path(target, flags))) return 0;
  if (g_stop_request.load() && g_path_count > 0) {
    // Stopped while recording: the half-taken path goes again.
    g_path_count--;
    g_cur_path--;
    return 1;
  }
  if (g_record_mode & RECORD_SET_STEP) g_solve_step = g_cur_path;
  return 1;
}
