#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "gui/panel/layout_metrics.h"
#include "headless/headless_host.h"
#include "tests/board_fixture.h"

namespace {

// Every layer and word the board painter reads, back to its resting value.
void reset_layers() {
  clear_cell_colours();
  clear_check_marks();
  clear_cand_colours();
  std::memset(g_cell_sel, 0, sizeof g_cell_sel);
  std::memset(g_cand_sel, 0, sizeof g_cand_sel);
  std::memset(g_logic_marks, 0, sizeof g_logic_marks);
  std::memset(g_als_cell_number, 0, sizeof g_als_cell_number);
  std::memset(g_cand_scores, 0, sizeof g_cand_scores);
  std::memset(g_set_flags, 0, sizeof g_set_flags);
  for (int s = 0; s < NSETS; s++) g_sets[s].highlight = 0;
  g_pick_active = 0;
  g_morph_pick_state = 0;
  g_saved_solutions = 0;
  g_bt_solution_count = 0;
  g_tl_state = 0;
  g_chaos_mode = 0;
  g_set_entry_legend = 0;
  g_engine_keys = 0;
  g_chain_text[0] = 0;
  g_logic_name[0] = 0;
  g_shown_perm = 0;
  g_spread_layout = 0;
  g_defs.interface_opts = 0;
  reset_paths();
  reset_edit_buffer();
}

class PathDisplay : public BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    rebuild_model();
    reset_layers();
  }
  void TearDown() override { reset_layers(); }
  // Pixels of a colour in the square of a candidate slot.
  int slot_pixels(int col, int row, int slot, u32 colour) {
    int x, y;
    set_board_origin(0, 0);
    cand_slot_position(col, row, slot, &x, &y);
    int k = 0;
    for (int yy = y - 1; yy <= y + 13; yy++)
      for (int xx = x - 4; xx <= x + 10; xx++) k += at(xx, yy) == colour;
    return k;
  }
  static u32 frame_at(int x, int y) {
    const u8* p = g_frame_rgb + ((long)y * FRAME_WIDTH + x) * 3;
    return p[0] | p[1] << 8 | p[2] << 16;
  }
  static int frame_pixels(int x0, int y0, int x1, int y1, u32 colour) {
    int k = 0;
    for (int y = y0; y <= y1; y++)
      for (int x = x0; x <= x1; x++) k += frame_at(x, y) == colour;
    return k;
  }
  // The first live candidate of a set, or -1.
  static int member(int set, int skip = 0) {
    return g_sets[set].live_count > skip ? g_sets[set].member_cands[skip] : -1;
  }
};

TEST_F(PathDisplay, ShownPathMarksTruthsEliminationsAndAssignments) {
  ASSERT_EQ(new_path(1), 1);
  const int truth = 9 * 1 + 6;  // row 2, digit 7
  ASSERT_GE(g_sets[truth].live_count, 2);
  setbit_on(g_base_bits, truth);
  // An elimination and an assignment outside the truth's row.
  auto first_live = [](int row) {
    for (int k = row * 81; k < row * 81 + 81; k++)
      if (g_grid[k] & GRID_LIVE) return k;
    return -1;
  };
  const int elim = first_live(5), assign = first_live(6);
  ASSERT_TRUE(g_grid[elim] & GRID_LIVE);
  ASSERT_TRUE(g_grid[assign] & GRID_LIVE);
  g_logic_marks[elim] = 1;
  g_logic_marks[assign] = 4;
  mark_path_colours();
  int t0 = member(truth);
  EXPECT_EQ(g_cand_colours[t0], 1);
  EXPECT_EQ(g_cand_colours[elim], 2);
  EXPECT_EQ(g_cand_colours[assign], 4);
  EXPECT_EQ(g_sets[truth].highlight, 0x08);
  paint_view(1);
  auto where = [](int k, int* col, int* row, int* slot) {
    *row = k / 81, *col = k / 9 % 9, *slot = k % 9 + 1;
  };
  int c, r, s;
  where(t0, &c, &r, &s);
  EXPECT_GT(slot_pixels(c, r, s, 0x0381FF), 40);
  where(elim, &c, &r, &s);
  EXPECT_GT(slot_pixels(c, r, s, 0xFF5703), 40);
  where(assign, &c, &r, &s);
  EXPECT_GT(slot_pixels(c, r, s, 0x03D503), 40);
  // The truth's row is outlined raised, and the outline bits are consumed.
  EXPECT_EQ(at(10, g_cube_pitch + 1), 0xFFFFFFu);
  EXPECT_EQ(g_sets[truth].highlight, 0);
  // A live candidate that a cannibal mark (3) names takes the cannibal colour.
  clear_cand_colours();
  g_logic_marks[elim] = 3;
  mark_path_colours();
  EXPECT_EQ(g_cand_colours[elim], 3);
}

