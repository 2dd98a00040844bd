// The stored unique rectangles and AURs: the records the unique-rectangle
// setup fills from the user's marks, which the grid moves carry along and
// the path display marks. Engine thread only.
#pragma once
#include "engine/core/types.h"

enum : int {
  MAX_URS = 32,
  UR_CAND_LIST = 64,
};

// Record kinds.
enum : u8 { UR_KIND_RECT = 2, UR_KIND_AUR = 3 };

struct UrRecord {
  i16 cand_list[UR_CAND_LIST];
  u8 house_counts[4];
  u8 rows[2];
  u8 cols[2];
  u8 digits[2];
  i8 limit;
  u8 cand_count;
  u8 kind;
  u8 min_houses;
};

extern UrRecord g_ur_records[MAX_URS];
extern i32 g_ur_count;
