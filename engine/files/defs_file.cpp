#include "engine/files/defs_file.h"

#include <cstring>

#include "engine/core/log.h"
#include "engine/core/marks.h"
#include "engine/core/option_bits.h"
#include "engine/core/path_store.h"
#include "engine/files/file_io.h"
#include "engine/files/image_export.h"
#include "engine/files/le_bytes.h"
#include "engine/files/logic_settings.h"
#include "engine/host.h"
#include "engine/render/camera.h"
#include "engine/render/cube_scene.h"
#include "engine/render/logic_diagram.h"
#include "engine/render/palette.h"
#include "engine/render/raster.h"
#include "engine/render/raster3d.h"
#include "engine/search/chaos_settings.h"

// Every layout bit has a meaning but 0x1000 (the high byte's image-export
// option is the thumbnail bit).
static const u32 LAYOUT_KNOWN =
    LAYOUT_SIMPLE | LAYOUT_NO_ASSIGN_SINGLES | LAYOUT_SOLVE_SINGLES | LAYOUT_FREEZE_3D |
    LAYOUT_WARN_ERRORS | LAYOUT_CUSTOM_COLOUR | LAYOUT_VISUALIZER | LAYOUT_SHOW_SOLUTION |
    LAYOUT_AXIS_LABELS | LAYOUT_GRID_SIZE_LO | LAYOUT_THUMBNAILS | LAYOUT_LARGE |
    LAYOUT_GRID_SIZE_HI | LAYOUT_CLASS_TRACE | LAYOUT_LEGEND;

void defs_set_defaults(DefsRecord& d) {
  std::memset(&d, 0, sizeof d);
  d.g_image_index = 0;
  d.g_layout_opts = LAYOUT_WARN_ERRORS;
  d.image_colour = 0xCCCCC8;
  d.tag = DEFS_TAG;
  d.gen_opts = 0;
  d.highlight_intensity = 205;
  d.shs_options = 0x0001;  // auto mode
  d.shs_truth_select = 0;
  d.shs_max_truths = 12;
  d.shs_path_limit = 1;
  d.shs_min_truths = 0;
  d.shs_defer_size = 24;
  d.image_background = 0;
  d.shs_new_cands_step = 1;
  d.shs_new_cands_link = 1;
  d.shs_perm_max = 2000;
  d.shs_perm_min = 3;
  d.main_frame_x = 20;
  d.main_frame_y = 20;
  d.shs_frame_x = 60;
  d.shs_frame_y = 60;
}

void encode_defs(const DefsRecord& d, u8* b) {
  std::memset(b, 0, DEFS_SIZE);
  put_u16(b + 0, d.g_image_index);
  put_u16(b + 2, d.g_layout_opts);
  put_i32(b + 4, d.image_colour);
  std::memcpy(b + 8, d.image_dir, DEFS_IMAGE_DIR_SIZE);
  put_u32(b + 208, d.tag);
  std::memcpy(b + 212, d.reserved_212, DEFS_RESERVED_SIZE);
  put_u32(b + 712, d.gen_opts);
  put_i32(b + 716, d.highlight_intensity);
  put_u32(b + 720, d.interface_opts);
  put_u16(b + 724, d.shs_options);
  put_u16(b + 726, d.shs_truth_select);
  b[728] = d.shs_max_truths;
  b[729] = d.shs_path_limit;
  b[730] = d.shs_min_truths;
  b[731] = d.shs_defer_size;
  b[732] = d.image_background;
  b[733] = d.reserved_733;
  b[734] = d.shs_new_cands_step;
  b[735] = d.shs_new_cands_link;
  put_i16(b + 736, d.shs_perm_max);
  put_i16(b + 738, d.shs_perm_min);
  for (int i = 0; i < 4; i++) put_u16(b + 740 + 2 * i, d.shs_mode_options[i]);
  std::memcpy(b + 748, d.reserved_748, 4);
  put_i16(b + 752, d.main_frame_x);
  put_i16(b + 754, d.main_frame_y);
  std::memcpy(b + 756, d.reserved_756, 4);
  put_i16(b + 760, d.shs_frame_x);
  put_i16(b + 762, d.shs_frame_y);
  std::memcpy(b + 764, d.reserved_764, 4);
  // 768..807 stay zero.
}

void decode_defs(DefsRecord& d, const u8* b) {
  d.g_image_index = get_u16(b + 0);
  d.g_layout_opts = get_u16(b + 2);
  d.image_colour = get_i32(b + 4);
  std::memcpy(d.image_dir, b + 8, DEFS_IMAGE_DIR_SIZE);
  d.tag = get_u32(b + 208);
  std::memcpy(d.reserved_212, b + 212, DEFS_RESERVED_SIZE);
  d.gen_opts = get_u32(b + 712);
  d.highlight_intensity = get_i32(b + 716);
  d.interface_opts = get_u32(b + 720);
  d.shs_options = get_u16(b + 724);
  d.shs_truth_select = get_u16(b + 726);
  d.shs_max_truths = b[728];
  d.shs_path_limit = b[729];
  d.shs_min_truths = b[730];
  d.shs_defer_size = b[731];
  d.image_background = b[732];
  d.reserved_733 = b[733];
  d.shs_new_cands_step = b[734];
  d.shs_new_cands_link = b[735];
  d.shs_perm_max = get_i16(b + 736);
  d.shs_perm_min = get_i16(b + 738);
  for (int i = 0; i < 4; i++) d.shs_mode_options[i] = get_u16(b + 740 + 2 * i);
  std::memcpy(d.reserved_748, b + 748, 4);
  d.main_frame_x = get_i16(b + 752);
  d.main_frame_y = get_i16(b + 754);
  std::memcpy(d.reserved_756, b + 756, 4);
  d.shs_frame_x = get_i16(b + 760);
  d.shs_frame_y = get_i16(b + 762);
  std::memcpy(d.reserved_764, b + 764, 4);
}