// Cell layers run column by row; the digits row by column. The cell at
// column 5, row 2 is empty; its mirror, column 2, row 5, holds the given 1.
TEST_F(PathDisplay, CellLayersRunColumnByRowAndDigitsRowByColumn) {
  const int col = 5, row = 2, index = col * 9 + row;
  ASSERT_EQ(g_cell_digits[row * 9 + col], 0);
  ASSERT_EQ(g_cell_digits[col * 9 + row], 1);  // (row 5, column 2)
  int p = g_cube_pitch;
  u32 bg = 0xE4E2D0;  // box 1 is dark
  u32 mirror_bg = 0xE4E2D0;  // box 3 is dark
  struct Case {
    const char* layer;
    void (*set)(int);
    int dx, dy;
    u32 want;
  } cases[] = {
      {"g_cell_colours", [](int i) { g_cell_colours[i] = 3; }, 3, 3, (0x39FF39u & ~3u) | 1},
      {"g_check_marks", [](int i) {
         g_check_marks[i] = CHECK_WRONG_DIGIT;
         g_layout_opts = 0x10;
       }, 2, 2, 0xE0E0A3},
      {"g_cell_sel", [](int i) {
         g_cell_sel[i] = 1;
         g_pick_active = 1;
       }, 4, 4, (colour_blend(0xE4E2D0, 0x0000FF, 180) & ~3u) | 1},
  };
  for (const Case& k : cases) {
    reset_layers();
    g_layout_opts = 0;
    k.set(index);
    paint_view(1);
    EXPECT_EQ(at(col * p + k.dx, row * p + k.dy), k.want) << k.layer;
    EXPECT_EQ(at(row * p + k.dx, col * p + k.dy), mirror_bg) << k.layer;
    EXPECT_NE(k.want, bg);
  }
  g_layout_opts = 0;
}

TEST_F(PathDisplay, CheckMarkShowsTheSolutionDigitOfARemovedCandidate) {
  // Row 0, column 0: its 4 is removed (column 0's given); say it was the solution.
  g_solution[0] = 4;
  g_check_marks[0] = CHECK_WRONG_DIGIT;  // bit 7: the removed solution digit shows
  paint_view(1);
  EXPECT_GT(slot_pixels(0, 0, 4, 0xE06063), 20);
  g_solution[0] = 0;
}

TEST_F(PathDisplay, ShownSolutionDigitTakesTheSolutionColour) {
  const int cand = 0 * 81 + 0 * 9 + 4;  // row 0, column 0, digit 5
  ASSERT_TRUE(g_grid[cand] & GRID_LIVE);
  std::memset(g_bt_solutions[0], 0, 81);
  g_bt_solutions[0][0] = 5;
  g_bt_solution_count = 1;
  g_saved_solutions = 1;
  g_path_count = 2;  // path 0 the logic, path 1 the solution
  g_cur_path = 1;
  paint_view(1);
  EXPECT_GT(slot_pixels(0, 0, 5, 0x575757), 40);
  g_cur_path = 0;  // path 0 shows no solution
  paint_view(1);
  EXPECT_EQ(slot_pixels(0, 0, 5, 0x575757), 0);
}

