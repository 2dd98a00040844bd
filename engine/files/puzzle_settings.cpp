/*
 * Moves the state of the work on one puzzle between the globals and a fixed 1033-byte block. A
 * single table gives the place, width and accessors of each stored field, and encoding and
 * decoding both walk it, so the two directions cannot disagree. A full decode fills the globals
 * and then checks them, replacing bad values and logging what it replaced; a short decode touches
 * only the fields marked for it. The version fix-ups work on globals that are already decoded and
 * force some options to set states whatever the block said.
 */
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

// Holds up to 99 characters and a NUL. A full decode puts the NUL in when the block had none.
char g_puzzle_url[PUZZLE_URL_SIZE];
// The values follow member order, a to j. The last five, 15, 1, 0, 10 and 1, are the ones
// fix_loaded_settings writes into f to j for versions up to 62, so a change here has to be made
// there too.
SettingsLegacy g_settings_legacy = {0, 1, 0, 323, 1, 15, 1, 0, 10, 1};

// Sets beyond the last set index must never be seen by a set loop.
static const int SETBITS_USED = 326;
// Limit on both sides of zero. fix_loaded_settings repeats it as a plain 999.
static const int CURSOR_MAX = 999;

// The bits of each stored option word that some part of the program reads or
// sets, and the word's start value; any other bit set means damage.
// The view-flags field also holds the load mode: 2 is a short load.
static const u32 VFLAG_LOAD_MODE_SHORT = 0x2;
// The load-mode bit shares this word, so it has to count as known; otherwise a full load of a
// block that carries it beside other flags would reset the whole word.
static const u32 VFLAG_KNOWN =
    VFLAG_BOARD | VFLAG_LOAD_MODE_SHORT | VFLAG_BOARD_TOP | VFLAG_BOARD_BOTTOM | VFLAG_PERSPECTIVE;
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

// Every field of the block with its offset, in block order: one table for
// both directions, so no field is read at another offset than it is
// written. Integers are little-endian of their width (a signed word keeps
// its bits); a run repeats its width count times.
enum : u8 { FIELD_INT, FIELD_SETBITS, FIELD_TEXT };
// Integer rows use get and set and leave bytes null; set-bits and text rows do the reverse. The
// kind therefore has to be tested before any of the three is used. For set bits and text, width is
// the size of the whole buffer and count plays no part.
struct SettingsField {
  u16 at;
  u8 width;
  u8 kind;
  u16 count;
  // Also read by the short load.
  bool in_short;
  // Entry i of an integer field as its bits, and back.
  u32 (*get)(int i);
  void (*set)(int i, u32 v);
  // The bytes of a set-bits or text field, and what the log calls them.
  u8* bytes;
  // Only set-bits rows fill this in; it is null in the others.
  const char* what;
};
// The lambdas capture nothing, so they convert to plain function pointers, and w has to name a
// global. A 16-bit signed global holding -9 widens to 0xFFFFFFF7, goes out as F7 FF and narrows
// back to -9. That works only while the global is no wider than its field.
#define INT_FIELD(at, width, w)                                                 \
  SettingsField{at, width, FIELD_INT, 1, false, [](int) { return (u32)(w); }, \
                [](int, u32 v) { w = v; }, nullptr, nullptr}
// A run takes width * n bytes from its offset: 81 colours at 159 end at 240, where the camera
// angles begin. The saved rows at 569 have 200 bytes before the columns at 769, so DIAG_SAVED_MAX
// cannot pass 100 without the two overlapping.
#define RUN_FIELD(at, width, w, n, in_short)                                       \
  SettingsField{at, width, FIELD_INT, n, in_short, [](int i) { return (u32)(w)[i]; }, \
                [](int i, u32 v) { (w)[i] = v; }, nullptr, nullptr}
