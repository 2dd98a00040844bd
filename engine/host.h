// What the engine needs from its host: the desktop operations it calls, and the
// words the host and the engine share. The desktop program implements the
// operations with windows; quelt_headless implements them without.
#pragma once
#include <atomic>
#include <mutex>

#include "engine/core/option_bits.h"
#include "engine/core/types.h"

// ---- Thread and process ----------------------------------------------------

// Engine thread body: sets g_engine_ready and runs engine_main.
void engine_thread_run(int slot);
// Sleeps ms milliseconds.
void msleep(int ms);
// Thread control: 1 start the engine thread, 2 stop and join it, 3 pause and
// 4 resume (trace lines only). Returns 0.
int rabcode(int op);

// ---- Log and callbacks -----------------------------------------------------

// Log colours: the low nibble of the flags. 0x1000 queues the line for the GUI.
enum : int {
  LOG_PLAIN = 4096,
  LOG_INFO = 4097,
  LOG_DETAIL = 4098,
  LOG_ERROR = 4099,
  LOG_NOTICE = 4100,
  LOG_FILE_ERROR = 4101,
  LOG_REPORT = 4352,
};
void log_text(const char* text, int flags);
// Hands a finished image or a state change to the main panel: 101 view image,
// 102 board image, 104 status panel, 109 resynchronise controls.
void gui_callback(int code, int arg);

// ---- Menus, toolbar, cursor and lists (called on the engine thread) ---------

void update_board_cursor(int mode);
void enable_top_menus(int mask, int values);
void enable_candidate_editor_items(int editing);
void reset_toolbar_buttons(int mode);
void enable_toolbar_buttons(int mask);
void disable_toolbar_buttons(int mask);
void update_filter_buttons();
void update_maker_button();
void enable_undo(int on);
void enable_redo(int on);
void enable_region_image_item();
void refresh_tool_windows();
void solver_window_notify();
void load_case_dialog(int arg);
// Refills the puzzle list; returns the number of puzzles listed (0 when
// mode 9 leaves it alone while the explorer is open).
int fill_puzzle_list(int mode);
void leave_cover_group_if_active(int bits);
void relayout_board();

// ---- Frame, context menu and dialogs ---------------------------------------

void relayout_frame(int mode);
void open_popup_menu(int flags, int cell);
void set_frame_title(const char* dir, const char* file, int case_index);
// 0 when the user chose OK, 1 otherwise.
int confirm_bad_sets(int count);
// 1 for OK, 0 otherwise.
int confirm_overwrite(const char* path);

// ---- Solver window and explorer --------------------------------------------

// The kinds of notice the solver window takes.
enum ShsNoticeKind : int {
  SHS_REFRESH = 'i',      // value: an update kind below; flag: print the solution too
  SHS_RUN_STATE = 'k',    // value: the run is done; flag: its paths may be applied
  SHS_LINK_STATUS = 'l',  // value: the step being linked, -1 when linking ends
};

// What a refresh follows. Most keep the step list's scroll place; a shown
// step and a saved one do not.
enum ShsUpdateKind : int {
  SHS_UPDATE_RELOAD = 0,         // the puzzle was (re)loaded
  SHS_UPDATE_LAST_STEP = 1,      // went to a step at or past the last one
  SHS_UPDATE_PATH_SHOWN = 2,     // a path was evaluated and shown
  SHS_UPDATE_STEP_SHOWN = 3,     // a step shown, not saved; also the printed solution
  SHS_UPDATE_DUMP_SINGLES = 4,   // the dump-singles setting changed
  SHS_UPDATE_STEP_SAVED = 7,     // a step shown and saved
  SHS_UPDATE_NOTATION = 8,       // the notation item was toggled
};

// Posts a notice of that kind to the solver window while it is open.
// Returns 0.
int shs_notify(int kind, int value, int flag);

// ---- Shared words (defined once in the engine) ------------------------------