TEST_F(PathDisplay, ChaosScoresColourCandidatesFromTheHeatRamp) {
  const int cand = 0 * 81 + 0 * 9 + 4;
  g_cand_scores[cand] = 5;
  g_chaos_mode = 1;
  paint_view(1);
  EXPECT_GT(slot_pixels(0, 0, 5, g_heat_ramp[5] | 3), 40);
  g_score_scale = 0.0f;  // a score that scales to 0 leaves the candidate plain
  paint_view(1);
  EXPECT_EQ(slot_pixels(0, 0, 5, g_heat_ramp[5] | 3), 0);
  g_score_scale = 1.0f;
}

TEST_F(PathDisplay, AssumedCandidatesGetTheirLetter) {
  const int cand = 0 * 81 + 0 * 9 + 4;
  setup_set_engine();
  set_truthlink_mark(cand, 1);
  ASSERT_EQ(g_tl_state, 2);
  paint_view(1);
  int letter = 0;
  for (int y = 0; y < g_cube_pitch; y++)
    for (int x = 0; x < g_cube_pitch; x++) letter += at(x, y) == 0x000003;
  EXPECT_GT(letter, 3);
  clear_truthlink_marks();
}

TEST_F(PathDisplay, CaptionsOfAShownPath) {
  g_path_count = 3;
  PathRecord& p = g_paths[1];
  std::memset(&p, 0, sizeof p);
  p.base_list = PATH_LIST_START;
  p.perm_count = 120000000;
  const i16 links[] = {81};
  struct Case {
    u32 flags;
    i16 rank, base_count, chain_count;
    const char* text1;
    const char* text2;
  } cases[] = {
      {0, 1, 0, 0, "rank ? p1/120000K", "T0 =   L1 = {1c1}"},
      {PATH_RANK_KNOWN, 1, 1, 0, "rank 1 p1/120000K", "T1 = {1R1}  L1 = {1c1}"},
      {(u32)PATH_RANK_KNOWN | (u32)PATH_ILLEGAL, -1, 1, 0, "rank ?! p1/120000K", "T1 = {1R1}  L1 = {1c1}"},
      {PATH_CHAIN, 0, 2, 2, "rank ? p1/120000K", "T2 = R11-C11   L1 = {1c1}"},
  };
  g_base_lists[PATH_LIST_START] = 0;
  g_base_lists[PATH_LIST_START + 1] = 81;
  p.truth_chain[0] = 0;
  p.truth_chain[1] = 81;
  for (const Case& k : cases) {
    p.flags = k.flags;
    p.rank = k.rank;
    p.base_count = k.base_count;
    p.chain_count = k.chain_count;
    path_caption(1, links, 1);
    EXPECT_STREQ(g_status_bar_texts[0], "Path 2/3");
    EXPECT_STREQ(g_status_bar_texts[1], k.text1);
    EXPECT_STREQ(g_status_bar_texts[2], k.text2);
  }
  p.perm_count = 5;
  path_caption(1, links, 0);
  EXPECT_STREQ(g_status_bar_texts[1], "rank ? p1/5 ");
  g_layout_opts = 0x800;
  path_caption(1, links, 0);
  EXPECT_STREQ(g_status_bar_texts[0], "2/3");
  g_layout_opts = 0;
  // A path outside the store changes nothing.
  path_caption(5, links, 0);
  EXPECT_STREQ(g_status_bar_texts[0], "2/3");
}

TEST_F(PathDisplay, CaptionLabelIsDrawnUnlessAChainIsRecorded) {
  g_path_count = 1;
  std::memset(&g_paths[0], 0, sizeof g_paths[0]);
  g_paths[0].key = 0x1234ABCD;
  std::strcpy(g_logic_name, "X-Wing");
  g_caption_x = 600;
  g_caption_y = 800;
  fill_frame(0xFFFFFF);
  path_caption(0, nullptr, 0);
  EXPECT_GT(frame_pixels(600, 800, 1000, 830, 0x707050), 100);
  fill_frame(0xFFFFFF);
  g_engine_keys = 1;
  std::strcpy(g_chain_text, "r1c1=1");
  path_caption(0, nullptr, 0);
  EXPECT_EQ(frame_pixels(600, 800, 1000, 830, 0x707050), 0);
  g_caption_x = 0;
  g_caption_y = 0;
}

