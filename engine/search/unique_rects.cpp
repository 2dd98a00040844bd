/*
 * Turns the user's markers into records of deadly patterns, each with a bit mask and a limit on
 * how many of its candidates a perm may hold. setup_urs either builds one record from a large
 * marker set, judged by check_aur_set, or tries each marker pair as a rectangle. g_ur_records and
 * g_ur_bits run in parallel and only their first g_ur_count entries count; perm_hits_ur and
 * perm_breaks_ur then compare perms with them.
 */
#include "engine/search/unique_rects.h"

#include <cstring>

#include "engine/core/bit_count.h"
#include "engine/core/grid.h"
#include "engine/host.h"
#include "engine/search/aur_dlx.h"

CandBits g_ur_bits[MAX_URS];
i32 g_ur_result;

static i32 s_aur_stamp;

void clear_urs() { g_ur_count = 0; }

static int held_count(const CandBits* bits, const CandBits& ur) {
  int words = g_bit_words > CANDBITS_WORDS ? CANDBITS_WORDS : g_bit_words;
  int n = 0;
  for (int w = 0; w < words; w++) n += bit_count32(bits->w[w] & ur.w[w]);
  return n;
}

int perm_hits_ur(const CandBits* bits) {
  if (!bits) return 0;
  for (int k = 0; k < g_ur_count && k < MAX_URS; k++) {
    // A record whose limit is below three must be tested sooner.
    int most = g_ur_records[k].limit < UR_LIMIT ? g_ur_records[k].limit : (int)UR_LIMIT;
    if (held_count(bits, g_ur_bits[k]) > most) return 1;
  }
  return 0;
}

// Unlike perm_hits_ur, this uses the record's own limit uncapped: with a limit of 5, six held
// candidates break it, while perm_hits_ur already answers 1 at four.
int perm_breaks_ur(const CandBits* bits) {
  if (!bits) return 0;
  for (int k = 0; k < g_ur_count && k < MAX_URS; k++)
    if (held_count(bits, g_ur_bits[k]) > g_ur_records[k].limit) return 1;
  return 0;
}

// Candidates that are not live or have no bit are skipped, so the mask may hold fewer than count
// bits.
static void set_bits_of(const i16* cands, int count, CandBits* out) {
  cb_zero(*out);
  for (int k = 0; k < count; k++) {
    int c = cands[k];
    if (c < 0 || c >= NCANDS || !(g_grid[c] & GRID_LIVE)) continue;
    int bit = g_cand_bit[c];
    if (bit >= 0 && bit < MAX_CANDS) cb_set(*out, bit);
  }
}

static int unsolved_cells() {
  int n = 0;
  for (int cell = 0; cell < NCELLS; cell++)
    for (int d = 0; d < 9; d++)
      if (g_grid[cell * 9 + d] & GRID_LIVE) {
        n++;
        break;
      }
  return n;
}

