// Board hit-testing and candidate edits: the flat board's and the cube's hit
// tests, the board panel's mouse handlers and wheel, the morph pick, the
// rubber-band box, board_click with its two-click set choice, and the edits
// of the picked or selected candidates. The GUI calls everything here on its
// own thread under the engine try-lock; mark_wrong_entries and
// draw_select_box run on the engine thread.
#pragma once
#include <atomic>

#include "engine/core/selection.h"
#include "engine/core/types.h"

enum : int {
  // Projected x of a candidate the cube did not draw.
  CAND_NOT_DRAWN = 21845,
  // A 3D hit lies closer than this squared distance.
  HIT_3D_LIMIT = 100,
  // A right press this close (squared) to the one that stopped the mouse
  // rotation starts it again.
  RIGHT_DRAG_LIMIT = 30,
  SELECT_BOX_COLOUR = 0x505050,
};

// The pick of a candidate or set on the board that a request asked for
// (REQA_PICK and its kin), and its state: 1 waiting for the click, 2 and 5
// picked, read by the view loop.
extern i32 g_pick_state;
extern u32 g_pick_request;
// The wheel's last step through the paths (1 or -1), and a click not yet taken
// by the view loop.
extern i32 g_wheel_step;
extern std::atomic<i32> g_click_pending;

void reset_pick();

// Column, row and digit position under the pointer on the flat board;
// column or row -1 outside. Returns 1 when both are inside.
int hit_test_2d(int* col, int* row, int* pos);
// The candidate whose projected centre (xs[k], ys[k]) lies nearest to (x, y),
// closer than HIT_3D_LIMIT squared; the first wins a tie; -1 when none.
int nearest_projected_cand(const i16* xs, const i16* ys, int x, int y);
// The cube's hit test: the drawn candidate nearest to the pointer; 1 on a hit.
int hit_test_3d(int* col, int* row, int* digit);
// Runs the hit test of the view in force and records the pick; 1 on a hit.
int hit_test_update();

void board_left_down();
void board_right_down();
void board_left_up();
void board_left_dclick();
void toggle_cube_view();
int board_wheel(int rotation);
void board_pick_drag(int down);
// The rubber-band box: its first corner at the pointer, its second
// following the pointer; end_select_box takes the pointer as the second
// corner and ends it, 1 when the box has width and height.
void begin_select_box();
void draw_select_box();
// The box over the flat board, drawn before the board image is handed over.
void draw_select_box_on_board();
int end_select_box();
int board_click(int mode);

// The context menu a click asked for: 1 and the clicked candidate's grid
// byte once, then 0. The GUI opens the menu after it has let the engine go,
// and then calls context_menu_closed.
int take_popup_request(int* flags);
void context_menu_closed();

// Edits of the picked candidate (the last hit) and of the selection.
void assign_picked_digit();
void restore_picked_cand();
void clear_picked_cand(int mode);
void truth_link_selected(int mode);
void edit_selected_cands(int type);
void toggle_true_mark(int type);
int delete_logic_cands(int del);
// Marks against the unique solution (engine thread, every pass).
void mark_wrong_entries();
