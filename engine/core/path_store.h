// The path store: stored pieces of logic (truths and links with what was
// derived from them), the current pair of set bitsets that edits and
// evaluation work on, the per-set flags (path_store.cpp), and the set-editing
// commands (set_edit.cpp). Engine-thread code holds the engine lock already;
// the gui_ entry points (gui_entry.cpp) take it with a try-lock and return
// ENGINE_BUSY, changing nothing, when the engine is busy.
#pragma once
#include <atomic>

#include "engine/core/engine_lock.h"
#include "engine/core/grid.h"
#include "engine/core/option_bits.h"
#include "engine/core/selection.h"
#include "engine/core/types.h"

enum : int {
  MAX_PATHa = 4999,
  SETBITS_BYTES = 42,
  // A path's base and cover SetBits side by side.
  SETBITS_PAIR = 84,
  // Every stored path lists its sets from this position of the list stores.
  PATH_LIST_START = 200,
  // Longest base or cover list GBg writes.
  MAX_PATH_SETS = 300,
  // List stores: room for the display paths' lists at 20,000 and 100,000.
  BASE_LISTS_SIZE = 20000 + 512,
  COVER_LISTS_SIZE = 100000 + 512,
  // add_path results.
  PATH_STORED = 0,
  PATH_DUPLICATE = 1,
  PATH_SUPERSET = 2,
  PATH_STORE_FULL = 3,
  // Rank of a path that is not rated yet.
  RANK_UNRATED = 4096,
};

// Path flags.
enum : u32 {
  PATH_DUP_TEST = 0x1 | 0x2,
  PATH_KEYED = 0x200,
  // The next display evaluates the path again.
  PATH_REEVALUATE = 0x1000,
  PATH_CHAIN = 0x10000,
  // The rank is known (the classifier's rank computation sets it). Not the
  // class bit of uncovered candidates, which has the same value in class_bits.
  PATH_RANK_KNOWN = 0x40000,
  PATH_KEEP = 0x80000,
  PATH_CLASSIFIED = 0x100000,
  PATH_BAD_ASSUMPTION = 0x200000,
  PATH_IS_STORED = 0x400000,
  PATH_EVALUATED = 0x1000000,
  PATH_REELIMINATES = 0x2000000,
  PATH_DLX_LIMIT = 0x20000000,
  PATH_ELIMINATES = 0x40000000,
  PATH_ILLEGAL = 0x80000000,
};

// Per-set flags of g_set_flags.
enum : u16 {
  SETF_SELECTED = 0x1,
  SETF_CHAOS_SHOWN = 0x100,
  SETF_ONE_HIT = 0x1000,
  SETF_INSIDE = 0x2000,
  SETF_ALWAYS_FILLED = 0x4000,
  SETF_COVER = 0x8000,
};

// One bit per set index: bit i in byte i >> 3, bit i & 7.
struct SetBits {
  u8 bytes[SETBITS_BYTES];
};

struct PathRecord {
  u8 cand_result[NCANDS];
  i16 truth_chain[80];
  u32 cand_mask[23];
  u32 flags;
  i32 cover_list;
  i32 base_list;
  i32 base_bits;
  i32 cover_bits;
  i16 base_count;
  i16 chain_count;
  i16 cover_count;
  i16 eval_values[3];
  i16 cover_group;
  i16 chain_tail;
  i16 elim_count;
  i16 assign_count;
  i16 mark9_count;
  i16 class_code;
  i32 finder_limit;
  i32 stage;
  i32 perm_count;
  i16 rank;
  i16 stage_short;
  i16 finder_values[2];
  u32 class_bits;
  i32 key;
  i32 finder_extra;
  i16 class_value;
  i16 method;
  // Pads the record to its stored size of 1804 bytes.
  u8 spare[740];
};
static_assert(sizeof(PathRecord) == 1804, "PathRecord is 1804 bytes");

