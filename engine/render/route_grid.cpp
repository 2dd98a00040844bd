/*
 * Writes straight lines into a shared grid as small weights and sums the weights found along a
 * line. Marking and measuring both resolve their arguments through route_span, so equal arguments
 * address the same positions. Marks stay in the grid until route_clear zeroes it.
 */
#include "engine/render/route_grid.h"

#include <cstring>

i8 g_route_grid[ROUTE_SIZE * ROUTE_SIZE];
const u8 ROUTE_ROW_OFFSET[9] = {2, 1, 0, 5, 4, 3, 8, 7, 6};
const u8 ROUTE_COL_OFFSET[9] = {0, 3, 6, 1, 4, 7, 2, 5, 8};

static int clamp_route(int v) { return v < 0 ? 0 : (v > ROUTE_SIZE - 1 ? ROUTE_SIZE - 1 : v); }

// The span of one set line: the fixed track, and the first and last position
// along it; false for an unknown kind or digit.
struct RouteSpan {
  int track, from, to;
  bool horizontal;
};

static bool route_span(int a, int b, int pos, int c, int d, int off, int kind, RouteSpan* s) {
  if (pos < 0 || pos > 8 || off < 0 || off > 8) return false;
  if (kind == ROUTE_HORIZONTAL) {
    s->horizontal = true;
    // With a=2, b=4, pos=3, c=7, off=3 the track is 36+5=41, running from 18+1=19 to 63+1=64; d
    // plays no part in this direction.
    s->track = clamp_route(9 * b + ROUTE_ROW_OFFSET[off]);
    s->from = clamp_route(9 * a + ROUTE_COL_OFFSET[pos]);
    s->to = clamp_route(9 * c + ROUTE_COL_OFFSET[off]);
  } else if (kind == ROUTE_VERTICAL) {
    s->horizontal = false;
    s->track = clamp_route(9 * a + ROUTE_COL_OFFSET[off]);
    s->from = clamp_route(9 * b + ROUTE_ROW_OFFSET[pos]);
    s->to = clamp_route(9 * d + ROUTE_ROW_OFFSET[off]);
  } else {
    return false;
  }
  if (s->from > s->to) {
    int t = s->from;
    s->from = s->to;
    s->to = t;
  }
  return true;
}

static i8& route_at(const RouteSpan& s, int along) {
  return s.horizontal ? g_route_grid[s.track * ROUTE_SIZE + along]
                      : g_route_grid[along * ROUTE_SIZE + s.track];
}

void route_clear() { std::memset(g_route_grid, 0, sizeof g_route_grid); }

void route_mark(int a, int b, int pos, int c, int d, int off, int kind) {
  RouteSpan s;
  if (!route_span(a, b, pos, c, d, off, kind, &s)) return;
  // Assigned, not added, so overlapping lines stay at 2. The position just beyond each end loses 1
  // instead and can go negative.
  for (int i = s.from; i <= s.to; i++) route_at(s, i) = 2;
  if (s.from > 0) route_at(s, s.from - 1) -= 1;
  if (s.to < ROUTE_SIZE - 1) route_at(s, s.to + 1) -= 1;
}

// Rejected arguments give 0, the same result as an unmarked span.
int route_load(int a, int b, int pos, int c, int d, int off, int kind) {
  RouteSpan s;
  if (!route_span(a, b, pos, c, d, off, kind, &s)) return 0;
  int sum = 0;
  for (int i = s.from; i <= s.to; i++) sum += route_at(s, i);
  return sum;
}
