// The program settings record that the defs file stores, read by the search,
// the solver and the renderer; the file's reading and writing are in files.
#pragma once
#include "engine/core/types.h"

enum : int {
  DEFS_SIZE = 808,
  DEFS_IMAGE_DIR_SIZE = 200,
  DEFS_RESERVED_SIZE = 500,
};
enum : u32 { DEFS_TAG = 0xC43A53E6 };

// In memory: every field of the file at its offset. The three copies (+4, +712,
// +716) and the layout word are mirrored from their globals by load and save.
struct DefsRecord {
  u16 g_image_index;
  u16 g_layout_opts;
  i32 image_colour;
  char image_dir[DEFS_IMAGE_DIR_SIZE];
  u32 tag;
  u8 reserved_212[DEFS_RESERVED_SIZE];
  u32 gen_opts;
  i32 highlight_intensity;
  u32 interface_opts;
  u16 shs_options;
  u16 shs_truth_select;
  u8 shs_max_truths;
  u8 shs_path_limit;
  u8 shs_min_truths;
  u8 shs_defer_size;
  u8 image_background;
  u8 reserved_733;
  u8 shs_new_cands_step;
  u8 shs_new_cands_link;
  i16 shs_perm_max;
  i16 shs_perm_min;
  u16 shs_mode_options[4];
  u8 reserved_748[4];
  i16 main_frame_x;
  i16 main_frame_y;
  u8 reserved_756[4];
  i16 shs_frame_x;
  i16 shs_frame_y;
  u8 reserved_764[4];
};

extern DefsRecord g_defs;
