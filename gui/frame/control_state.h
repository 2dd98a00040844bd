// Menu and toolbar states that follow the engine's options: enables, checks,
// draw-mode and maker bitmaps, the apply button, key blocking and the tool
// windows' refresh. The engine's calls (engine/host.h) run on the GUI thread;
// the rest are the GUI's own.
#pragma once
#include "engine/core/types.h"

enum : u32 {
  // Toolbar rows of the draw-mode, maker and apply buttons.
  TOOLBAR_MAKER_SLOT = 11,
  TOOLBAR_CAT_C_SLOT = 13,
  TOOLBAR_CAT_A_SLOT = 14,
  TOOLBAR_CAT_T_SLOT = 15,
  TOOLBAR_APPLY_SLOT = 16,
  TOOLBAR_UNDO_SLOT = 19,
  TOOLBAR_REDO_SLOT = 20,
  // Draw-mode bitmaps cache: nothing shown yet.
  CAT_MODE_NONE = 12345,
};

// The toolbar mask last applied as the default.
extern u32 g_toolbar_enable_mask;
// The draw-mode option bits last shown on the three draw-mode buttons.
extern i32 g_cat_mode_cache;
// 1 while a modal text dialog runs: the board's key handlers pass keys on.
extern i32 g_keys_blocked;

void enable_puzzle_save_items(int on);
void enable_resave_items(int on);
void enable_remove_assumptions();
void enable_cover_group_items(int on);
void leave_cover_group_mode(u32 bits);
void enable_draw_mode_items(int on);
void check_ignore_singles_item();
void enable_mode_items();
// Enables menu item ids[0] by bit 0 of bits and ids[1] by bit 1.
void enable_item_pair(const int (&ids)[2], int bits);
void set_toolbar_enable(u32 mask);
void set_toolbar_enable_or_default(u32 mask);
u32 toolbar_enable_state();
// The engine's counts that the toolbar shows. The engine's sync notice
// carries those of its moment (packed in the event's extra word); a GUI call
// of its own reads them under the lock, or takes the last notice's when the
// engine is busy.
struct EngineCounts {
  bool kills = false, assigns = false, logic_restored = false;
};
enum : long {
  SYNC_COUNTS_TAKEN = 0x1,
  SYNC_HAS_KILLS = 0x2,
  SYNC_HAS_ASSIGNS = 0x4,
  SYNC_LOGIC_RESTORED = 0x8,
};
// Reads the engine's words: only where they may be read (the engine thread,
// or the GUI holding the lock or serving an engine call).
EngineCounts take_engine_counts();
long pack_engine_counts(const EngineCounts& c);
// The counts of a sync notice's extra word; false when it carries none.
bool unpack_engine_counts(long packed, EngineCounts* c);
// GUI thread: the counts now when the engine lets them be read, else the last
// ones a notice carried.
EngineCounts current_engine_counts();
// GUI thread: keeps a notice's counts as the last ones known.
void note_engine_counts(const EngineCounts& c);
void update_cat_buttons();
void update_cat_buttons(const EngineCounts& c);
void update_apply_button();
void update_apply_button(const EngineCounts& c);
void colour_puzzle_list_text();
void block_key_input(u8 flag);
void nav_sync();
void refresh_solver_window();
void refresh_navigator_if_open();
// Selects the whole text of the main window's log.
void select_all_log_text();
// The maker button's bitmap for a maker level (the low 16 bits of g_gen_opts).
int maker_bitmap_for_level(u32 level);