// Collects the pattern's houses and extents, rejects it if a house holds just one of its
// candidates, then asks the two exact-cover tests for a bound. A return of 0 does not by itself
// mean rejection, as the two-candidate case below can still set g_ur_result; callers must read
// that, and clear it beforehand.
i32 check_aur_set(UrRecord* record) {
  if (!record) return 0;
  if (++s_aur_stamp <= 0) s_aur_stamp = 1;
  int n = record->cand_count > UR_CAND_LIST ? (int)UR_CAND_LIST : (int)record->cand_count;
  // The low ends start above any index and the high ends at zero, so the first candidate sets
  // both.
  record->rows[0] = record->cols[0] = record->digits[0] = 10;
  record->rows[1] = record->cols[1] = record->digits[1] = 0;
  std::memset(record->house_counts, 0, sizeof record->house_counts);
  CandBits footprint;
  cb_zero(footprint);
  static u8 touched[NSETS];
  std::memset(touched, 0, sizeof touched);
  i16 set_list[MAX_AUSET];
  int nsets = 0;
  for (int k = 0; k < n; k++) {
    int c = record->cand_list[k];
    if (c < 0 || c >= NCANDS || !(g_grid[c] & GRID_LIVE)) continue;
    bool repeated = false;
    // Counting a repeated candidate twice would raise touched to 2 and hide a house that really
    // holds only one.
    for (int j = 0; j < k && !repeated; j++) repeated = record->cand_list[j] == c;
    if (repeated) continue;
    CandidateRecord& cr = g_cands[c];
    cr.stamp = s_aur_stamp;
    int r = cand_row(c), col = cand_col(c), d = cand_digit(c);
    if (r < record->rows[0]) record->rows[0] = (u8)r;
    if (r > record->rows[1]) record->rows[1] = (u8)r;
    if (col < record->cols[0]) record->cols[0] = (u8)col;
    if (col > record->cols[1]) record->cols[1] = (u8)col;
    if (d < record->digits[0]) record->digits[0] = (u8)d;
    if (d > record->digits[1]) record->digits[1] = (u8)d;
    int bit = g_cand_bit[c];
    if (bit >= 0 && bit < MAX_CANDS) cb_set(footprint, bit);
    // The candidate's four houses: row-digit, column-digit, cell and box-digit. Row 0, column 4,
    // digit 6 gives 6, 123, 166 and 258.
    const int four[4] = {9 * r + d, 81 + 9 * col + d, 162 + 9 * r + col,
                         243 + 9 * box_of(r, col) + d};
    for (int f = 0; f < 4; f++) {
      int s = four[f];
      if (!touched[s]) {
        if (nsets == MAX_AUSET) {
          log_text("MAX_AUSET\n", LOG_ERROR);
          return 0;
        }
        set_list[nsets++] = (i16)s;
        record->house_counts[f]++;
      }
      touched[s]++;
    }
  }
  // A set that holds one candidate of the pattern cannot swap it: not deadly.
  for (int k = 0; k < nsets; k++)
    if (touched[set_list[k]] == 1) return 0;
  // A perm holds at most one candidate per house, so the family with the fewest touched houses
  // caps how many of the pattern it can hold.
  u8 least = record->house_counts[0];
  for (int f = 1; f < 4; f++)
    if (record->house_counts[f] < least) least = record->house_counts[f];
  record->min_houses = least;
  i32 size = 0, bound = 0;
  // A pattern with a single filling is not deadly: the solution may be it.
  i32 result = check_aur_dlx(set_list, nsets, &size, &footprint);
  if (result < 0 || result == 1) return 0;
  if (result > 0) {
    g_ur_result = UR_RESULT_AUR_FORMS;
    bound = size;
  } else {
    // Runs only when the first test gave 0. If this one gives 0 too, the bound falls back to the
    // family minimum.
    result = DLXAUR(set_list, nsets, &size, record->house_counts, least, &footprint);
    if (result < 0 || result == 1) return 0;
    if (result > 0) {
      g_ur_result = UR_RESULT_PMUG_FORMS;
      bound = size;
    } else {
      bound = least;
    }
  }
  // As many candidates as two per touched cell. If each touched house also has size 2 or holds
  // exactly two of the pattern, the result code set by the tests is replaced by a two-candidate
  // one.
  if (record->house_counts[2] * 2 == record->cand_count) {
    bool two_each = true;
    for (int k = 0; k < nsets && two_each; k++) {
      int s = set_list[k];
      two_each = g_set_size[s] == 2 || touched[s] == 2;
    }
    if (two_each) {
      g_ur_result = record->house_counts[2] == unsolved_cells() ? UR_RESULT_ALL_CELLS
                                                                : UR_RESULT_BIVALUE;
      if (result == 0) g_ur_result |= UR_RESULT_NO_COVER;
    }
  }
  // One less than the bound, so a perm can never complete the pattern: bound 4 gives limit 3. The
  // ends are clamped to fit an i8, with 0 for bounds below 1 and 126 for those above 127.
  if (g_ur_result) record->limit = (i8)(bound < 1 ? 0 : bound > 127 ? 126 : bound - 1);
  return result;
}

