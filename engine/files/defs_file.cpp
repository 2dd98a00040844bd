/*
 * Moves the program's settings between the disk, the record g_defs and the globals the program
 * runs on. Loading decodes the bytes through a field table, lets check_defs repair the values and
 * only then copies them to the globals; saving first gathers the globals into g_defs and then
 * encodes it. The table serves both directions, and one list of ranges serves the defaults, the
 * check and a compile-time test. The logic settings file is loaded and saved along with the
 * record.
 */
#include "engine/files/defs_file.h"

#include <cstddef>
#include <cstring>
#include <limits>
#include <type_traits>

#include "engine/core/log.h"
#include "engine/core/marks.h"
#include "engine/core/option_bits.h"
#include "engine/core/path_store.h"
#include "engine/core/settings_ranges.h"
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

// The record's ranged numbers, each with its range, in file order (the order
// the defs check reports them in).
template <class F>
static constexpr void each_ranged(DefsRecord& d, F f) {
  // A field listed here gets its default, its check on loading and the compile-time test together;
  // one left out is merely zeroed by defs_set_defaults. The callback must be generic, as the
  // fields differ in type.
  f(d.g_image_index, RANGE_IMAGE_INDEX);
  f(d.highlight_intensity, RANGE_HIGHLIGHT);
  f(d.shs_max_truths, RANGE_MAX_TRUTHS);
  f(d.shs_path_limit, RANGE_PATH_LIMIT);
  f(d.shs_min_truths, RANGE_MIN_TRUTHS);
  f(d.shs_defer_size, RANGE_DEFER);
  f(d.image_background, RANGE_IMAGE_BACKGROUND);
  f(d.shs_new_cands_step, RANGE_NEW_CANDS_STEP);
  f(d.shs_new_cands_link, RANGE_NEW_CANDS_LINK);
  f(d.shs_perm_max, RANGE_PERM_MAX);
  f(d.shs_perm_min, RANGE_PERM_MIN);
}

// Every range fits the field that stores it.
static constexpr bool ranges_fit_fields() {
  DefsRecord d{};
  bool fit = true;
  each_ranged(d, [&fit](auto& field, const SettingRange& r) {
    using T = std::remove_reference_t<decltype(field)>;
    // Stops the build when a limit cannot be stored: an unsigned 8-bit field with an upper limit
    // of 300 fails, as its maximum is 255. The casts of r.def to the field's type rely on this.
    fit = fit && r.lo >= (long)std::numeric_limits<T>::min() && r.hi <= (long)std::numeric_limits<T>::max();
  });
  return fit;
}
static_assert(ranges_fit_fields());

void defs_set_defaults(DefsRecord& d) {
  // Must come first: it zeroes the fields not named below, reserved ones included, and would wipe
  // the defaults if it ran later.
  std::memset(&d, 0, sizeof d);
  each_ranged(d, [](auto& field, const SettingRange& r) {
    field = (std::remove_reference_t<decltype(field)>)r.def;
  });
  d.g_layout_opts = LAYOUT_WARN_ERRORS;
  d.image_colour = 0xCCCCC8;
  d.tag = DEFS_TAG;
  d.gen_opts = 0;
  d.shs_options = 0x0001;  // auto mode
  d.shs_truth_select = 0;
  d.main_frame_x = 20;
  d.main_frame_y = 20;
  d.shs_frame_x = 60;
  d.shs_frame_y = 60;
}

// Every field of the record with its file offset, in file order: one table
// for both directions, so no field is read at another offset than it is
// written. Integers are little-endian of their width; arrays repeat it.
struct DefsField {
  // Offset in the file, while member is the offset in DefsRecord. They are kept apart because the
  // record's layout in memory need not match the file's.
  u16 at;
  u16 member;
  u8 width;
  u16 count;
};
template <class M>
constexpr DefsField defs_field(int at, size_t member) {
  using E = std::remove_extent_t<M>;
  // E is the element type of an array member, so a u8[4] gives width 1 and count 4, and a plain
  // u32 width 4 and count 1. Byte order is thus handled per element.
  return {(u16)at, (u16)member, (u8)sizeof(E), (u16)(sizeof(M) / sizeof(E))};
}
// Takes both type and offset from the one member name, so the two cannot disagree.
#define DEFS_FIELD(at, m) defs_field<decltype(DefsRecord::m)>(at, offsetof(DefsRecord, m))
static const DefsField DEFS_FIELDS[] = {
    DEFS_FIELD(0, g_image_index),        DEFS_FIELD(2, g_layout_opts),
    DEFS_FIELD(4, image_colour),         DEFS_FIELD(8, image_dir),
    DEFS_FIELD(208, tag),                DEFS_FIELD(212, reserved_212),
    DEFS_FIELD(712, gen_opts),           DEFS_FIELD(716, highlight_intensity),
    DEFS_FIELD(720, interface_opts),     DEFS_FIELD(724, shs_options),
    DEFS_FIELD(726, shs_truth_select),   DEFS_FIELD(728, shs_max_truths),
    DEFS_FIELD(729, shs_path_limit),     DEFS_FIELD(730, shs_min_truths),
    DEFS_FIELD(731, shs_defer_size),     DEFS_FIELD(732, image_background),
    DEFS_FIELD(733, reserved_733),       DEFS_FIELD(734, shs_new_cands_step),
    DEFS_FIELD(735, shs_new_cands_link), DEFS_FIELD(736, shs_perm_max),
    DEFS_FIELD(738, shs_perm_min),       DEFS_FIELD(740, shs_mode_options),
    DEFS_FIELD(748, reserved_748),       DEFS_FIELD(752, main_frame_x),
    DEFS_FIELD(754, main_frame_y),       DEFS_FIELD(756, reserved_756),
    DEFS_FIELD(760, shs_frame_x),        DEFS_FIELD(762, shs_frame_y),
    DEFS_FIELD(764, reserved_764),
    // 768..807 stay zero.
};
#undef DEFS_FIELD

