// The engine thread's main routine: start-up, the puzzle loop, one pass of
// work per request, and the view loop that polls the GUI mailbox.
#pragma once
#include <atomic>

#include "engine/core/types.h"

// Codes returned by view_loop and dispatched by engine_main.
enum EngineCommand : int {
  CMD_NONE = 0,
  CMD_PICKED = 6,
  CMD_AGAIN = 27,
  CMD_EDIT_CLEARED = 69,
  CMD_EDIT = 101,
  CMD_QUIT = 113,
  CMD_REEVALUATE = 1000,
  CMD_GENERATE = 1001,
  CMD_RESTART = 1007,
  CMD_PASS = 1008,
  CMD_PASTE_GRID = 1009,
  CMD_UNDO_PUSH = 1010,
  CMD_PASTE_NRCTZ = 1013,
  CMD_PASTE_SETS = 1014,
  CMD_PASTE_NICE_LOOP = 1016,
  CMD_PASTE_CHAIN0 = 1017,
  CMD_PASTE_CHAIN3 = 1020,
  CMD_PASTE_RIBBON = 1021,
};

extern i32 g_blank_view;
// Set by the solver window when a search ends outside auto mode: the view
// loop makes path 0 current, shows it and clears the word.
extern std::atomic<i32> g_show_first_path;

// Observation words: the last code view_loop returned, passes run so far,
// and whether the engine is idle in its poll.
extern std::atomic<i32> g_last_command;
extern std::atomic<u32> g_pass_count;
extern std::atomic<i32> g_engine_idle;

// Runs the engine until g_engine_quit is set; returns 0 then.
int engine_main(int argc, const char* command_text);
int view_loop(int mode);
int translate_request_a();
int translate_request_b();
int finish_pick();
void pick_mark(int row, int col, int digit);