// The rectangle of markers a and b: 8 candidates in the order rows, columns,
// digits, each pair b's value first. False unless all are live and the
// rectangle lies in exactly two boxes (16 distinct sets).
static bool rectangle_of(int a, int b, UrRecord* rec) {
  int ra = cand_row(a), ca = cand_col(a), da = cand_digit(a);
  int rb = cand_row(b), cb = cand_col(b), db = cand_digit(b);
  // The markers must be opposite in row, column and digit, or they do not span two values of each.
  if (ra == rb || ca == cb || da == db) return false;
  const int rs[2] = {rb, ra}, cs[2] = {cb, ca}, ds[2] = {db, da};
  int n = 0;
  int sets[32];
  for (int r : rs)
    for (int c : cs)
      for (int d : ds) {
        int cand = cand_at(r, c, d);
        if (!(g_grid[cand] & GRID_LIVE)) return false;
        rec->cand_list[n] = (i16)cand;
        sets[4 * n] = 9 * r + d;
        sets[4 * n + 1] = 81 + 9 * c + d;
        sets[4 * n + 2] = 162 + 9 * r + c;
        sets[4 * n + 3] = 243 + 9 * box_of(r, c) + d;
        n++;
      }
  int distinct = 0;
  for (int i = 0; i < 32; i++) {
    bool seen = false;
    for (int j = 0; j < i && !seen; j++) seen = sets[j] == sets[i];
    if (!seen) distinct++;
  }
  // Rows, columns and cells give 4 distinct sets each, and boxes 2 per box. Two boxes make 12 + 4
  // = 16; a rectangle inside one box makes 14, one over four boxes 20.
  if (distinct != 16) return false;
  rec->cand_count = 8;
  rec->rows[0] = (u8)(ra > rb ? ra : rb);
  rec->rows[1] = (u8)(ra > rb ? rb : ra);
  rec->cols[0] = (u8)(ca > cb ? ca : cb);
  rec->cols[1] = (u8)(ca > cb ? cb : ca);
  rec->digits[0] = (u8)(da > db ? da : db);
  rec->digits[1] = (u8)(da > db ? db : da);
  rec->kind = UR_KIND_RECT;
  rec->limit = UR_LIMIT;
  return true;
}

void setup_urs(const int* markers, int count) {
  g_ur_count = 0;
  g_ur_result = 0;
  // Ruling out deadly patterns relies on the puzzle having one solution, so known multiple
  // solutions leave no records. A count of 0 still goes on and gets a notice at the end.
  if (!markers || count < 2 || g_solution_count > 1) return;
  // Markers past the list's size are ignored, which keeps cand_list within bounds.
  if (count > UR_CAND_LIST) count = UR_CAND_LIST;
  for (int k = 0; k < count; k++) {
    if (markers[k] < 0 || markers[k] > NCANDS - 1) {
      log_text("Bad UR marker\n", LOG_ERROR);
      return;
    }
  }
  // The exact-cover tests poll the stop request, which is set while idle.
  g_stop_request = 0;
  if (count >= AUR_MIN_MARKERS) {
    for (int k = 0; k < count; k++) {
      if (!(g_grid[markers[k]] & GRID_LIVE)) {
        log_text("UR node not a candidate\n", LOG_ERROR);
        return;
      }
    }
    UrRecord& rec = g_ur_records[0];
    std::memset(&rec, 0, sizeof rec);
    for (int k = 0; k < count; k++) rec.cand_list[k] = (i16)markers[k];
    rec.cand_count = (u8)count;
    rec.kind = UR_KIND_AUR;
    set_bits_of(rec.cand_list, count, &g_ur_bits[0]);
    check_aur_set(&rec);
    // The mask and record are already in slot 0, but they count only after a verdict; otherwise
    // g_ur_count stays 0 and they are ignored.
    if (g_ur_result) g_ur_count = 1;
  } else {
    bool full = false;
    for (int i = 0; i < count && !full; i++) {
      for (int j = i + 1; j < count && !full; j++) {
        UrRecord rec;
        std::memset(&rec, 0, sizeof rec);
        if (!rectangle_of(markers[i], markers[j], &rec)) continue;
        CandBits bits;
        set_bits_of(rec.cand_list, 8, &bits);
        // A rectangle with several marked corners turns up from more than one pair, with its
        // candidates in another order. Comparing masks instead of lists catches that.
        bool dup = false;
        for (int k = 0; k < g_ur_count && !dup; k++)
          dup = std::memcmp(&g_ur_bits[k], &bits, sizeof bits) == 0;
        if (dup) continue;
        g_ur_records[g_ur_count] = rec;
        g_ur_bits[g_ur_count] = bits;
        g_ur_count++;
        if (g_ur_count == MAX_URS) {
          log_text("Too many URs\n", LOG_NOTICE);
          full = true;
        }
      }
    }
    if (g_ur_count) g_ur_result = UR_RESULT_RECTS;
  }
  if (g_ur_count && g_solution_count == 0) log_text("AURs (no solution)\n", LOG_NOTICE);
}