// Stores the bit pattern, since a cast to u32 would drop the fraction. 1.0 is 0x3F800000 and goes
// out as 00 00 80 3F.
#define FLOAT_FIELD(at, w)                                                        \
  SettingsField{at, 4, FIELD_INT, 1, false, [](int) { return float_bits(w); }, \
                [](int, u32 v) { w = bits_float(v); }, nullptr, nullptr}
#define SETBITS_FIELD(at, w, in_short, what) \
  SettingsField{at, SETBITS_BYTES, FIELD_SETBITS, 1, in_short, nullptr, nullptr, (w).bytes, what}

// Copies the bytes because reading a float through a u32 pointer would break the aliasing rule.
static u32 float_bits(float f) {
  u32 v;
  std::memcpy(&v, &f, 4);
  return v;
}
// Any pattern comes through, NaN and infinity included; check_float deals with those after a full
// load.
static float bits_float(u32 v) {
  float f;
  std::memcpy(&f, &v, 4);
  return f;
}

// Offsets and widths are the stored format, so moving a row makes existing blocks read wrongly.
// Gaps between rows are written as zero and ignored on reading. The nine givens rows are split:
// eight fill 44 to 75, and the ninth sits at 120, after the edit truths.
static const SettingsField SETTINGS_FIELDS[] = {
    INT_FIELD(16, 4, g_settings_legacy.a),
    INT_FIELD(20, 4, g_settings_legacy.b),
    INT_FIELD(28, 4, g_view_flags),
    INT_FIELD(34, 1, g_link_view_opts),
    INT_FIELD(36, 1, g_perm_view_opts),
    INT_FIELD(38, 2, g_settings_legacy.c),
    INT_FIELD(40, 2, g_settings_legacy.d),
    INT_FIELD(42, 2, g_truth_sizes),
    RUN_FIELD(44, 4, g_orig_givens, 8, false),
    INT_FIELD(76, 2, g_vset_rank),
    SETBITS_FIELD(78, g_edit_base_bits, true, "edit truths"),
    INT_FIELD(120, 4, g_orig_givens[8]),
    FLOAT_FIELD(128, g_logic_opacity),
    INT_FIELD(132, 4, g_logic_opts),
    INT_FIELD(136, 4, g_digit_filter),
    INT_FIELD(140, 1, g_settings_legacy.e),
    INT_FIELD(141, 1, g_settings_legacy.f),
    INT_FIELD(142, 1, g_settings_legacy.g),
    INT_FIELD(143, 1, g_settings_legacy.h),
    INT_FIELD(144, 1, g_settings_legacy.i),
    INT_FIELD(145, 1, g_settings_legacy.j),
    RUN_FIELD(159, 1, g_cell_colours, 81, true),
    FLOAT_FIELD(240, g_view_angle_x),
    FLOAT_FIELD(244, g_view_angle_y),
    FLOAT_FIELD(248, g_view_angle_z),
    INT_FIELD(252, 4, g_cur_path),
    INT_FIELD(256, 4, g_render_opts),
    INT_FIELD(260, 4, g_view_opts),
    // Only the string goes out: bytes after its NUL stay zero.
    SettingsField{272, PUZZLE_URL_SIZE, FIELD_TEXT, 1, false, nullptr, nullptr, (u8*)g_puzzle_url, nullptr},
    SETBITS_FIELD(372, g_saved_base_bits, false, "saved truths"),
    SETBITS_FIELD(414, g_saved_cover_bits, false, "saved links"),
    INT_FIELD(468, 2, g_cursor_x),
    INT_FIELD(470, 2, g_cursor_y),
    SETBITS_FIELD(472, g_edit_cover_bits, true, "edit links"),
    INT_FIELD(514, 4, g_chaos_flags),
    INT_FIELD(518, 4, g_chaos_max_perms),
    INT_FIELD(522, 4, g_chaos_retrace_max_perms),
    INT_FIELD(526, 2, g_chaos_time),
    INT_FIELD(528, 2, g_chaos_retrace_time),
    INT_FIELD(530, 2, g_chaos_max_sets),
    INT_FIELD(532, 2, g_chaos_retrace_max_sets),
    INT_FIELD(534, 2, g_chaos_cand_1),
    INT_FIELD(536, 2, g_chaos_cand_n),
    INT_FIELD(538, 2, g_chaos_start_set),
    INT_FIELD(540, 2, g_chaos_end_set),
    INT_FIELD(542, 1, g_chaos_range_order),
    // The block keeps the low byte of the chaos options.
    SettingsField{543, 1, FIELD_INT, 1, false, [](int) { return g_chaos_opts & 0xffu; },
                  [](int, u32 v) { g_chaos_opts = (g_chaos_opts & ~0xffu) | v; }, nullptr, nullptr},
    INT_FIELD(544, 1, g_chaos_retrace_mode),
    INT_FIELD(545, 1, g_chaos_retrace_nodes),
    INT_FIELD(546, 1, g_diag_mode),
    INT_FIELD(557, 4, g_saved_row_count),
    INT_FIELD(561, 4, g_saved_col_count),
    INT_FIELD(565, 4, g_diag_cmp),
    RUN_FIELD(569, 2, g_saved_rows, DIAG_SAVED_MAX, false),
    RUN_FIELD(769, 2, g_saved_cols, DIAG_SAVED_MAX, false),
};
#undef INT_FIELD
#undef RUN_FIELD
#undef FLOAT_FIELD
#undef SETBITS_FIELD

