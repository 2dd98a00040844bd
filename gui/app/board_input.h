// Board mouse and keyboard input: the panel's mouse events go to the
// engine's click functions under the engine try-lock, keys go to the key
// mailbox under the input lock (and to the chain recorder while it runs).
#pragma once
#include <wx/wx.h>

#include <atomic>

#include "engine/core/types.h"

// The key code the mailbox takes: codes of 300 and above become 0, except
// the four arrow keys.
int clamp_key_code(int code);
// Modifier bits of an event: 1 shift, 2 alt, 4 control.
int event_mods(const wxKeyboardState& state);
// Runs fn under the engine try-lock with nested GUI calls into the engine
// allowed; false (and "Engine busy" in the status bar) when the engine works.
bool engine_input_call(void (*fn)(void*), void* arg);
// The same without the notice: false when the lock is taken.
bool engine_input_try(void (*fn)(void*), void* arg);

enum : int {
  // Mouse events kept while the engine lock is briefly taken.
  HELD_MOUSE_MAX = 32,
  // The retry period of kept mouse events, and how long they are kept.
  MOUSE_RETRY_MS = 2,
  MOUSE_HOLD_MS = 250,
};
