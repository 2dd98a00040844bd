#include "engine/files/puzzle_settings.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <unistd.h>

#include "engine/core/grid.h"
#include "engine/core/log.h"
#include "engine/core/marks.h"
#include "engine/core/option_bits.h"
#include "engine/core/path_store.h"
#include "engine/files/file_io.h"
#include "engine/files/image_export.h"
#include "engine/files/le_bytes.h"
#include "engine/files/puzzle_file.h"
#include "engine/host.h"
#include "engine/render/camera.h"
#include "engine/render/cube_scene.h"
#include "engine/render/logic_diagram.h"
#include "engine/render/palette.h"
#include "engine/render/raster.h"
#include "engine/render/raster3d.h"
#include "engine/search/chaos_settings.h"
#include "engine/solver/orig_givens.h"

char g_puzzle_url[PUZZLE_URL_SIZE];
SettingsLegacy g_settings_legacy = {0, 1, 0, 323, 1, 15, 1, 0, 10, 1};

// Sets beyond the last set index must never be seen by a set loop.
static const int SETBITS_USED = 326;
static const int CURSOR_MAX = 999;

// The bits of each stored option word that some part of the program reads or
// sets, and the word's start value; any other bit set means damage.
// The view-flags field also holds the load mode: 2 is a short load.
static const u32 VFLAG_LOAD_MODE_SHORT = 0x2;
static const u32 VFLAG_KNOWN =
    VFLAG_BOARD | VFLAG_LOAD_MODE_SHORT | VFLAG_BOARD_TOP | VFLAG_BOARD_BOTTOM | VFLAG_PERSPECTIVE;
// Bit n: truths of n candidates, n = 1..8.
static const u32 TRUTH_SIZES_KNOWN = 0x1FE;
static const u32 TRUTH_SIZES_INITIAL = 0x000E;
static const u32 LOGIC_KNOWN =
    LOGIC_LOG_EDITS | LOGIC_LOG_PATHS | LOGIC_USE_VSET | LOGIC_VSET_TRUTH | LOGIC_CLEARED_AT_START |
    LOGIC_LINKS_TO_ELIMS | LOGIC_RELAX | LOGIC_TRUTH_ENTRY | LOGIC_CHAOS_SAVED_START |
    LOGIC_CHAOS_SAVED_CHEAP | LOGIC_STRONG_LINKS | LOGIC_CLEARED_AT_LOAD | LOGIC_USE_URS |
    LOGIC_RATE_COUNTS | LOGIC_FINDER_LOOPS | LOGIC_CAND_ENTRY | LOGIC_COVER_GROUPS |
    LOGIC_SKIP_SINGLES | LOGIC_AUTO;
// Low three bits the filter kind (with bit 2: none), bits 6..14 digits 1..9.
static const u32 DIGIT_FILTER_KNOWN = 0x7 | 0x1FF << 6;
static const u32 DIGIT_FILTER_INITIAL = 4;
static const u32 RENDER_KNOWN = RENDER_LIT_FACES;
static const u32 VIEW_KNOWN =
    VIEW_CANDS_3D | VIEW_LINK_ZONES | VIEW_MARK_LOGIC | VIEW_PERSPECTIVE | VIEW_ASSIGNED_3D |
    VIEW_HIDE_DIAG_ELIMS | VIEW_TRUTH_ZONES | VIEW_ALS_HIGHLIGHT | VIEW_BOARD_LID |
    VIEW_BACK_WALL | VIEW_HIDE_LOGIC | VIEW_SIZE_LARGE | VIEW_SIZE_SMALL | VIEW_LITE_ASSIGNED |
    VIEW_BAR_STYLES | VIEW_LINK_CANDS | VIEW_HIDE_ASSIGNED | VIEW_KILL_MARKS |
    VIEW_CAND_LABELS | VIEW_CHECK | VIEW_CELL_TILES;

static void put_setbits(u8* p, const u8* bits) { std::memcpy(p, bits, SETBITS_BYTES); }