template <class T>
static void bound(T& field, long lo, long hi, T fallback, const char* what) {
  long v = (long)field;
  if (v < lo || v > hi) {
    log_fmt(LOG_NOTICE, "Defs: %s %ld out of range, set to %ld\n", what, v, (long)fallback);
    field = fallback;
  }
}

void check_defs(DefsRecord& d) {
  DefsRecord def;
  defs_set_defaults(def);
  bound(d.g_image_index, 0, 9999, def.g_image_index, "image index");
  bound(d.highlight_intensity, 130, 230, def.highlight_intensity, "highlight intensity");
  bound(d.shs_max_truths, 0, 40, def.shs_max_truths, "shs_max_truths");
  bound(d.shs_path_limit, 1, 99, def.shs_path_limit, "shs_path_limit");
  bound(d.shs_min_truths, 0, 39, def.shs_min_truths, "shs_min_truths");
  bound(d.shs_defer_size, 10, 50, def.shs_defer_size, "shs_defer_size");
  bound(d.image_background, 0, 3, def.image_background, "image_background");
  bound(d.shs_new_cands_step, 1, 5, def.shs_new_cands_step, "shs_new_cands_step");
  bound(d.shs_new_cands_link, 1, 5, def.shs_new_cands_link, "shs_new_cands_link");
  bound(d.shs_perm_max, 1, 2000, def.shs_perm_max, "shs_perm_max");
  bound(d.shs_perm_min, 1, 50, def.shs_perm_min, "shs_perm_min");
  if (d.g_layout_opts & ~LAYOUT_KNOWN) {
    log_fmt(LOG_NOTICE, "Defs: layout options 0x%x has unknown bits, set to 0x%x\n",
            d.g_layout_opts, def.g_layout_opts);
    d.g_layout_opts = def.g_layout_opts;
  }
  u16 radio = d.shs_truth_select & 0xf;
  if (radio > 3) {
    log_fmt(LOG_NOTICE, "Defs: truth type %d out of range, set to 0\n", radio);
    d.shs_truth_select &= (u16)~0xf;
  }
}

static const char DEFS_NAME[] = "quelt.dfs";
static const char DEFS_FALLBACK[] = "queltbak.dfs";

int load_defs() {
  char path[FILE_PATH_MAX + 1];
  u8 buf[DEFS_SIZE];
  // A short file leaves the rest of the record as it was.
  encode_defs(g_defs, buf);
  long len = join_path(path, g_home_dir, DEFS_NAME) ? read_file(path, buf, DEFS_SIZE) : -1;
  if (len < 0)
    len = join_path(path, g_home_dir, DEFS_FALLBACK) ? read_file(path, buf, DEFS_SIZE) : -1;
  if (len < 0) return 0;
  if (len < DEFS_SIZE) log_fmt(LOG_NOTICE, "Defs file short: %ld of %d bytes\n", len, DEFS_SIZE);
  decode_defs(g_defs, buf);
  check_defs(g_defs);
  if (memchr(g_defs.image_dir, 0, DEFS_IMAGE_DIR_SIZE))
    std::memcpy(g_image_dir, g_defs.image_dir, strlen(g_defs.image_dir) + 1);
  g_image_colour = g_defs.image_colour;
  g_gen_opts = g_defs.gen_opts;
  g_highlight_intensity = g_defs.highlight_intensity;
  g_defs.shs_options |= 0x0001;
  g_defs.g_layout_opts &= (u16)~(LAYOUT_VISUALIZER | LAYOUT_NO_ASSIGN_SINGLES);
  g_defs.shs_truth_select &= 0xFF0F;
  g_layout_opts = g_defs.g_layout_opts;
  if (join_path(path, g_home_dir, LOGIC_SETTINGS_NAME)) load_logic_settings(path);
  return 1;
}

void save_defs() {
  DefsRecord& d = g_defs;
  std::memset(d.image_dir, 0, DEFS_IMAGE_DIR_SIZE);
  std::memcpy(d.image_dir, g_image_dir, strnlen(g_image_dir, DEFS_IMAGE_DIR_SIZE - 1));
  d.tag = DEFS_TAG;
  d.image_colour = g_image_colour;
  d.gen_opts = g_gen_opts;
  d.highlight_intensity = g_highlight_intensity;
  d.g_layout_opts = (u16)g_layout_opts.load();
  u8 buf[DEFS_SIZE];
  encode_defs(d, buf);
  if (replace_file(DEFS_NAME, buf, DEFS_SIZE) != REPLACE_OK) {
    // The two files go together: a failed defs save writes neither.
    log_text("Can't save defs file\n", LOG_ERROR);
    return;
  }
  char path[FILE_PATH_MAX + 1];
  if (join_path(path, g_home_dir, LOGIC_SETTINGS_NAME)) save_logic_settings(path);
}
