/*
 * Draws one finished or running step series as a chart over the board, straight into the frame
 * buffer, and then calls blit_view. Perms per step become grey bars; running eliminations and
 * assignments become two lines across them. The candidate codes hang below the step at which they
 * came in. All three layers share one horizontal scale, step i starting at 263 + i * w, so they
 * line up only while they use the same w.
 */
#include "engine/render/chaos_graph.h"

#include <cstdio>

#include "engine/core/set_names.h"
#include "engine/render/geometry.h"
#include "engine/render/palette.h"
#include "engine/render/raster.h"
#include "engine/render/raster3d.h"
#include "engine/render/view_handover.h"
#include "engine/search/chaos_search.h"
#include "engine/search/cover_search.h"

void draw_chaos_graph(int start, u32 colour) {
  int n = g_chaos_step_count;
  if (n < 0) n = 0;
  if (n > MAX_CHAOS_STEPS) n = MAX_CHAOS_STEPS;
  int w = n > 200 ? 3 : 4;
  set_draw_target(g_frame_rgb, FRAME_WIDTH);
  clear_frame(g_frame_rgb, nullptr, g_board_colour);
  fill_rect(263, 181, (n + 1) * w + 261, 435, colour);
  draw_frame_stack(262, 180, w * (n + 1), 256, 3);

  // Starting at 1 keeps the division below defined when all counts are zero.
  i32 max = 1;
  for (int i = 0; i < n; i++)
    if (g_chaos_step_perms[i] > max) max = g_chaos_step_perms[i];
  for (int i = 0; i < n; i++) {
    int x = 263 + i * w;
    // The largest count gives 256 pixels, and with max 1000 a count of 250 gives 64. The product
    // is taken in 64 bits because count * 256 can exceed an int.
    int h = (int)((i64)g_chaos_step_perms[i] * 256 / max);
    fill_rect(x, 436 - h, n > 200 ? x + 1 : x + 2, 435, 0x999999);
  }
  const char* name = start >= 0 ? set_name(start) : cand_tag(~start, CAND_TAG_BIT);
  char text[96];
  std::snprintf(text, sizeof text, "%s sols=%d max=%d", name, g_chaos_sols, max);
  draw_text(266, 184, text, 0x6600, COLOUR_TRANSPARENT, 0);
  std::snprintf(text, sizeof text, " n =%d", n);
  draw_text(266, 200, text, 0x660000, COLOUR_TRANSPARENT, 0);

  if (n > 1) {
    for (int pass = 0; pass < 2; pass++) {
      u32 c = pass == 0 ? 128 : 0x990000;
      // An elimination is worth 2 pixels and an assignment 4, so the lines reach the top of the
      // frame at 126 and 64. There the line is cut at 180 and ends.
      auto y_of = [&](int i) {
        return pass == 0 ? 431 - 2 * (int)g_chaos_step_elims[i] : 434 - 4 * (int)g_chaos_step_assigns[i];
      };
      int x0 = 262 + w, y0 = y_of(0);
      if (y0 <= 179) continue;
      for (int i = 1; i < n; i++) {
        int x1 = x0 + w, y1 = y_of(i);
        bool stop = y1 <= 179;
        if (stop) y1 = 180;
        draw_line(g_draw_buf, x0, y0, x1, y1, g_draw_width, c);
        if (stop) break;
        x0 = x1;
        y0 = y1;
      }
    }
  }

  int y = 444, last_named = -1000;
  for (int i = 0; i < n; i++) {
    bool any = false;
    for (int pass = 0; pass < 2; pass++) {
      const i16* cands = pass == 0 ? g_chaos_new_assigns : g_chaos_new_elims;
      const u16* steps = pass == 0 ? g_chaos_new_assign_steps : g_chaos_new_elim_steps;
      int count = pass == 0 ? g_chaos_new_assign_count : g_chaos_new_elim_count;
      for (int k = 0; k < count && k < MAX_CHAOS_NEW_CANDS; k++) {
        if (steps[k] != i) continue;
        if (!any) {
          // Labels of nearby steps would overlap, so they continue one column downwards; a gap of
          // more than 5 steps (7 when w is 3) starts again at the top.
          if (i - last_named > 22 / w) y = 444;
          any = true;
        }
        char tag[8] = {};
        int len = cand_code(tag, cands[k], ' ', 1);
        tag[len < 7 ? len : 7] = 0;
        if (y <= 821) draw_text(262 + i * w, y, tag, pass == 0 ? 0xcc0000 : 0, COLOUR_TRANSPARENT, 0);
        y += 9;
      }
    }
    if (any) last_named = i;
  }
  blit_view();
}