void encode_puzzle_settings(u8* b) {
  // Clearing first is what keeps the gaps and the unused end of the URL field zero, so equal
  // globals give equal blocks.
  std::memset(b, 0, SETTINGS_BLOCK_SIZE);
  for (const SettingsField& f : SETTINGS_FIELDS) {
    u8* to = b + f.at;
    if (f.kind == FIELD_SETBITS) {
      std::memcpy(to, f.bytes, SETBITS_BYTES);
    } else if (f.kind == FIELD_TEXT) {
      // Copies at most 99 of the 100 bytes, so the last one stays zero and the stored URL is
      // terminated even if the global is not.
      std::memcpy(to, f.bytes, strnlen((const char*)f.bytes, f.width - 1));
    } else {
      for (int i = 0; i < f.count; i++, to += f.width) {
        u32 v = f.get(i);
        // Low byte first: the start value 323 of the legacy field d is 0x143 and goes out as 43
        // 01.
        for (int k = 0; k < f.width; k++) to[k] = (u8)(v >> (8 * k));
      }
    }
  }
}

// Clears the bits past the last set index; returns true when any was set.
static bool get_setbits(u8* bits, const u8* p) {
  std::memcpy(bits, p, SETBITS_BYTES);
  bool stray = false;
  // The first bit cleared is 326, which is bit 6 of byte 40; bits 0 to 5 of that byte are sets 320
  // to 325 and are kept.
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
  // The 325 in the message is SETBITS_USED - 1 and has to follow it.
  if (stray) log_fmt(LOG_NOTICE, "Settings: %s hold sets past 325, cleared\n", what);
}

static void out_of_range(const char* what, long value, long fallback) {
  log_fmt(LOG_NOTICE, "Settings: %s %ld out of range, set to %ld\n", what, value, fallback);
}

// Both bounds are allowed values. A value outside them takes the fallback and is not clamped to
// the nearer bound: a shown path of 5000 becomes 0, not 4998.
template <class T>
static void check_range(T& field, long lo, long hi, long fallback, const char* what) {
  long v = (long)field;
  if (v < lo || v > hi) {
    out_of_range(what, v, fallback);
    field = (T)fallback;
  }
}

// Atomic fields pick this overload. The value is loaded once, so the one tested is the one logged.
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
  // Negative values are complements of digits counted from 0: -1 is ~0 and -9 is ~8. The "none"
  // value is compared on its own, so it passes wherever it lies. Anything else becomes candidate
  // 0, not "none".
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
  // Both bits are known, so the mask test lets the pair through. They exclude each other, and
  // finding both resets the word just as an unknown bit does.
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

