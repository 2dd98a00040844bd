/*
 * Carries out the evaluation commands on a path: it turns the path's set lists into per-set roles,
 * lets a reduction rewrite those roles, and stores the outcome in the path's bit sets and the set
 * flags. path_operation runs one command on the current path, while run_path_solvers chains up to
 * three reductions on a path it is given. Roles live in the global g_set_role, which still holds
 * the last verdicts, so prepare has to come before each truth or cover reduction. The commands
 * clear g_stop_request when they start and leave it at 1 when they end.
 */
#include "engine/search/path_ops.h"

#include <cstring>

#include "engine/core/engine_lock.h"
#include "engine/core/undo_ring.h"
#include "engine/host.h"
#include "engine/search/cover_groups.h"
#include "engine/search/exact_cover.h"
#include "engine/search/perms.h"
#include "engine/search/reduction.h"

namespace {

// Cuts a list to the part that lies inside its array: start 90 and count 20 in an array of 100
// give 10. Comparing with size - start avoids a sum that a huge count could overflow.
int list_len(i32 start, int count, int size) {
  if (start < 0 || start >= size || count <= 0) return 0;
  return count < size - start ? count : size - start;
}

// The verdicts of the last reduction, in list order: a set whose role has
// bit 8 is a link, any other a truth. cover_only leaves the base side alone.
void apply_verdicts(const PathRecord& p, bool cover_only) {
  u8* base = setbits_at(p.base_bits);
  u8* cover = setbits_at(p.cover_bits);
  if (!base || !cover) return;
  for (int i = 0; i < g_reduce_count; i++) {
    int s = g_reduce_list[i];
    if (!valid_set(s)) continue;
    bool link = g_set_role[s] & ROLE_LINK;
    if (link) {
      setbit_on(cover, s);
      if (!cover_only) setbit_off(base, s);
      g_set_flags[s] |= SETF_COVER;
    } else if (cover_only) {
      setbit_off(cover, s);
    } else {
      setbit_on(base, s);
      setbit_off(cover, s);
      g_set_flags[s] &= (u16)~SETF_COVER;
    }
  }
}

void prepare(int path) {
  point_current_path(path);
  // Clearing comes before seeding, or sets of an earlier path would keep their role and take part
  // in this reduction.
  std::memset(g_set_role, 0, sizeof g_set_role);
  set_roles_from_path(&g_paths[path]);
}

// Busy cursor for the duration of a long reduction, always switched back.
struct BusyCursor {
  bool on;
  // Strictly more than the limit: 12 truths leave the cursor alone, 13 change it. The answer is
  // kept because base_count can change before the destructor runs, for instance in
  // covers_to_truths.
  explicit BusyCursor(const PathRecord& p) : on(p.base_count > PATH_OP_BUSY_TRUTHS) {
    if (on) update_board_cursor(1);
  }
  ~BusyCursor() {
    if (on) update_board_cursor(2);
  }
};

// A stop counts as failure even when the reduction returned a result, so its verdicts are not
// applied.
bool failed(i32 r) { return r == DLX_FAILED || g_stop_request != 0; }

i32 reduce_truths_op(int path, bool all_as_truths) {
  PathRecord& p = g_paths[path];
  GBg(&p, (g_key_mods & 1) ? (u32)GBG_DESCENDING | (u32)SETF_COVER : (u32)SETF_COVER);
  g_stop_request = 0;
  BusyCursor busy(p);
  prepare(path);
  if (all_as_truths) covers_to_truths(&p);
  i32 r = reduce_truths(path);
  if (failed(r)) {
    g_stop_request = 1;
    return DLX_FAILED;
  }
  // The undo step is pushed only after a successful run, and before the verdicts touch the path's
  // bits.
  undo_push(1, 1);
  if (g_reduce_count >= 1) apply_verdicts(p, false);
  g_stop_request = 1;
  return r;
}

i32 reduce_links_op(int path, bool groups) {
  PathRecord& p = g_paths[path];
  GBg(&p, 0);
  g_stop_request = 0;
  if (groups) g_cover_group_count = 0;
  BusyCursor busy(p);
  prepare(path);
  i32 r = reduce_covers(path);
  if (r == DLX_FAILED) {
    if (groups) count_path_covers(path, 0);
    g_stop_request = 1;
    return DLX_FAILED;
  }
  if (g_stop_request) {
    g_stop_request = 1;
    return DLX_FAILED;
  }
  if (!groups) {
    undo_push(1, 1);
    apply_verdicts(p, true);
    g_stop_request = 1;
    return r;
  }
  // The groups variant does not go through apply_verdicts: it moves the verdicts into SETF_COVER
  // only, and must do so before the GBc call below, which asks for flagged sets.
  for (int i = 0; i < g_reduce_count; i++) {
    int s = g_reduce_list[i];
    if (!valid_set(s)) continue;
    if (g_set_role[s] & ROLE_LINK)
      g_set_flags[s] |= SETF_COVER;
    else
      g_set_flags[s] &= (u16)~SETF_COVER;
  }
  path_lists_to_edit_buffer(path);
  if (GBc(path, GBC_FLAGGED_ONLY | GBC_ALL_COVERS_GROUP, 0, r) == 0) {
    // Clearing comes first, so the truth entry bit stays set even if it is one of the edit modes.
    g_logic_opts.fetch_and(~(u32)LOGIC_EDIT_MODES);
    g_logic_opts.fetch_or(LOGIC_TRUTH_ENTRY);
    g_request_a = REQA_GRID_EDITED;
  }
  count_path_covers(path, 0);
  g_stop_request = 1;
  return r;
}

i32 reduce_logic_op(int path) {
  PathRecord& p = g_paths[path];
  GBg(&p, 0);
  g_stop_request = 0;
  // The push is left out when the ring holds this state already; the
  // rollback then takes the logic back from its own copy.
  i32 before[3] = {g_undo_last, g_undo_first, g_undo_cur};
  u8 pair[SETBITS_PAIR];
  u8* bits = setbits_at(p.base_bits);
  if (bits) std::memcpy(pair, bits, SETBITS_PAIR);
  u32 flags = p.flags;
  undo_push(1, 1);
  bool pushed = g_undo_cur != before[2];
  BusyCursor busy(p);
  i32 r = reduce_path(path, 0);
  if (r == DLX_FAILED) {
    if (pushed) {
      // The logic is restored first; then the three ring positions saved before the push go back,
      // so the failed run leaves no undo step.
      undo_restore(1, 1);
      std::memcpy(g_undo_before, before, sizeof before);
      undo_reload();
    } else {
      if (bits) std::memcpy(bits, pair, SETBITS_PAIR);
      p.flags = flags;
    }
  }
  g_stop_request = 1;
  return r;
}

}  // namespace