void encode_puzzle_settings(u8* b) {
  std::memset(b, 0, SETTINGS_BLOCK_SIZE);
  const SettingsLegacy& L = g_settings_legacy;
  put_i32(b + 16, L.a);
  put_i32(b + 20, L.b);
  put_u32(b + 28, g_view_flags);
  b[34] = g_link_view_opts;
  b[36] = g_perm_view_opts;
  put_u16(b + 38, L.c);
  put_u16(b + 40, L.d);
  put_u16(b + 42, (u16)g_truth_sizes.load());
  for (int r = 0; r < 8; r++) put_i32(b + 44 + 4 * r, g_orig_givens[r]);
  put_u16(b + 76, (u16)g_vset_rank.load());
  put_setbits(b + 78, g_edit_base_bits.bytes);
  put_i32(b + 120, g_orig_givens[8]);
  put_f32(b + 128, g_logic_opacity);
  put_u32(b + 132, g_logic_opts.load());
  put_i32(b + 136, (i32)g_digit_filter.load());
  b[140] = L.e;
  b[141] = L.f;
  b[142] = L.g;
  b[143] = L.h;
  b[144] = L.i;
  b[145] = L.j;
  std::memcpy(b + 159, g_cell_colours, 81);
  put_f32(b + 240, g_view_angle_x);
  put_f32(b + 244, g_view_angle_y);
  put_f32(b + 248, g_view_angle_z);
  put_i32(b + 252, g_cur_path);
  put_u32(b + 256, g_render_opts);
  put_u32(b + 260, g_view_opts.load());
  // Only the string goes out: bytes after its NUL stay zero.
  std::memcpy(b + 272, g_puzzle_url, strnlen(g_puzzle_url, PUZZLE_URL_SIZE - 1));
  put_setbits(b + 372, g_saved_base_bits.bytes);
  put_setbits(b + 414, g_saved_cover_bits.bytes);
  put_i16(b + 468, g_cursor_x);
  put_i16(b + 470, g_cursor_y);
  put_setbits(b + 472, g_edit_cover_bits.bytes);
  put_u32(b + 514, g_chaos_flags);
  put_i32(b + 518, g_chaos_max_perms);
  put_u32(b + 522, g_chaos_retrace_max_perms);
  put_i16(b + 526, g_chaos_time);
  put_u16(b + 528, g_chaos_retrace_time);
  put_i16(b + 530, g_chaos_max_sets);
  put_u16(b + 532, g_chaos_retrace_max_sets);
  put_i16(b + 534, g_chaos_cand_1);
  put_i16(b + 536, g_chaos_cand_n);
  put_i16(b + 538, g_chaos_start_set);
  put_i16(b + 540, g_chaos_end_set);
  b[542] = g_chaos_range_order;
  b[543] = (u8)g_chaos_opts;
  b[544] = g_chaos_retrace_mode;
  b[545] = g_chaos_retrace_nodes;
  b[546] = (u8)g_diag_mode;
  put_i32(b + 557, g_saved_row_count);
  put_i32(b + 561, g_saved_col_count);
  put_i32(b + 565, g_diag_cmp);
  for (int i = 0; i < DIAG_SAVED_MAX; i++) {
    put_i16(b + 569 + 2 * i, g_saved_rows[i]);
    put_i16(b + 769 + 2 * i, g_saved_cols[i]);
  }
}

// Clears the bits past the last set index; returns true when any was set.
static bool get_setbits(u8* bits, const u8* p) {
  std::memcpy(bits, p, SETBITS_BYTES);
  bool stray = false;
  for (int i = SETBITS_USED; i < SETBITS_BYTES * 8; i++) {
    u8 m = (u8)(1u << (i & 7));
    if (bits[i >> 3] & m) {
      stray = true;
      bits[i >> 3] &= (u8)~m;
    }
  }
  return stray;
}

static void report_setbits(bool stray, const char* what) {
  if (stray) log_fmt(LOG_NOTICE, "Settings: %s hold sets past 325, cleared\n", what);
}

static void out_of_range(const char* what, long value, long fallback) {
  log_fmt(LOG_NOTICE, "Settings: %s %ld out of range, set to %ld\n", what, value, fallback);
}

template <class T>
static void check_range(T& field, long lo, long hi, long fallback, const char* what) {
  long v = (long)field;
  if (v < lo || v > hi) {
    out_of_range(what, v, fallback);
    field = (T)fallback;
  }
}

template <class T>
static void check_range(std::atomic<T>& field, long lo, long hi, long fallback, const char* what) {
  long v = (long)field.load();
  if (v < lo || v > hi) {
    out_of_range(what, v, fallback);
    field.store((T)fallback);
  }
}