// Replaces only NaN and infinity. A finite opacity outside 0 to 1 passes here and is corrected in
// fix_loaded_settings.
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
  // The counts are bounded before the loops below use them to index the saved rows and columns.
  check_range(g_saved_row_count, 0, DIAG_SAVED_MAX, 0, "saved diagram rows");
  check_range(g_saved_col_count, 0, DIAG_SAVED_MAX, 0, "saved diagram columns");
  bool bad_set = false;
  for (int i = 0; i < g_saved_row_count; i++)
    bad_set |= g_saved_rows[i] < 0 || g_saved_rows[i] >= NSETS;
  for (int i = 0; i < g_saved_col_count; i++)
    bad_set |= g_saved_cols[i] < 0 || g_saved_cols[i] >= NSETS;
  // One unknown set drops the whole saved order. Entries past the counts are not checked, and
  // setting both counts to 0 is enough to retire the rest.
  if (bad_set) {
    log_text("Settings: saved diagram names an unknown set, cleared\n", LOG_NOTICE);
    g_saved_row_count = g_saved_col_count = 0;
    g_diag_cmp = 0;
  }
  // The accepted values are 0, 1 and 3. With 2 refused between them, a plain range check would not
  // do.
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
  // These calls repair only the part at fault, so cursor_bad has to be taken before them. With
  // (500, 1200) the first pass leaves (500, 0), and the line after makes it (0, 0).
  check_range(g_cursor_x, -CURSOR_MAX, CURSOR_MAX, 0, "cursor x");
  check_range(g_cursor_y, -CURSOR_MAX, CURSOR_MAX, 0, "cursor y");
  if (cursor_bad) g_cursor_x = g_cursor_y = 0;
  check_option_words();
  // Only the low four bits are the count; the bits above them are kept, so 0x27 becomes 0x21. A
  // count of 0 passes here, though fix_loaded_settings turns it into 1.
  u32 vr = g_vset_rank.load();
  if ((vr & 0xf) > 4) {
    out_of_range("virtual-set count", (long)(vr & 0xf), 1);
    g_vset_rank = (vr & ~0xfu) | 1;
  }
  check_float(g_logic_opacity, 1.0f, "logic opacity");
  check_float(g_view_angle_x, 0.0f, "first camera angle");
  check_float(g_view_angle_y, 0.0f, "second camera angle");
  check_float(g_view_angle_z, 0.0f, "third camera angle");
  // decode_fields copies all 100 bytes as they are, so without this a URL lacking its NUL would
  // let string functions run past the array.
  if (!memchr(g_puzzle_url, 0, PUZZLE_URL_SIZE)) {
    log_text("Settings: URL not terminated, cut\n", LOG_NOTICE);
    g_puzzle_url[PUZZLE_URL_SIZE - 1] = 0;
  }
}

// The fields of the table into their globals (only the short load's with
// short_only); stray set bits are cleared and logged.
static void decode_fields(const u8* b, bool short_only) {
  for (const SettingsField& f : SETTINGS_FIELDS) {
    // Fields that are skipped keep what their globals held before the load.
    if (short_only && !f.in_short) continue;
    const u8* from = b + f.at;
    if (f.kind == FIELD_SETBITS) {
      report_setbits(get_setbits(f.bytes, from), f.what);
    } else if (f.kind == FIELD_TEXT) {
      std::memcpy(f.bytes, from, f.width);
    } else {
      for (int i = 0; i < f.count; i++, from += f.width) {
        // Widths are 1, 2 or 4; any other width in the table would be read as four bytes.
        u32 v = f.width == 1 ? from[0] : f.width == 2 ? get_u16(from) : get_u32(from);
        f.set(i, v);
      }
    }
  }
}

void decode_puzzle_settings(const u8* b) {
  decode_fields(b, false);
  // The checks compare fields with each other, such as the saved counts with the saved sets, so
  // they wait until the whole table is decoded.
  check_loaded_settings();
}