TEST_F(PathDisplay, LegendOnlyWithPathsOrSetEntry) {
  g_layout_opts = 0x8000;
  g_legend_x = 900;
  g_legend_y = 100;
  g_cand_colours[5 * 81 + 2] = 2;  // an elimination is shown
  auto legend_swatch = [&] {
    return frame_pixels(900, 122, 930, 200, 0xFF5703);
  };
  fill_frame(0xFFFFFF);
  paint_view(1);
  EXPECT_EQ(legend_swatch(), 0);  // no path, no set entry
  g_set_entry_legend = 1;
  fill_frame(0xFFFFFF);
  paint_view(1);
  EXPECT_GT(legend_swatch(), 40);
  g_layout_opts = 0x8000 | 0x800;  // large layout at unit 12: left out
  fill_frame(0xFFFFFF);
  paint_view(1);
  EXPECT_EQ(legend_swatch(), 0);
  g_layout_opts = 0;
  g_legend_x = 0;
  g_legend_y = 0;
}

// Beside the smaller grids the small solution grid reaches down into the
// legend's column: the legend starts below it, so the grid drawn after it
// covers none of it. Where they do not meet the legend keeps its place.
TEST_F(PathDisplay, LegendStartsBelowTheSolutionGridWhereTheyMeet) {
  g_set_entry_legend = 1;
  g_cand_colours[5 * 81 + 2] = 2;  // an elimination is shown
  for (int i = 0; i < NCELLS; i++) g_solution[i] = (char)(1 + i % 9);
  g_solution_count = 1;
  g_layout_opts = LAYOUT_LEGEND | LAYOUT_SHOW_SOLUTION;
  int gx0, gy0, gx1, gy1;
  ASSERT_TRUE(solution_grid_box(&gx0, &gy0, &gx1, &gy1));
  struct Case {
    int x, y;  // the legend's place
    int top;   // where its first swatch begins
  };
  const Case cases[] = {
      {gx0 + 10, gy0, gy1 + LEGEND_GRID_GAP},        // in the grid's column, within its height
      {gx0 - 40, gy1 - 30, gy1 + LEGEND_GRID_GAP},   // its column's right part over the grid
      {gx0 + 10, gy1 + 20, gy1 + 42},                // below the grid already
      {gx1 + 20, gy0, gy0 + 22},                     // right of the grid
  };
  for (const Case& c : cases) {
    g_legend_x = c.x;
    g_legend_y = c.y;
    fill_frame(0xFFFFFF);
    paint_view(1);
    EXPECT_EQ(frame_pixels(c.x - 4, 0, c.x + 10, c.top - 1, 0xFF5703), 0) << c.x << "," << c.y;
    EXPECT_GT(frame_pixels(c.x - 4, c.top, c.x + 10, c.top + 14, 0xFF5703), 40) << c.x << "," << c.y;
  }
  g_solution_count = 0;
  std::memset(g_solution, 0, sizeof g_solution);
  g_layout_opts = 0;
  g_legend_x = 0;
  g_legend_y = 0;
}

