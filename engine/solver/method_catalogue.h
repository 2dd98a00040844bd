// The logic method catalogue and the logic selectors: which methods the solver
// looks for, in which order, and with which state.
#pragma once
#include <atomic>

#include "engine/core/types.h"

// One catalogue entry. The index of an entry is its position in the table;
// the id is what the classifier writes and need not equal the index.
struct LogicMethod {
  const char* name;
  u16 level;   // 0 root, 1 category, 2 group, 5 and 7 methods, 99 terminator
  u16 family;  // FAMILY_* bits
  u32 id;
};

enum : int {
  METHOD_COUNT = 252,     // entries before the terminator
  METHOD_LEVEL_END = 99,  // level of the terminator
  SELECTOR_SLOTS = 256,   // slots of one selector
  METHOD_IDS = 256,       // size of g_method_slot
  SLOT_STATE_BITS = 6,
  SLOT_STATE_MASK = 0x3f,
  SLOT_LIMIT = 0x4000,  // first slot value whose index does not fit 8 bits
};

enum : int { FAMILY_FISH = 1, FAMILY_WINGS = 2, FAMILY_ALS = 4, FAMILY_SK_LOOPS = 0x10 };

// Slot states: off, find, priority, kept-but-unused, and the blank category.
enum : int {
  METHOD_OFF = 0,
  METHOD_FIND = 1,
  METHOD_PRIORITY = 2,
  METHOD_STATE3 = 3,
  METHOD_FIXED = 9,
};

// The catalogue: METHOD_COUNT entries and the terminator.
extern const LogicMethod g_method_table[METHOD_COUNT + 1];

// Selectors: slot = catalogue index << 6 | state, in the user's order. The
// user and default selectors belong to the GUI thread; the active selector and
// g_method_slot are read by the engine thread while the GUI may rewrite them.
extern u16 g_selector_user1[SELECTOR_SLOTS];
extern u16 g_selector_user2[SELECTOR_SLOTS];
extern u16 g_selector_default[SELECTOR_SLOTS];
extern std::atomic<u16> g_selector_active[SELECTOR_SLOTS];

// Method id to the position of its slot in g_selector_active.
extern std::atomic<i32> g_method_slot[METHOD_IDS];

// Items shown in the selector trees (set by the solver window, saved with the
// logic settings).
extern i32 g_logic_count;

// True for the states a slot may carry: 0 to 3, and 9.
bool slot_state_in_range(int state);
// Every slot i of all four selectors = i << 6 | 1 (catalogue order, find):
// the selectors when no logic-settings file exists.
void fill_default_selectors();

// Engine start: checks the catalogue ids, then builds g_method_slot.
void build_method_index();
// Rebuilds g_method_slot from g_selector_active and publishes it whole.
void build_method_order();
// State (low 6 bits of the slot) of method id; ids without an entry give the
// state of slot 0, the root.
int method_state(int id);
// Copies selector 0 (User 1), 1 (User 2) or 2 (Default) into the active one
// and rebuilds the order; any other value does nothing.
void apply_logic_selector(int which);
