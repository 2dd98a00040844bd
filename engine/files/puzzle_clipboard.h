// The puzzle clipboard file, the backup of the edit buffer while the explorer
// is open, and the remembered positions of the last loaded and the original
// puzzle.
#pragma once
#include "engine/core/types.h"

// The directory keeps the current file's whole room so that nothing is cut.
enum : int { REMEMBERED_DIR_SIZE = 320, REMEMBERED_FILE_SIZE = 300, REMEMBERED_NAME_SIZE = 300 };
enum : int { RELOAD_VALID = 14, RELOAD_NO_RECORD = 13 };

// The puzzle's name goes with its place: a reload puts the buffer's own
// name back in g_case_name.
struct LastLoadRecord {
  i32 havelastload;
  i64 id;
  i32 list_index;
  i32 record_index;
  char dir[REMEMBERED_DIR_SIZE];
  char file[REMEMBERED_FILE_SIZE];
  char name[REMEMBERED_NAME_SIZE];
};

struct OrigLoadRecord {
  i32 haveorgiload;
  i64 id;
  i32 list_index;
  i32 record_index;
  char dir[REMEMBERED_DIR_SIZE];
  char file[REMEMBERED_FILE_SIZE];
  char name[REMEMBERED_NAME_SIZE];
};

extern LastLoadRecord g_last_load;
extern OrigLoadRecord g_orig_load;

int copy_puzzles(const u16* indices, int n);
int paste_puzzles(int position);
void delete_puzzle_clipboard();
void backup_puzzle();
void save_last(int all);
// Where a puzzle that is no record came from.
enum BufferPuzzle : int { BUFFER_PASTED, BUFFER_GENERATED, BUFFER_ENTERED };
// The edit buffer no longer holds the loaded record (a paste, a generated or
// a cleared and entered puzzle): the current case becomes -1, so that a
// resave cannot write the new grid over the record, and the title says so.
// The puzzle gets a name of its own ("Pasted 1", "Generated 1", "Entered 1",
// numbered from 1 in each run), which the save dialogs offer.
void leave_puzzle_record(BufferPuzzle kind);
int reload_last();
int reload_original();
void forget_last();
int is_last_file();
