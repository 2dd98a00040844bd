// The puzzle clipboard file, the backup of the edit buffer while the explorer
// is open, and the remembered positions of the last loaded and the original
// puzzle.
#pragma once
#include "engine/core/types.h"

// The directory keeps the current file's whole room so that nothing is cut.
enum : int { REMEMBERED_DIR_SIZE = 320, REMEMBERED_FILE_SIZE = 300 };
enum : int { RELOAD_VALID = 14, RELOAD_NO_RECORD = 13 };

struct LastLoadRecord {
  i32 havelastload;
  i64 id;
  i32 list_index;
  i32 record_index;
  char dir[REMEMBERED_DIR_SIZE];
  char file[REMEMBERED_FILE_SIZE];
};

struct OrigLoadRecord {
  i32 haveorgiload;
  i64 id;
  i32 list_index;
  i32 record_index;
  char dir[REMEMBERED_DIR_SIZE];
  char file[REMEMBERED_FILE_SIZE];
};

extern LastLoadRecord g_last_load;
extern OrigLoadRecord g_orig_load;

int copy_puzzles(const u16* indices, int n);
int paste_puzzles(int position);
void delete_puzzle_clipboard();
void backup_puzzle();
void save_last(int all);
// The edit buffer no longer holds the loaded record (a paste, a generated or
// a cleared and entered puzzle): the current case becomes -1, so that a
// resave cannot write the new grid over the record, and the title says so.
void leave_puzzle_record();
int reload_last();
int reload_original();
void forget_last();
int is_last_file();
