/*
 * Turns the marked live candidates of an image into compact text by a greedy cover. Each round,
 * best_mark_group picks the house holding the most remaining marks, and compact_result_text writes
 * that house as one group and clears its marks. Eliminations go first, then assignments. The
 * clearing works on the shared buffer s_work_marks, so the caller's image stays unchanged but
 * calls must not overlap.
 */
#include "engine/solver/result_text.h"

#include <cstring>

#include "engine/core/bounded_text.h"
#include "engine/core/byte_scan.h"
#include "engine/core/grid.h"
#include "engine/core/log.h"
#include "engine/core/marks.h"
#include "engine/host.h"

static u8 s_work_marks[NCANDS];

enum : u8 {
  MARK_ELIM = KILL_OUTSIDE | KILL_INSIDE,
  MARK_ASSIGN = KILL_ASSIGNED,
};

int best_mark_group(const u8* image, int mask) {
  // Each marked live candidate counts for its row-digit, column-digit and
  // cell sets.
  u8 count[243] = {};
  auto add = [&count](int c) {
    if (!cand_live(c)) return;
    int r = c / 81, col = c / 9 % 9, d = c % 9;
    count[9 * r + d]++;
    count[81 + 9 * col + d]++;
    count[162 + 9 * r + col]++;
  };
  int c = 0;
  // Sixteen marks at a time: most are clear.
  for (; c + 16 <= NCANDS; c += 16)
    for (u32 hits = bytes_with_bits16(image + c, (u8)mask); hits; hits &= hits - 1) add(c + __builtin_ctz(hits));
  for (; c < NCANDS; c++)
    if (image[c] & mask) add(c);
  // The strict comparison below keeps the lowest index on ties, so a lone candidate is written in
  // its row-digit form.
  int best = -1, most = 0;
  for (int s = 0; s < 243; s++)
    if (count[s] > most) {
      most = count[s];
      best = s;
    }
  return best;
}

int compact_result_text(const u8* image, char* out, int flags, int out_size) {
  std::memcpy(s_work_marks, image, NCANDS);
  BoundedText o(out, out_size);
  int total = 0, line_start = 0, elims = 0;
  for (int pass = 0; pass < 2; pass++) {
    int mask = pass == 0 ? MARK_ELIM : MARK_ASSIGN;
    if (!(flags & (pass == 0 ? COMPACT_ELIMS : COMPACT_ASSIGNS))) continue;
    int marked = 0;
    for (int c = 0; c < NCANDS; c++) marked += (s_work_marks[c] & mask) && cand_live(c);
    // A candidate marked for both passes counts twice.
    total += marked;
    if (pass == 0) elims = marked;
    if (pass == 1 && (flags & COMPACT_BREAKS) && elims > 5 && marked) {
      o.put("\n     ");
      line_start = o.len - 5;
    }
    const char* sign = pass == 0 ? "<>" : "=";
    int s;
    // Ends because each chosen house holds at least one marked live candidate, whose mask bits are
    // cleared below.
    while ((s = best_mark_group(s_work_marks, mask)) >= 0) {
      char list[10];
      int n = 0;
      for (int p = 0; p < 9; p++) {
        int c = house_cand(s, p);
        if ((s_work_marks[c] & mask) && cand_live(c)) {
          list[n++] = (char)('1' + p);
          s_work_marks[c] &= (u8)~mask;
        }
      }
      list[n] = 0;
      // For example, s = 100 gives f = 1, a = 3, b = 2: column 3, digit 2, with the rows in list.
      int f = s / 81, a = s % 81 / 9 + 1, b = s % 9 + 1;
      if (f == 0) o.fmt("r%dc%s%s%d, ", a, list, sign, b);
      else if (f == 1) o.fmt("r%sc%d%s%d, ", list, a, sign, b);
      else o.fmt("r%dc%d%s%s, ", a, b, sign, list);
      if ((flags & COMPACT_BREAKS) && o.len - line_start > 65) {
        o.put("\n     ");
        // Five back is the first indent space, so the indent counts towards the line's length.
        line_start = o.len - 5;
      }
    }
  }
  if (o.over) {
    log_text("compact_result_text: text too long\n", LOG_ERROR);
    out[0] = 0;
    return -1;
  }
  // The last ", " near the end loses its comma.
  for (int i = o.len - 2; i >= 0 && i >= o.len - 5 - 2; i--)
    if (out[i] == ',' && out[i + 1] == ' ') {
      out[i] = ' ';
      break;
    }
  if (flags & COMPACT_BREAKS) o.put("\n");
  // The closing newline can itself overflow, hence a second check.
  if (o.over) {
    log_text("compact_result_text: text too long\n", LOG_ERROR);
    out[0] = 0;
    return -1;
  }
  return total;
}
