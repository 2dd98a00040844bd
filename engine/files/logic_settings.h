// The logic-settings file: the four logic selectors kept between runs.
#pragma once

// File name beside the program, and the layout: two i32 (the tree item count
// and a zero) and the default, active, User 1 and User 2 selectors of 256
// little-endian u16 slots each.
#define LOGIC_SETTINGS_NAME "xlogic.set"
enum : int {
  LOGIC_SETTINGS_SIZE = 2056,
  LOGIC_SETTINGS_TABLES = 8,  // offset of the first selector table
};

// Reads the selectors from path. 1: the whole file was read and every slot
// taken. 0: no such file; every selector gets its default slots. -1: the file
// is short, unreadable or holds slots out of range; what could be read is
// taken, the rest keeps its value, and a log line says what was wrong.
int load_logic_settings(const char* path);

// Writes g_logic_count, a zero and the four selectors to path through the
// common locked rewrite (a temporary file of its own beside path, renamed
// over it only when every write succeeded). 1 on success; 0 after the reason
// and "can't save settings file\n", with the old file left as it was.
int save_logic_settings(const char* path);