// A focus candidate: a candidate index, a digit as its one's complement, or
// none.
template <class T>
static void check_focus_cand(T& field, const char* what) {
  long v = (long)field.load();
  if (v != CHAOS_NO_CAND && (v < -9 || v > NCANDS - 1)) {
    out_of_range(what, v, 0);
    field.store(0);
  }
}

// An option word keeps only bits that mean something; a word with any other
// bit set is damage and takes its start value whole.
static void check_bits(std::atomic<u32>& word, u32 known, u32 fallback, const char* what) {
  u32 v = word.load();
  if (v & ~known) {
    log_fmt(LOG_NOTICE, "Settings: %s 0x%x has unknown bits, set to 0x%x\n", what, v, fallback);
    word.store(fallback);
  }
}

static void check_bits(u32& word, u32 known, u32 fallback, const char* what) {
  if (word & ~known) {
    log_fmt(LOG_NOTICE, "Settings: %s 0x%x has unknown bits, set to 0x%x\n", what, word, fallback);
    word = fallback;
  }
}

static void check_option_words() {
  u32 vf = g_view_flags.load();
  bool top_and_bottom = (vf & VFLAG_BOARD_TOP) && (vf & VFLAG_BOARD_BOTTOM);
  if ((vf & ~VFLAG_KNOWN) || top_and_bottom) {
    log_fmt(LOG_NOTICE, "Settings: view flags 0x%x out of range, set to 0x%x\n", vf,
            (u32)VFLAG_INITIAL);
    g_view_flags = VFLAG_INITIAL;
  }
  check_bits(g_truth_sizes, TRUTH_SIZES_KNOWN, TRUTH_SIZES_INITIAL, "truth sizes");
  check_bits(g_logic_opts, LOGIC_KNOWN, LOGIC_TRUTH_ENTRY, "logic options");
  check_bits(g_digit_filter, DIGIT_FILTER_KNOWN, DIGIT_FILTER_INITIAL, "digit filter");
  check_bits(g_render_opts, RENDER_KNOWN, 0, "render options");
  check_bits(g_view_opts, VIEW_KNOWN, 0, "view options");
}

static void check_float(float& f, float fallback, const char* what) {
  if (!std::isfinite(f)) {
    log_fmt(LOG_NOTICE, "Settings: %s not a number, set to %g\n", what, (double)fallback);
    f = fallback;
  }
}

// Values from a file are bounded before any other code indexes with them.
static void check_loaded_settings() {
  for (int r = 0; r < 9; r++) check_range(g_orig_givens[r], 0, GIVENS_ROW_MAX, 0, "givens row");
  check_range(g_cur_path, 0, MAX_PATH_INDEX, 0, "shown path");
  check_range(g_saved_row_count, 0, DIAG_SAVED_MAX, 0, "saved diagram rows");
  check_range(g_saved_col_count, 0, DIAG_SAVED_MAX, 0, "saved diagram columns");
  bool bad_set = false;
  for (int i = 0; i < g_saved_row_count; i++)
    bad_set |= g_saved_rows[i] < 0 || g_saved_rows[i] >= NSETS;
  for (int i = 0; i < g_saved_col_count; i++)
    bad_set |= g_saved_cols[i] < 0 || g_saved_cols[i] >= NSETS;
  if (bad_set) {
    log_text("Settings: saved diagram names an unknown set, cleared\n", LOG_NOTICE);
    g_saved_row_count = g_saved_col_count = 0;
    g_diag_cmp = 0;
  }
  if (g_diag_cmp != 0 && g_diag_cmp != 1 && g_diag_cmp != 3) {
    out_of_range("diagram comparison", g_diag_cmp, 0);
    g_diag_cmp = 0;
  }
  check_range(g_diag_mode, 0, 2, 0, "diagram size mode");
  check_range(g_chaos_start_set, 0, NSETS - 1, 0, "chaos start set");
  check_range(g_chaos_end_set, 0, NSETS - 1, 0, "chaos end set");
  check_focus_cand(g_chaos_cand_1, "chaos focus candidate");
  check_focus_cand(g_chaos_cand_n, "chaos focus candidates");
  check_range(g_chaos_retrace_mode, 0, 3, 0, "retrace mode");
  // The cursor is one position: either part out of range puts it at (0, 0).
  bool cursor_bad = g_cursor_x < -CURSOR_MAX || g_cursor_x > CURSOR_MAX ||
                    g_cursor_y < -CURSOR_MAX || g_cursor_y > CURSOR_MAX;
  check_range(g_cursor_x, -CURSOR_MAX, CURSOR_MAX, 0, "cursor x");
  check_range(g_cursor_y, -CURSOR_MAX, CURSOR_MAX, 0, "cursor y");
  if (cursor_bad) g_cursor_x = g_cursor_y = 0;
  check_option_words();
  u32 vr = g_vset_rank.load();
  if ((vr & 0xf) > 4) {
    out_of_range("virtual-set count", (long)(vr & 0xf), 1);
    g_vset_rank = (vr & ~0xfu) | 1;
  }
  check_float(g_logic_opacity, 1.0f, "logic opacity");
  check_float(g_view_angle_x, 0.0f, "first camera angle");
  check_float(g_view_angle_y, 0.0f, "second camera angle");
  check_float(g_view_angle_z, 0.0f, "third camera angle");
  if (!memchr(g_puzzle_url, 0, PUZZLE_URL_SIZE)) {
    log_text("Settings: URL not terminated, cut\n", LOG_NOTICE);
    g_puzzle_url[PUZZLE_URL_SIZE - 1] = 0;
  }
}