extern PathRecord g_paths[MAX_PATHa];
extern i32 g_path_count;
extern i32 g_cur_path;
extern u8 g_path_setbits[MAX_PATHa * SETBITS_PAIR];
extern i32 g_setbits_next;
extern u8* g_base_bits;
extern u8* g_cover_bits;
extern SetBits g_edit_base_bits;
extern SetBits g_edit_cover_bits;
extern SetBits g_saved_base_bits;
extern SetBits g_saved_cover_bits;
extern i16 g_base_lists[BASE_LISTS_SIZE];
extern i16 g_cover_lists[COVER_LISTS_SIZE];
extern u16 g_set_flags[NSETS];
extern u64 g_path_sigs[MAX_PATHa];
extern u32* g_cur_mask;
// Set by each puzzle load, cleared when a path is shown (puzzle files own it).
extern i32 g_logic_restored;
// Logic display options (LINKV_* bits): the set commands and the painters
// read them; the puzzle settings block stores them with each puzzle.
extern u8 g_link_view_opts;

// The SetBits at a record's offset, or null when it does not lie inside the store.
inline u8* setbits_at(i32 off) {
  return off >= 0 && off <= (i32)sizeof g_path_setbits - SETBITS_BYTES ? g_path_setbits + off : nullptr;
}

inline bool setbit_test(const u8* bits, int set) { return (bits[set >> 3] >> (set & 7)) & 1; }
inline void setbit_on(u8* bits, int set) { bits[set >> 3] |= (u8)(1 << (set & 7)); }
inline void setbit_off(u8* bits, int set) { bits[set >> 3] &= (u8) ~(1 << (set & 7)); }

// Path creation and selection.
int new_path(int clear);
// Stores truths and covers as a new path: PATH_STORED, PATH_DUPLICATE,
// PATH_SUPERSET, or PATH_STORE_FULL with nothing stored. With PATH_CHAIN the
// entry truths[ntruths] is kept as the chain tail when list_len says the list
// holds it; otherwise the tail is -1.
int add_path(const i16* truths, const i16* covers, int ntruths, int ncovers, u32 flags,
             int list_len = 0);
int add_edit_path(int path, int create);
void select_path(PathRecord* record, int list);
void select_path_bits(int n);
void reset_paths();
// Path n keeps nothing of the logic it held: no truth chain, and no name,
// step text or result text.
void forget_path_logic(int n);
void reset_path_result(int n);

// Candidate mask and grid flag 0x80.
void path_mask_to_grid(int n);
void grid_to_path_mask(int n);
void path_mask_from_sets(int n);
void refresh_path_marks(u32 mode);
int toggle_mask_cand(int c);
int toggle_set_cands(int set, int pair_only);
u32 entry_mode();

// Set editing on the current pair.
void clear_set_bits(int which);
int toggle_set(int set, int cover);
void toggle_set_cmd(int set, int cover);
void toggle_family_of_selected(int family, int cover);
void drop_cand_sets(int c);
int fill_setbits(const i16* truths, int n, const i16* covers, int m, u32 mask);
void reset_edit_buffer();
void clear_all_logic(int request);
void clean_edit_buffer();
void swap_path_base();
void path_lists_to_edit_buffer(int n);
void edit_current_path(u32 mode);
void apply_set_command(int code);
void request_paths_redraw();
void GBg(PathRecord* record, u32 flags);
void clean_busets();

// GUI-thread entry points: ENGINE_BUSY while the engine holds its lock.
int gui_new_path(int clear);
int gui_swap_path_base();
int gui_apply_set_command(int code);
int gui_clear_all_logic(int request);
int gui_edit_current_path(u32 mode);
int gui_refresh_path_marks(u32 mode);
int gui_request_paths_redraw();
int gui_reset_path_result(int n);
int gui_toggle_mask_cand(int c);
int gui_toggle_set_cmd(int set, int cover);