// One integer of 1, 2 or 4 bytes between the record (native) and the file
// (little-endian).
static void field_to_file(u8* to, const u8* from, int width) {
  // Width must be 1, 2 or 4, since any other value takes the four-byte branch. The shifts below
  // put the lowest byte first on any host: 0x1234 is written as 34 12.
  u32 v = 0;
  if (width == 1) {
    v = *from;
  } else if (width == 2) {
    u16 w;
    std::memcpy(&w, from, 2);
    v = w;
  } else {
    std::memcpy(&v, from, 4);
  }
  for (int i = 0; i < width; i++) to[i] = (u8)(v >> (8 * i));
}

static void field_from_file(u8* to, const u8* from, int width) {
  if (width == 1) {
    *to = *from;
  } else if (width == 2) {
    u16 v = get_u16(from);
    std::memcpy(to, &v, 2);
  } else {
    u32 v = get_u32(from);
    std::memcpy(to, &v, 4);
  }
}

void encode_defs(const DefsRecord& d, u8* b) {
  // Bytes that no table entry covers come out as zero, whatever b held before.
  std::memset(b, 0, DEFS_SIZE);
  for (const DefsField& f : DEFS_FIELDS)
    for (int i = 0; i < f.count; i++)
      field_to_file(b + f.at + i * f.width, (const u8*)&d + f.member + i * f.width, f.width);
}

// Reads fields from the whole layout, so b must be filled to DEFS_SIZE even when the file was
// shorter. Values are stored unchecked; check_defs has to follow.
void decode_defs(DefsRecord& d, const u8* b) {
  for (const DefsField& f : DEFS_FIELDS)
    for (int i = 0; i < f.count; i++)
      field_from_file((u8*)&d + f.member + i * f.width, b + f.at + i * f.width, f.width);
}

void check_defs(DefsRecord& d) {
  each_ranged(d, [](auto& field, const SettingRange& r) {
    long v = (long)field;
    if (!r.holds(v)) {
      log_fmt(LOG_NOTICE, "Defs: %s %ld out of range, set to %ld\n", r.name, v, (long)r.def);
      field = (std::remove_reference_t<decltype(field)>)r.def;
    }
  });
  // Only the unknown bit goes: the user's other layout choices stay.
  if (d.g_layout_opts & ~LAYOUT_KNOWN) {
    u16 kept = (u16)(d.g_layout_opts & LAYOUT_KNOWN);
    log_fmt(LOG_NOTICE, "Defs: layout options 0x%x has unknown bits, set to 0x%x\n",
            d.g_layout_opts, kept);
    d.g_layout_opts = kept;
  }
  // Only the low four bits are judged and reset, the others stay: 0x0025 has radio 5 and becomes
  // 0x0020.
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
  // The fallback is tried only when the first file cannot be read; a short first file counts as
  // read. If both fail, the function returns 0 with g_defs unchanged.
  long len = join_path(path, g_home_dir, DEFS_NAME) ? read_file(path, buf, DEFS_SIZE) : -1;
  if (len < 0)
    len = join_path(path, g_home_dir, DEFS_FALLBACK) ? read_file(path, buf, DEFS_SIZE) : -1;
  if (len < 0) return 0;
  if (len < DEFS_SIZE) log_fmt(LOG_NOTICE, "Defs file short: %ld of %d bytes\n", len, DEFS_SIZE);
  decode_defs(g_defs, buf);
  check_defs(g_defs);
  // Without a NUL inside the field, strlen would run past its end, so in that case g_image_dir
  // keeps its present value.
  if (memchr(g_defs.image_dir, 0, DEFS_IMAGE_DIR_SIZE))
    std::memcpy(g_image_dir, g_defs.image_dir, strlen(g_defs.image_dir) + 1);
  g_image_colour = g_defs.image_colour;
  g_gen_opts = g_defs.gen_opts;
  g_highlight_intensity = g_defs.highlight_intensity;
  // These bits are set whatever the file says: bit 0 of shs_options on, two layout options off,
  // bits 4 to 7 of shs_truth_select cleared. g_layout_opts is copied afterwards so that it gets
  // the masked value.
  g_defs.shs_options |= 0x0001;
  g_defs.g_layout_opts &= (u16)~(LAYOUT_VISUALIZER | LAYOUT_NO_ASSIGN_SINGLES);
  g_defs.shs_truth_select &= 0xFF0F;
  g_layout_opts = g_defs.g_layout_opts;
  if (join_path(path, g_home_dir, LOGIC_SETTINGS_NAME)) load_logic_settings(path);
  return 1;
}

void save_defs() {
  DefsRecord& d = g_defs;
  // Cleared first, so that a shorter directory leaves no remains of a longer one in the file. The
  // copy stops one byte short of the field, which keeps a closing NUL.
  std::memset(d.image_dir, 0, DEFS_IMAGE_DIR_SIZE);
  std::memcpy(d.image_dir, g_image_dir, strnlen(g_image_dir, DEFS_IMAGE_DIR_SIZE - 1));
  d.tag = DEFS_TAG;
  d.image_colour = g_image_colour;
  d.gen_opts = g_gen_opts;
  d.highlight_intensity = g_highlight_intensity;
  // The record stores 16 bits, so higher bits of the running options are not saved.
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
