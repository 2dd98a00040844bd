// Keys and navigation: the engine's key handler and the small steps that
// keys, the wheel and the toolbar use: next and previous path, next and
// previous puzzle of the file, and cover-group stepping.
#pragma once
#include <atomic>

#include "engine/core/types.h"
#include "engine/files/image_export.h"

// Key codes as the toolkit delivers them.
enum : int {
  KEY_LF = 10,
  KEY_ENTER = 13,
  KEY_ESC = 27,
  KEY_SPECIAL = 300,
  KEY_LEFT = 314,
  KEY_UP = 315,
  KEY_RIGHT = 316,
  KEY_DOWN = 317,
};


// Waits for a key in the mailbox and takes it.
int wait_key();
// Waits at most timeout_ms; 0 when no key came. Sleeps with the engine lock
// released between looks.
int wait_key_for(int timeout_ms);
int next_path(int puzzle);
int prev_path(int puzzle);
int step_puzzle(int forward);
void cover_group_prev();
void cover_group_next();
// The engine's key handler: 27 when the pass must run again, else 0.
int handle_key(int code);