// At every grid size, with and without the legend, the small solution grid
// lies inside the part of the frame that the window shows, right of the
// board and clear of the legend, with every digit inside its cell. Where the
// full-size grid fits, beside the largest board, it keeps its size and place.
TEST_F(PathDisplay, SolutionGridStaysInTheShownViewAtEveryGridSize) {
  KeptWord<decltype(g_view_x)> kept_view_x(g_view_x), kept_view_y(g_view_y);
  KeptWord<decltype(g_pan_x)> kept_pan_x(g_pan_x), kept_pan_y(g_pan_y);
  KeptWord<decltype(g_caption_x)> kept_caption_x(g_caption_x), kept_caption_y(g_caption_y);
  KeptWord<decltype(g_panel_width)> kept_panel_w(g_panel_width), kept_panel_h(g_panel_height);
  g_set_entry_legend = 1;
  g_cand_colours[5 * 81 + 2] = 2;  // an elimination is shown
  for (int i = 0; i < NCELLS; i++) g_solution[i] = (char)(1 + (i + i / 9 * 3 + i / 27) % 9);
  g_solution_count = 1;
  struct Case {
    u32 size;  // the grid size bits
    int board;
  };
  const Case cases[] = {{0, 505}, {0x2000, 433}, {0x200, 397}, {0x2200, 361}};
  for (const Case& c : cases)
    for (u32 legend : {0u, (u32)LAYOUT_LEGEND}) {
      SCOPED_TRACE(testing::Message() << "board " << c.board << (legend ? ", legend" : ""));
      g_layout_opts = c.size | legend | LAYOUT_SHOW_SOLUTION;
      compute_board_layout();
      layout_for_cell_unit();
      ASSERT_EQ(g_board_image_size, c.board);
      int gx0, gy0, gx1, gy1;
      ASSERT_TRUE(solution_grid_box(&gx0, &gy0, &gx1, &gy1));
      // The window shows the panel inside the frame's one-pixel border, the
      // view image from (view x, view y + 4) on.
      int vx0, vy0, vx1, vy1;
      panel_to_frame(g_view_x, g_view_y + VIEW_PANEL_DY, &vx0, &vy0);
      panel_to_frame(g_frame_width - 2, g_frame_height - 100, &vx1, &vy1);
      EXPECT_GE(gx0, vx0);
      EXPECT_GE(gy0, vy0);
      EXPECT_LT(gx1, vx1);
      EXPECT_LT(gy1, vy1);
      int bx, by;
      shown_board_place(&bx, &by);
      EXPECT_GE(gx0, bx + g_board_image_size);
      if (c.board == 505) {
        EXPECT_EQ(gx0, bx + g_board_image_size + SOLUTION_GRID_GAP - 2);
        EXPECT_EQ(gy0, by - 2);
        EXPECT_EQ(gx1 - gx0, 9 * SOLUTION_GRID_CELL + 4);
      }
      // The legend draws nothing inside the grid's box.
      fill_frame(0xFFFFFF);
      paint_view(1);
      if (legend) {
        EXPECT_GT(frame_pixels(g_legend_x - 4, 0, g_legend_x + 10, FRAME_HEIGHT - 1, 0xFF5703), 40);
      }
      EXPECT_EQ(frame_pixels(gx0, gy0, gx1, gy1, 0xFFFFFF), (gx1 - gx0 + 1) * (gy1 - gy0 + 1));
      // Each digit's ink stays between its cell's lines.
      fill_frame(0xFFFFFF);
      draw_solution_grid();
      const int cell = (gx1 - gx0 - 4) / 9;
      ASSERT_EQ(gx1 - gx0, 9 * cell + 4);
      for (int i = 0; i <= 9; i++)
        for (int t = 0; t <= 9 * cell; t++) {
          const u32 line = i % 3 == 0 ? 0x404040 : 0xB0B0B0;
          const int x = gx0 + 2 + i * cell, y = gy0 + 2 + i * cell;
          if (t % cell == 0) continue;  // crossings
          ASSERT_EQ(frame_at(x, gy0 + 2 + t), line) << "column line " << i << " at " << t;
          ASSERT_EQ(frame_at(gx0 + 2 + t, y), line) << "row line " << i << " at " << t;
        }
      for (int k = 0; k < NCELLS; k++) {
        const int x = gx0 + 2 + (k % 9) * cell, y = gy0 + 2 + (k / 9) * cell;
        const u32 ink = g_cell_digits[k] ? 0x000000 : 0x2040C0;
        EXPECT_GT(frame_pixels(x + 1, y + 1, x + cell - 1, y + cell - 1, ink), 5) << "cell " << k;
      }
    }
  g_solution_count = 0;
  std::memset(g_solution, 0, sizeof g_solution);
  g_layout_opts = 0;
  g_cell_unit = 12;
  layout_for_cell_unit();
}