// Requests and stops.
extern std::atomic<u32> g_request_a;
extern std::atomic<u32> g_request_b;
extern std::atomic<u32> g_grid_clear_mask;
extern std::atomic<i32> g_stop_request;
extern std::atomic<i32> g_redraw_request;
extern std::atomic<i32> g_engine_quit;
extern std::atomic<i32> g_engine_ready;

// Keys and pointer. g_key_mailbox is written under g_input_lock.
extern std::mutex g_input_lock;
extern std::atomic<i32> g_key_mailbox;
extern std::atomic<i32> g_key_mods;
// The modifiers of the command that asked for the next puzzle load, taken
// when it started; the puzzle's start takes them (non-zero asks for the case
// number).
extern std::atomic<i32> g_load_mods;
extern std::atomic<i32> g_mouse_x;
extern std::atomic<i32> g_mouse_y;
extern std::atomic<i32> g_mouse_buttons;
// Buttons pressed since the grid edit mode last looked (bits as in
// g_mouse_buttons), so that a click shorter than its poll is not lost.
extern std::atomic<i32> g_mouse_presses;
extern std::atomic<i32> g_engine_keys;

// Puzzle and start-up.
extern std::atomic<i32> g_restart;
extern std::atomic<i32> g_startup_flag;
extern std::atomic<i32> g_cur_case;
extern std::atomic<i32> csel_number;

// Toolbar filter.
extern std::atomic<u32> g_digit_filter;
extern std::atomic<i32> g_filter_digit;

// Board layout written by the GUI, read by the renderer.
extern std::atomic<i32> g_cell_unit;
extern std::atomic<i32> g_view_x;
extern std::atomic<i32> g_view_y;
extern std::atomic<i32> g_pan_x;
extern std::atomic<i32> g_pan_y;
extern std::atomic<i32> g_legend_x;
extern std::atomic<i32> g_legend_y;
extern std::atomic<i32> g_caption_x;
extern std::atomic<i32> g_caption_y;
// The part of the panel the window shows, from the panel's corner: the view
// image is cut at its right and bottom edges. 0 while no layout has set it
// (the whole view image then counts as shown).
extern std::atomic<i32> g_panel_width;
extern std::atomic<i32> g_panel_height;

// Option words written by the settings commands.
extern std::atomic<u32> g_logic_opts;
extern std::atomic<u32> g_view_opts;
extern std::atomic<u32> g_layout_opts;
// View flags in force (bit 0 board mode, 4 board on top, 8 at the bottom,
// 0x10 perspective) and the flags the GUI asks for.
extern std::atomic<u32> g_view_flags;
extern std::atomic<u32> g_view_flags_req;
extern std::atomic<u32> g_vset_rank;
extern std::atomic<u32> g_gen_opts;

// Solver window.
extern std::atomic<i32> g_solver_open;
extern std::atomic<i32> g_solver_busy;
// The desktop's name for it.
inline std::atomic<i32>& g_solve_running = g_solver_busy;
extern std::atomic<i32> g_finder_mode;
extern std::atomic<u32> g_shs_active_options;
extern std::atomic<i32> g_shs_path_limit_run;
// Largest truth count whose refining the classifier defers.
extern std::atomic<i32> g_shs_defer_limit;
extern std::atomic<i32> g_shs_skip_unchecked;
extern std::atomic<u32> g_truth_sizes;
extern std::atomic<i32> g_escape_flags;
// Bits of g_escape_flags: where the ESC was pressed.
enum : i32 { ESCAPE_BOARD = 1, ESCAPE_SOLVER = 2 };

// Puzzle file explorer.
extern std::atomic<i32> g_pfe_kind;
extern std::atomic<i32> g_pfe_open_3d_2d;
extern std::atomic<i32> G_RELOAD;

// Busy flag shown by the GUI as the busy cursor.
extern std::atomic<i32> g_engine_busy;

enum : int { HOME_DIR_SIZE = 300, PASTE_BUF_SIZE = 3000 };
extern char g_home_dir[HOME_DIR_SIZE];
extern char g_paste_buf[PASTE_BUF_SIZE];