void decode_puzzle_settings(const u8* b) {
  SettingsLegacy& L = g_settings_legacy;
  L.a = get_i32(b + 16);
  L.b = get_i32(b + 20);
  g_view_flags = get_u32(b + 28);
  g_link_view_opts = b[34];
  g_perm_view_opts = b[36];
  L.c = get_u16(b + 38);
  L.d = get_u16(b + 40);
  g_truth_sizes = get_u16(b + 42);
  for (int r = 0; r < 8; r++) g_orig_givens[r] = get_i32(b + 44 + 4 * r);
  g_vset_rank = get_u16(b + 76);
  report_setbits(get_setbits(g_edit_base_bits.bytes, b + 78), "edit truths");
  g_orig_givens[8] = get_i32(b + 120);
  g_logic_opacity = get_f32(b + 128);
  g_logic_opts = get_u32(b + 132);
  g_digit_filter = (u32)get_i32(b + 136);
  L.e = b[140];
  L.f = b[141];
  L.g = b[142];
  L.h = b[143];
  L.i = b[144];
  L.j = b[145];
  std::memcpy(g_cell_colours, b + 159, 81);
  g_view_angle_x = get_f32(b + 240);
  g_view_angle_y = get_f32(b + 244);
  g_view_angle_z = get_f32(b + 248);
  g_cur_path = get_i32(b + 252);
  g_render_opts = get_u32(b + 256);
  g_view_opts = get_u32(b + 260);
  std::memcpy(g_puzzle_url, b + 272, PUZZLE_URL_SIZE);
  report_setbits(get_setbits(g_saved_base_bits.bytes, b + 372), "saved truths");
  report_setbits(get_setbits(g_saved_cover_bits.bytes, b + 414), "saved links");
  g_cursor_x = get_i16(b + 468);
  g_cursor_y = get_i16(b + 470);
  report_setbits(get_setbits(g_edit_cover_bits.bytes, b + 472), "edit links");
  g_chaos_flags = get_u32(b + 514);
  g_chaos_max_perms = get_i32(b + 518);
  g_chaos_retrace_max_perms = get_u32(b + 522);
  g_chaos_time = get_i16(b + 526);
  g_chaos_retrace_time = get_u16(b + 528);
  g_chaos_max_sets = get_i16(b + 530);
  g_chaos_retrace_max_sets = get_u16(b + 532);
  g_chaos_cand_1 = get_i16(b + 534);
  g_chaos_cand_n = get_i16(b + 536);
  g_chaos_start_set = get_i16(b + 538);
  g_chaos_end_set = get_i16(b + 540);
  g_chaos_range_order = b[542];
  g_chaos_opts = (g_chaos_opts & ~0xffu) | b[543];
  g_chaos_retrace_mode = b[544];
  g_chaos_retrace_nodes = b[545];
  g_diag_mode = b[546];
  g_saved_row_count = get_i32(b + 557);
  g_saved_col_count = get_i32(b + 561);
  g_diag_cmp = get_i32(b + 565);
  for (int i = 0; i < DIAG_SAVED_MAX; i++) {
    g_saved_rows[i] = get_i16(b + 569 + 2 * i);
    g_saved_cols[i] = get_i16(b + 769 + 2 * i);
  }
  check_loaded_settings();
}