TEST_F(PathDisplay, MinimapLightsTheSelectedSets) {
  std::vector<u8> buf(200 * 400 * 3, 0);
  set_draw_target(buf.data(), 200, 400);
  auto px = [&](int x, int y) {
    const u8* q = &buf[(y * 200 + x) * 3];
    return (u32)(q[0] | q[1] << 8 | q[2] << 16);
  };
  g_set_flags[11] = SETF_SELECTED;   // row index 1, digit index 2
  g_set_flags[173] = SETF_SELECTED;  // cell of row index 1, column index 2
  const int x = 20, y = 40;
  draw_sets_minimap(x, y);
  EXPECT_EQ(px(x + 7, y + 14), 0xC04080u);
  EXPECT_EQ(px(x + 14 + 5, y + 82 * 2 + 7 + 5), 0x4080C0u);
  EXPECT_EQ(px(x, y), 0xE4E2D7u);
  EXPECT_EQ(px(x + 7 * 3, y), 0xECEAD8u);  // the board colour by the 3 x 3 parity
  EXPECT_EQ(px(x + 7 * 1, y + 82 * 2 + 7 * 2), 0xE4E2D7u);  // cells map is not transposed
  EXPECT_EQ(px(x - 1, y - 1), 0x999999u);
}

class SetRouter : public PathDisplay {
 protected:
  void SetUp() override {
    PathDisplay::SetUp();
    std::memset(g_grid, GRID_LIVE, sizeof g_grid);
    rebuild_model();
    std::memset(g_slot_lines, 0, sizeof g_slot_lines);
    std::memset(g_slot_stamp, 0, sizeof g_slot_stamp);
    std::memset(g_set_role, 0, sizeof g_set_role);
  }
};

TEST_F(SetRouter, LinesOfOneSlotRowOrColumnCollide) {
  struct Case {
    std::vector<i16> sets;
    int covers;
    int want;
  } cases[] = {
      {{0, 1}, 0, 1},     // row 1, digits 1 and 2: one slot row
      {{0, 3}, 0, 0},     // digits 1 and 4: different slot rows
      {{0, 9}, 0, 0},     // digit 1 in rows 1 and 2
      {{81, 84}, 0, 1},   // column 1, digits 1 and 4: one slot column
      {{81, 82}, 0, 0},   // digits 1 and 2: different slot columns
      {{0, 1}, 1, 0},     // links without the routed role take no part
      {{243, 244}, 0, 1}, // box 1, digits 1 and 2
      {{162, 163}, 0, 0}, // cells draw no lines
  };
  for (const Case& k : cases) {
    std::memset(g_slot_lines, 0, sizeof g_slot_lines);
    std::memset(g_slot_stamp, 0, sizeof g_slot_stamp);
    EXPECT_EQ(sets_collide(k.sets.data(), (int)k.sets.size(), k.covers), k.want)
        << k.sets[0] << "," << k.sets[1] << " covers " << k.covers;
  }
  g_set_role[0] = g_set_role[1] = SET_ROLE_ROUTED;
  std::memset(g_slot_lines, 0, sizeof g_slot_lines);
  const i16 both[] = {0, 1};
  EXPECT_EQ(sets_collide(both, 2, 1), 1);
}

