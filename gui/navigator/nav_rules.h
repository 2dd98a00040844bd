// The navigator's rules without a window: how a field's text becomes a chaos
// setting, how a setting is shown, how the check boxes make the flag word and
// what the command buttons write to the engine. The window (navigator.cpp)
// calls these; the tests call them directly.
#pragma once
#include <cstddef>

#include "engine/core/types.h"
// The codes of g_chaos_mode (CHAOS_MODE_*).
#include "engine/search/chaos_search.h"

// Control ids of the navigator.
enum : int {
  NAV_ID_RETRACE = 2000,
  NAV_ID_SCAN = 2001,
  NAV_ID_TRACE_RETRACE = 2002,
  NAV_ID_TMARKS = 2003,
  NAV_ID_SOLVE = 2004,
  NAV_ID_EXIT = 2005,
  NAV_ID_ORDER = 2006,
  NAV_ID_USE_MARKS = 2007,
  NAV_ID_RANGE_ORDER = 2008,
  NAV_ID_RETRACE_MODE = 2009,
  // Has a row in the event table but no control.
  NAV_ID_UNUSED = 2010,
  NAV_ID_FLAG = 2011,
  NAV_ID_START_SET = 2012,
  NAV_ID_END_SET = 2013,
  NAV_ID_TIME = 2014,
  NAV_ID_MAX_SETS = 2015,
  NAV_ID_MAX_PERMS = 2016,
  NAV_ID_RETRACE_TIME = 2017,
  NAV_ID_RETRACE_MAX_SETS = 2018,
  NAV_ID_RETRACE_MAX_PERMS = 2019,
  NAV_ID_CAND_1 = 2020,
  NAV_ID_CAND_N = 2021,
  NAV_FIELD_COUNT = 8,
};


// Field limits.
enum : int {
  NAV_TIME_MAX = 60000,
  NAV_SETS_MAX = 200,
  NAV_PERMS_MAX = 99999,
  NAV_CAND_MAX = 999,
  // The flag check boxes are bits 0 to 20 of g_chaos_flags; index 12 is the
  // "Use Marks" box, which lives in g_chaos_opts.
  NAV_FLAG_BOXES = 21,
  NAV_USE_MARKS_BOX = 12,
  NAV_RADIO_BUTTONS = 3,
  NAV_FIRST_RADIO_BIT = 28,
  // Highest set index a set-name field takes.
  NAV_LAST_SET = 325,
};

// What the Solve button shows.
enum : int { NAV_FACE_SOLVE = 0, NAV_FACE_SAVE = 1 };

// strtol in base 10, kept to its low 32 bits; no digits give 0.
i32 nav_text_number(const char* text);

// The candidate code of a typed value v (v at most 999): 1-9 the digit code
// -v, 0 itself, 10-110 "no candidate", 111-999 row, column, digit.
i16 nav_cand_code(i32 v);
// The number a candidate field shows for code k, or -1 for "no candidate"
// (the field is left empty).
i32 nav_cand_shown(i16 k);

// Runs the numeric field rule for field id (2014-2021) on text and stores
// the setting. Returns the limit when the value was too large (the setting
// holds the value of the limit's text then; the caller shows the limit),
// else -1.
i32 nav_apply_field(int id, const char* text);
// True when text is a finished value for field id that may be applied while
// the user types: plain digits, and for a candidate field a digit 1-9 or
// three digits 1-9; a value over the limit counts as finished too.
bool nav_field_complete(int id, const char* text);
// The text a field shows for its setting ("" for "no candidate").
void nav_field_text(int id, char* out, size_t size);
// Characters field id takes (the numeric fields and the set-name fields):
// the longest text its setting shows, or the part of a set name the reader
// looks at. 0 for other ids.
int nav_field_max_length(int id);

// Takes a set name for the Start (2012) or End (2013) field: a name of set
// 0-325 is stored, anything else leaves the setting. Returns the setting in
// force afterwards; -1 for another id.
int nav_apply_set_name(int id, const char* text);

// g_chaos_flags from the check boxes (index = bit, box 12 ignored) and the
// three radio buttons; every other bit is 0.
u32 nav_flags_from_boxes(const bool boxes[NAV_FLAG_BOXES], const bool radios[NAV_RADIO_BUTTONS]);
// Radio box 2009's selection for a retrace mode byte; a damaged value is
// clamped to 0-3.
int nav_retrace_choice(u8 mode);

// The command buttons 2000-2004 with the stop protocol: while a search runs
// a press only asks it to stop. Returns the face the Solve button takes.
int nav_run_command(int id);
// The command code of a command button, 0 for another id.
int nav_command_code(int id);
