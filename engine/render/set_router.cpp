/*
 * Tests whether a path's set lines run over each other's digit slots, and separately writes those
 * lines into the route grid. For the test, route_path_sets sends truths and then links through
 * sets_collide and leaves the verdict in g_spread_layout. The slot tables and the stamp carry over
 * between the two calls, so a link can also collide with a truth. For the grid, mark_path_routes
 * hands the same two lists to route_sets.
 */
#include "engine/render/set_router.h"

#include <cstring>
#include <utility>

#include "engine/core/defs_record.h"
#include "engine/core/log.h"
#include "engine/host.h"
#include "engine/render/board_painter.h"
#include "engine/render/route_grid.h"
#include "engine/search/perms.h"

u8 g_slot_lines[NCANDS];
u16 g_slot_stamp[NCANDS];

static int s_stamp;

enum : u8 { LINE_H = 1, LINE_V = 2 };

// One slot crossed by set s_stamp's line: true on a collision with an
// earlier line of the same direction.
static bool cross_slot(int cell, int slot, int own, u8 bit) {
  int i = cell * 9 + slot;
  // A line records only its own slot, so a hit means passing over a slot that another digit's line
  // claimed in the same direction. Lines of one digit share that slot and never collide.
  if (g_slot_stamp[i] != s_stamp && (g_slot_lines[i] & bit) && slot != own) return true;
  if (slot == own) {
    g_slot_stamp[i] = (u16)s_stamp;
    g_slot_lines[i] |= bit;
  }
  return false;
}

// A horizontal run along row r from column c0 to c1 for digit d (0-8).
static bool run_h(int r, int c0, int c1, int d) {
  if (c0 > c1) std::swap(c0, c1);
  // Digit 4 lies in slot row 1, so its run passes slots 3, 4 and 5 of each cell. It hits earlier
  // horizontal runs of digits 3 and 5, but not one of digit 1.
  int own = d, srow = d / 3;
  for (int c = c0; c <= c1; c++)
    for (int k = 0; k < 3; k++)
      if (cross_slot(r * 9 + c, srow * 3 + k, own, LINE_H)) return true;
  return false;
}

static bool run_v(int c, int r0, int r1, int d) {
  if (r0 > r1) std::swap(r0, r1);
  int own = d, scol = d % 3;
  for (int r = r0; r <= r1; r++)
    for (int k = 0; k < 3; k++)
      if (cross_slot(r * 9 + c, k * 3 + scol, own, LINE_V)) return true;
  return false;
}

static bool routed_link(int set) { return (g_set_role[set] & SET_ROLE_ROUTED) != 0; }

int sets_collide(const i16* sets, int count, int covers) {
  for (int i = 0; i < count; i++) {
    int set = sets[i] & 0x1ff;
    if (set >= NHOUSES) continue;
    if (covers && !routed_link(set)) continue;
    const SetRecord& sr = g_sets[set];
    int n = sr.live_count;
    // A set with a single live candidate has no line to draw.
    if (n == 1 || n <= 0) continue;
    if (n > 9) n = 9;
    s_stamp++;
    int d = set % 9;
    int family = set / 81;
    const i16* m = sr.member_cands;
    if (family == 0 || family == 1) {
      int lo = 9, hi = -1;
      for (int k = 0; k < n; k++) {
        // Candidates are numbered row * 81 + column * 9 + digit: 400 is row 4, column 8, digit 4.
        int pos = family == 0 ? m[k] / 9 % 9 : m[k] / 81;
        if (pos < lo) lo = pos;
        if (pos > hi) hi = pos;
      }
      int line = (set % 81) / 9;
      if (family == 0 ? run_h(line, lo, hi, d) : run_v(line, lo, hi, d)) return 1;
    } else if (family == 3) {
      for (int k = 0; k + 1 < n; k++) {
        int r1 = m[k] / 81, c1 = m[k] / 9 % 9, r2 = m[k + 1] / 81, c2 = m[k + 1] / 9 % 9;
        bool hit;
        if (r1 == r2 && c1 == c2) {
          log_text("min/max\n", LOG_INFO);
          continue;
        } else if (r1 == r2) {
          hit = run_h(r1, c1, c2, d);
        } else if (c1 == c2) {
          hit = run_v(c1, r1, r2, d);
        } else if (r1 + r2 < 9) {
          // Two members that share neither row nor column are joined by an L. Its corner is at
          // (r2, c1) when the rows add up to less than 9, otherwise at (r1, c2).
          hit = run_h(r2, c1, c2, d) || run_v(c1, r1, r2, d);
        } else {
          hit = run_h(r1, c1, c2, d) || run_v(c2, r1, r2, d);
        }
        if (hit) return 1;
      }
    }
  }
  return 0;
}