TEST_F(SetRouter, PathSetsChooseTheSpreadLayoutAndMarkRoutes) {
  PathRecord p;
  std::memset(&p, 0, sizeof p);
  p.base_list = PATH_LIST_START;
  p.cover_list = PATH_LIST_START;
  EXPECT_EQ(route_path_sets(&p), 0);  // no truths
  g_base_lists[PATH_LIST_START] = 0;
  g_base_lists[PATH_LIST_START + 1] = 1;
  p.base_count = 2;
  EXPECT_EQ(route_path_sets(&p), 1);
  EXPECT_EQ(g_spread_layout, 1);
  p.base_count = 1;
  EXPECT_EQ(route_path_sets(&p), 0);
  g_defs.interface_opts = INTERFACE_SPREAD;
  EXPECT_EQ(route_path_sets(&p), 1);
  g_defs.interface_opts = 0;
  route_clear();
  mark_path_routes(&p);
  // Row 1, digit 1 from column 1 to 9: route columns 0 to 72, each 2.
  EXPECT_EQ(route_load(0, 0, 0, 8, 0, 0, ROUTE_HORIZONTAL), 73 * 2);
  EXPECT_EQ(route_load(0, 1, 0, 8, 1, 0, ROUTE_HORIZONTAL), 0);
  g_spread_layout = 0;
}

TEST_F(PathDisplay, RefreshDisplayPaintsAndPostsTheBoard) {
  g_view_opts = 0x800000;  // would hide placed digits
  refresh_display();
  EXPECT_EQ(g_view_opts.load(), 0x800000u);
  EXPECT_GE(headless_call_count("gui_callback"), 1);
  int grey = 0;
  {
    std::lock_guard<std::mutex> gui(g_image_lock);
    for (int i = 0; i < g_board_image_size * g_board_image_size; i++)
      grey += g_board_copy[i * 3] == 0x60 && g_board_copy[i * 3 + 1] == 0x60 &&
              g_board_copy[i * 3 + 2] == 0x63;
  }
  EXPECT_GT(grey, 17 * 30);  // the 17 givens
  g_view_opts = 0;
}

TEST_F(PathDisplay, ProgressBarDrawsTheDoneSegments) {
  set_board_in_frame();
  fill_frame(0xFFFFFF);
  EXPECT_EQ(progress_begin(4, 4), 108 * 4 + 1);
  progress_set(1);  // two segments done
  draw_progress_segments();
  int y = g_board_y + g_board_px + 6;
  EXPECT_EQ(frame_pixels(g_board_x, y, g_board_x + 440, y + 7, 0x0381FF), 2 * 107 * 6);
  progress_end();
  fill_frame(0xFFFFFF);
  draw_progress_segments();
  EXPECT_EQ(frame_pixels(g_board_x, y, g_board_x + 440, y + 7, 0x0381FF), 0);
}

}  // namespace

namespace {

TEST_F(PathDisplay, PlainBoardOfTheGridEditor) {
  select_draw_target(1);
  draw_all_candidates(1);
  // Row 0, column 0: its 5 is live, its 1 is removed (column 7's given in row 0).
  EXPECT_GT(slot_pixels(0, 0, 5, 0x505053), 20);
  EXPECT_EQ(slot_pixels(0, 0, 1, 0x505053), 0);
  draw_one_candidate(0, 0, 1, 0x0381FF);
  EXPECT_GT(slot_pixels(0, 0, 1, 0x0381FF), 20);
  draw_one_candidate(9, 0, 1, 0xFF0000);  // off the board: nothing
  draw_one_candidate(0, 0, 0, 0xFF0000);
  int red = 0;
  for (int i = 0; i < n * n; i++) red += at(i % n, i / n) == 0xFF0000u;
  EXPECT_EQ(red, 0);
}

TEST_F(PathDisplay, CellColourFillsOrFramesTheCell) {
  select_draw_target(1);
  draw_board_grid(1);
  int p = g_cube_pitch;
  draw_cell_colour(0, 0, 0x39FF39);  // no user colours set: a filled cell
  EXPECT_EQ(at(p / 2, p / 2), 0x39FF39u);
  EXPECT_EQ(at(2, 2), 0x808083u);  // sunken bevel: dark top-left
  g_cell_colours[0] = 2;           // user colours shown: a frame only
  draw_board_grid(1);
  draw_cell_colour(0, 0, 0x39FF39);
  EXPECT_EQ(at(p / 2, p / 2), 0xECEAD8u);
  EXPECT_EQ(at(p / 2, 4), 0x39FF39u);
}

}  // namespace
