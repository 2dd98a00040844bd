// The grid edit mode: the user enters or corrects a puzzle on the board. A
// left click toggles a candidate, a right click places a digit, digit keys
// fill or empty a digit layer, Enter accepts and ESC discards. The mode runs
// its own loop on the engine thread and hands each change to the GUI.
#pragma once
#include "engine/core/types.h"

enum : int {
  // Longest wait for the GUI to take a board image or release a button.
  HANDOVER_TIMEOUT_MS = 1000,
  // Idle sleep of the mode's loop. Everything it waits for (pointer,
  // buttons, keys, request words) comes from the GUI, whose bell ends the
  // sleep at once; the period only bounds the wake-ups of an idle mode.
  EDIT_IDLE_MS = 100,
  // A digit key fills its layer when fewer cells than this hold it live.
  EDIT_FILL_LIMIT = 41,
  EDIT_HOVER_COLOUR = 0xA0A0A0,
  EDIT_LIVE_COLOUR = 0x4040FF,
};

// Runs the mode; clear = 1 starts from an empty grid.
void edit_grid(int clear);
void edit_mode_on_off(int on);
// Hands the board image to the GUI and waits (at most HANDOVER_TIMEOUT_MS)
// until it is drawn; with wait_buttons also until the mouse buttons are up.
void board_handover(int wait_buttons);
// Column and row under the mouse (-1 outside) and the candidate slot 1-9.
int mouse_to_cell(int* col, int* row);
int edit_key(int key);
// One turn of the mode's loop, for tests: 0 while the mode goes on, 1 when
// it has ended.
int edit_grid_step();
// Starts the mode without its loop (edit_grid = begin, steps, end).
void edit_grid_begin(int clear);