void set_roles_from_path(PathRecord* record) {
  if (!record) return;
  int nb = list_len(record->base_list, record->base_count, BASE_LISTS_SIZE);
  int nc = list_len(record->cover_list, record->cover_count, COVER_LISTS_SIZE);
  for (int i = 0; i < nb; i++) {
    int s = g_base_lists[record->base_list + i] & 0x1ff;
    if (valid_set(s)) g_set_role[s] = REDUCE_TRUTH;
  }
  // Covers come second, so a set found in both lists ends up as a link.
  for (int i = 0; i < nc; i++) {
    int s = g_cover_lists[record->cover_list + i] & 0x1ff;
    if (valid_set(s)) g_set_role[s] = REDUCE_LINK;
  }
}

void covers_to_truths(PathRecord* record) {
  if (!record) return;
  int nb = list_len(record->base_list, record->base_count, BASE_LISTS_SIZE);
  int nc = list_len(record->cover_list, record->cover_count, COVER_LISTS_SIZE);
  // Asking for the whole array yields the distance from base_list to its end, the most truths the
  // list can hold.
  int room = list_len(record->base_list, BASE_LISTS_SIZE, BASE_LISTS_SIZE);
  for (int i = 0; i < nc && nb < room; i++) {
    int s = g_cover_lists[record->cover_list + i] & 0x1ff;
    if (!valid_set(s)) continue;
    g_set_role[s] = REDUCE_TRUTH;
    g_base_lists[record->base_list + nb++] = (i16)s;
  }
  // With 3 truths, 2 valid covers and enough room, the record now has 5 truths and no covers.
  record->base_count = (i16)nb;
  record->cover_count = 0;
}

i32 path_operation(int op) {
  engine_sleep_ms(10);
  if (g_path_count <= 0 || g_cur_path < 0 || g_cur_path >= g_path_count) return 0;
  int path = g_cur_path;
  PathRecord& p = g_paths[path];
  if (u8* b = setbits_at(p.base_bits)) g_base_bits = b;
  if (u8* c = setbits_at(p.cover_bits)) g_cover_bits = c;
  i32 r = 0;
  switch (op) {
    case PATH_OP_REDUCE_TRUTHS:
      r = reduce_truths_op(path, false);
      break;
    case PATH_OP_ALL_AS_TRUTHS:
      r = reduce_truths_op(path, true);
      break;
    case PATH_OP_REDUCE_LINKS:
      r = reduce_links_op(path, false);
      break;
    case PATH_OP_LINKS_THEN_GROUPS:
      r = reduce_links_op(path, true);
      break;
    case PATH_OP_REDUCE_LOGIC:
      r = reduce_logic_op(path);
      break;
    default:
      return 0;
  }
  g_redraw_request = 1;
  // Cleared after each known op, failed ones included; an unknown op has already returned and
  // keeps the flag.
  g_paths[path].flags &= ~(u32)PATH_EVALUATED;
  return r;
}

i32 run_path_solvers(int path, int which, int mode) {
  if (path < 0 || path >= MAX_PATHa) return DLX_FAILED;
  PathRecord& p = g_paths[path];
  select_path(&p, 1);
  i32 r = reduce_path(path, mode);
  if (r == DLX_FAILED) return r;
  if (which & PATH_SOLVE_TRUTHS) {
    // Each reduction is seeded afresh from the path's lists. No undo step is pushed and
    // g_stop_request is not reset here, so both are left to the caller.
    prepare(path);
    r = reduce_truths(path);
    if (r == DLX_FAILED) return r;
    apply_verdicts(p, false);
  }
  if (which & PATH_SOLVE_COVERS) {
    prepare(path);
    r = reduce_covers(path);
    if (r == DLX_FAILED) return r;
    apply_verdicts(p, true);
  }
  return r;
}
