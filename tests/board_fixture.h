// The board image of a fixed puzzle at cell unit 12, for the painter tests.
#pragma once
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "headless/headless_host.h"

inline const char* const BOARD_PUZZLE =
    "000000010400000000020000000000050604008000300001090000300400200050100000000807000";

// Givens into the grid, with every candidate a given sees removed.
inline void load_board_grid(const char* p) {
  for (int i = 0; i < 81; i++) g_cell_digits[i] = (u8)(p[i] - '0');
  digits_to_grid();
  remove_peers_all();
}

class BoardFixture : public ::testing::Test {
 protected:
  int n = 0;
  void SetUp() override {
    headless_reset();
    g_cell_unit = 12;
    layout_for_cell_unit();
    g_board_colour = 0xECEAD8;
    g_layout_opts = 0;
    g_view_opts = 0;
    g_logic_opts = 0x8000;
    g_digit_filter = 4;
    g_key_mods = 0;
    g_pfe_kind = 0;
    g_spread_layout = 0;
    g_spinning = 0;
    init_view();
    n = g_board_image_size;
    load_board_grid(BOARD_PUZZLE);
  }
  // The board image's pixel as 0xRRGGBB.
  u32 at(int x, int y) const {
    const u8* p = g_board_rgb + ((long)y * n + x) * 3;
    return p[0] | p[1] << 8 | p[2] << 16;
  }
};
