// Board mouse and keyboard input: the panel's mouse events go to the
// engine's click functions under the engine try-lock, keys go to the key
// mailbox under the input lock (and to the chain recorder while it runs).
#pragma once
#include <wx/wx.h>

#include <atomic>
#include <functional>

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
// The two for any callable.
template <class F>
bool engine_input_call(F f) {
  return engine_input_call([](void* p) { (*static_cast<F*>(p))(); }, &f);
}
template <class F>
bool engine_input_try(F f) {
  return engine_input_try([](void* p) { (*static_cast<F*>(p))(); }, &f);
}

enum : int {
  // Mouse events kept while the engine lock is briefly taken.
  HELD_MOUSE_MAX = 32,
  // The retry period of kept mouse events, and how long they are kept.
  MOUSE_RETRY_MS = 2,
  MOUSE_HOLD_MS = 250,
};

// save_grid_image flags: the image type in bits 0-3 (the last region again,
// the board, the board with a border, the selection box, which becomes the
// last region), and a movie frame saved without a dialog.
enum : int {
  IMAGE_LAST_REGION = 1,
  IMAGE_BOARD = 2,
  IMAGE_BOARD_BORDER = 3,
  IMAGE_SELECTED_REGION = 4,
  IMAGE_TYPE_MASK = 0xF,
  IMAGE_MOVIE_FRAME = 0x1000,
};

// What a board click or key hands up to the commands: the pop-up menu of a
// right click, prepared while the click holds the engine lock and shown by
// the closure it returns once the lock is let go, and the image saves of a
// selected region or a movie frame. Filled by the commands when the program
// starts; an unset hook does nothing.
struct BoardHooks {
  std::function<void()> (*prepare_popup)(int cand_state) = nullptr;
  void (*save_image)(wxWindow* window, int flags) = nullptr;
};
extern BoardHooks g_board_hooks;

// Steps 1 to 3 of the frame's and the application's key handlers, under the
// input lock: the code stored in the key mailbox, or -1 when the keys are
// blocked.
int store_key(wxKeyEvent& event);
// The bit of a modifier key's own code (1 shift, 2 alt, 4 control), 0 for any
// other key: the press or release of a modifier key may carry the state from
// before it.
int modifier_key_bit(int code);
// In movie mode '.' saves the next frame.
void movie_key(wxWindow* window, int code);