int route_path_sets(PathRecord* path) {
  if (g_defs.interface_opts & INTERFACE_SPREAD) return g_spread_layout = 1;
  g_spread_layout = 0;
  if (!path || path->base_count <= 0) return 0;
  std::memset(g_slot_lines, 0, sizeof g_slot_lines);
  std::memset(g_slot_stamp, 0, sizeof g_slot_stamp);
  s_stamp = 0;
  const i16* truths = g_base_lists + path->base_list;
  const i16* links = g_cover_lists + path->cover_list;
  int nt = path->base_count, nl = path->cover_count;
  if (nt > MAX_PATH_SETS) nt = MAX_PATH_SETS;
  if (nl > MAX_PATH_SETS) nl = MAX_PATH_SETS;
  if (path->base_list < 0 || path->base_list + nt > BASE_LISTS_SIZE) return 0;
  // An out-of-range link list drops only the links, whereas a bad truth list ends the test with
  // the spread off.
  if (path->cover_list < 0 || path->cover_list + nl > COVER_LISTS_SIZE) nl = 0;
  if (sets_collide(truths, nt, 0) || sets_collide(links, nl, 1)) g_spread_layout = 1;
  return g_spread_layout;
}

static const PathRecord* s_route_path;

static bool in_mask(int cand) {
  // Without a current path every candidate passes, so route_sets also works when called directly.
  if (!s_route_path) return true;
  return (s_route_path->cand_mask[cand >> 5] >> (cand & 31)) & 1;
}

void route_sets(const i16* sets, int count, int covers) {
  for (int i = 0; i < count; i++) {
    int set = sets[i] & 0x1ff;
    int family = set / 81;
    if (set >= NHOUSES || family > 1) continue;
    const SetRecord& sr = g_sets[set];
    int n = sr.live_count > 9 ? 9 : sr.live_count;
    int lo = 9, hi = -1;
    for (int k = 0; k < n; k++) {
      int cand = sr.member_cands[k];
      if (covers && !in_mask(cand)) continue;
      int pos = family == 0 ? cand / 9 % 9 : cand / 81;
      if (pos < lo) lo = pos;
      if (pos > hi) hi = pos;
    }
    // No candidate was left to span. A single one still gets a mark, with lo equal to hi, unlike
    // in sets_collide.
    if (hi < 0) continue;
    int line = (set % 81) / 9, d = set % 9;
    if (family == 0)
      route_mark(lo, line, d, hi, line, d, ROUTE_HORIZONTAL);
    else
      route_mark(line, lo, d, line, hi, d, ROUTE_VERTICAL);
  }
}

void mark_path_routes(PathRecord* path) {
  if (!path) return;
  int nt = path->base_count, nl = path->cover_count;
  if (nt > MAX_PATH_SETS) nt = MAX_PATH_SETS;
  if (nl > MAX_PATH_SETS) nl = MAX_PATH_SETS;
  s_route_path = path;
  if (path->base_list >= 0 && path->base_list + nt <= BASE_LISTS_SIZE)
    route_sets(g_base_lists + path->base_list, nt, 0);
  if (path->cover_list >= 0 && path->cover_list + nl <= COVER_LISTS_SIZE)
    route_sets(g_cover_lists + path->cover_list, nl, 1);
  // Reset so that later direct calls to route_sets are not filtered by this path's mask.
  s_route_path = nullptr;
}