// No range checks follow, because none of the fields they cover is changed by a short load.
void decode_short_settings(const u8* b) { decode_fields(b, true); }

// The same four bytes hold g_view_flags, so the value of that global when the block was encoded
// decides how it loads later.
u32 settings_load_mode(const u8* b) { return get_u32(b + SETTINGS_LOAD_MODE_OFFSET); }

int load_settings_by_mode(const u8* b) {
  u32 mode = settings_load_mode(b);
  // The whole word is compared, not one bit: 2 alone is a short load, but 3 has another flag set
  // and is a full one.
  if (mode == 0 || mode == 2) {
    decode_short_settings(b);
    // Mode 0 is recorded as 1 because 0 here stands for a full load.
    g_short_load_mode = mode == 0 ? 1 : 2;
    // The short load leaves the option word alone, so an entry mode chosen earlier would otherwise
    // carry over. Entry goes back to truths.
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
    // A call may take fewer bytes than asked, so the loop goes on from where it stopped. On
    // failure, bytes already written stay in the file.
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
    // End of file and a read error end the loop alike; the length test below then refuses the
    // partial block.
    if (r <= 0) break;
    got += (size_t)r;
  }
  if (got < sizeof block) return 0;
  decode_puzzle_settings(block);
  return 1;
}

void fix_loaded_settings(i32 v) {
  // Written as a negated test so that NaN, which fails every comparison, also becomes 1.0. Zero is
  // replaced as well.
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
    // Clearing comes before setting, so truth entry survives whichever bits the mask holds.
    g_logic_opts.fetch_and(~(u32)LOGIC_EDIT_MODES);
    g_logic_opts.fetch_or(LOGIC_TRUTH_ENTRY);
  }
  if (g_cursor_x < -999 || g_cursor_x > 999 || g_cursor_y < -999 || g_cursor_y > 999)
    g_cursor_x = g_cursor_y = 0;
  g_settings_legacy.e = 1;
  // These steps apply to any version that gets here: the four options go off and
  // links-to-eliminations goes on, whatever was stored.
  g_logic_opts.fetch_and(~(u32)(LOGIC_SKIP_SINGLES | LOGIC_CLEARED_AT_LOAD | LOGIC_VSET_TRUTH | LOGIC_LOG_PATHS));
  g_logic_opts.fetch_or(LOGIC_LINKS_TO_ELIMS);
  u32 vr = g_vset_rank.load();
  // Stricter than the check after decoding, since 0 is refused too: 0x20 becomes 0x21.
  if ((vr & 0xf) < 1 || (vr & 0xf) > 4) g_vset_rank = (vr & ~0xfu) | 1;
  g_view_opts.fetch_and(~(u32)(VIEW_KILL_MARKS | VIEW_BARS_BLENDED | VIEW_BARS_UNBLENDED | VIEW_BARS_PLAIN));
  g_view_opts.fetch_or(VIEW_CAND_LABELS | VIEW_BARS_OUTLINED | VIEW_BOARD_LID);
}

void fix_settings_for_version(i32 v) {
  // Version 0 skips every fix-up, including the opacity range and the forced options.
  if (v != 0) fix_loaded_settings(v);
}

// Clears the saved sets and the saved diagram order but not the edit sets. The row and column
// entries stay in their arrays, out of reach once the counts are 0.
void reset_saved_sets() {
  std::memset(g_saved_base_bits.bytes, 0, SETBITS_BYTES);
  std::memset(g_saved_cover_bits.bytes, 0, SETBITS_BYTES);
  g_diag_mode = 0;
  g_saved_row_count = g_saved_col_count = 0;
  g_diag_cmp = 0;
  // Also switches off LOGIC_AUTO, which a short load leaves as it was.
  g_logic_opts.fetch_and(~(u32)(LOGIC_CAND_ENTRY | LOGIC_COVER_GROUPS | LOGIC_AUTO));
  g_logic_opts.fetch_or(LOGIC_TRUTH_ENTRY);
}