void decode_short_settings(const u8* b) {
  report_setbits(get_setbits(g_edit_base_bits.bytes, b + 78), "edit truths");
  std::memcpy(g_cell_colours, b + 159, 81);
  report_setbits(get_setbits(g_edit_cover_bits.bytes, b + 472), "edit links");
}

u32 settings_load_mode(const u8* b) { return get_u32(b + SETTINGS_LOAD_MODE_OFFSET); }

int load_settings_by_mode(const u8* b) {
  u32 mode = settings_load_mode(b);
  if (mode == 0 || mode == 2) {
    decode_short_settings(b);
    g_short_load_mode = mode == 0 ? 1 : 2;
    g_logic_opts.fetch_and(~(u32)(LOGIC_CAND_ENTRY | LOGIC_COVER_GROUPS));
    g_logic_opts.fetch_or(LOGIC_TRUTH_ENTRY);
    return 1;
  }
  decode_puzzle_settings(b);
  g_short_load_mode = 0;
  return 0;
}

int write_puzzle_settings(int fd) {
  u8 block[SETTINGS_BLOCK_SIZE];
  encode_puzzle_settings(block);
  size_t done = 0;
  while (done < sizeof block) {
    ssize_t r = ::write(fd, block + done, sizeof block - done);
    if (r <= 0) return 0;
    done += (size_t)r;
  }
  return 1;
}

int read_puzzle_settings(int fd) {
  u8 block[SETTINGS_BLOCK_SIZE];
  size_t got = 0;
  while (got < sizeof block) {
    ssize_t r = ::read(fd, block + got, sizeof block - got);
    if (r <= 0) break;
    got += (size_t)r;
  }
  if (got < sizeof block) return 0;
  decode_puzzle_settings(block);
  return 1;
}

void fix_loaded_settings(i32 v) {
  if (!(g_logic_opacity > 0.0f && g_logic_opacity <= 1.0f)) g_logic_opacity = 1.0f;
  if (g_logic_opts & LOGIC_STRONG_LINKS) log_text("Allow Strong Links=On\n", LOG_NOTICE);
  if (v <= 62) {
    log_text("fix file\n", LOG_DETAIL);
    SettingsLegacy& L = g_settings_legacy;
    L.f = 15;
    L.g = 1;
    L.h = 0;
    L.i = 10;
    L.j = 1;
    g_logic_opts.fetch_and(~(u32)LOGIC_EDIT_MODES);
    g_logic_opts.fetch_or(LOGIC_TRUTH_ENTRY);
  }
  if (g_cursor_x < -999 || g_cursor_x > 999 || g_cursor_y < -999 || g_cursor_y > 999)
    g_cursor_x = g_cursor_y = 0;
  g_settings_legacy.e = 1;
  g_logic_opts.fetch_and(~(u32)(LOGIC_SKIP_SINGLES | LOGIC_CLEARED_AT_LOAD | LOGIC_VSET_TRUTH | LOGIC_LOG_PATHS));
  g_logic_opts.fetch_or(LOGIC_LINKS_TO_ELIMS);
  u32 vr = g_vset_rank.load();
  if ((vr & 0xf) < 1 || (vr & 0xf) > 4) g_vset_rank = (vr & ~0xfu) | 1;
  g_view_opts.fetch_and(~(u32)(VIEW_KILL_MARKS | VIEW_BARS_BLENDED | VIEW_BARS_UNBLENDED | VIEW_BARS_PLAIN));
  g_view_opts.fetch_or(VIEW_CAND_LABELS | VIEW_BARS_OUTLINED | VIEW_BOARD_LID);
}

void fix_settings_for_version(i32 v) {
  if (v != 0) fix_loaded_settings(v);
}

void reset_saved_sets() {
  std::memset(g_saved_base_bits.bytes, 0, SETBITS_BYTES);
  std::memset(g_saved_cover_bits.bytes, 0, SETBITS_BYTES);
  g_diag_mode = 0;
  g_saved_row_count = g_saved_col_count = 0;
  g_diag_cmp = 0;
  g_logic_opts.fetch_and(~(u32)(LOGIC_CAND_ENTRY | LOGIC_COVER_GROUPS | LOGIC_AUTO));
  g_logic_opts.fetch_or(LOGIC_TRUTH_ENTRY);
}
