// Puzzle files (.sud): a 128-byte header and up to 2000 records of 2000 bytes,
// each with a head, the candidate grid and the settings block. Every operation
// opens the file, works with positioned reads and writes, and closes it.
#pragma once
#include <mutex>

#include "engine/core/types.h"

enum : int {
  MAX_PUZZLES = 2000,
  PUZZLE_MAGIC = 99998,
  PUZZLE_FILE_VERSION = 1,
  PUZZLE_LOGIC_VERSION = 63,
  PUZZLE_HEADER_SIZE = 128,
  PUZZLE_RECORD_SIZE = 2000,
  PUZZLE_HEAD_SIZE = 128,
  // Head, grid and settings block: a file may end this far into its last record.
  PUZZLE_RECORD_USED = 1890,
  PUZZLE_GRID_OFFSET = 128,
  PUZZLE_SETTINGS_OFFSET = 857,
  PUZZLE_URL_OFFSET = 1129,
  PUZZLE_NAME_OFFSET = 36,
  PUZZLE_NAME_MAX = 91,
  PUZZLE_ID_OFFSET = 16,
  PUZZLE_DIR_SIZE = 320,
  PUZZLE_FILE_SIZE = 300,
  CASE_NAME_SIZE = 300,
  CASE_NAME_POOL_SIZE = 200000,
  PUZZLE_IMAGE_SIZE = PUZZLE_HEADER_SIZE + MAX_PUZZLES * PUZZLE_RECORD_SIZE,
  BACKUP_FILE_SIZE = 729 + 1033,
  TEMPLATE_PIECE = 500,
  TEMPLATE_MAX_PIECES = 20,
};

// Head flag bits.
enum : u32 { PUZZLE_ID_VALID = 1, PUZZLE_HAS_URL = 2 };

extern char g_puzzle_dir[PUZZLE_DIR_SIZE];
extern char g_puzzle_file[PUZZLE_FILE_SIZE];
extern i32 g_puzzle_count;
extern i32 case_num;
extern i32 g_file_version;
extern char g_case_name[CASE_NAME_SIZE];
extern i64 g_puzzle_id;
extern i32 g_cur_case_has_url;
extern char* g_case_names[MAX_PUZZLES];
extern u8 g_case_url_flags[MAX_PUZZLES];
extern i32 g_loaded_logic_version;
extern i32 g_short_load_mode;

int create_default_puzzle_file(const char* dir);
int create_puzzle_file(const char* dir, const char* name);
int read_puzzle_index();
int load_puzzle(int index, char* name_out, int mode);
int save_puzzle(int index, const char* name);
int insert_puzzle(int index, const char* name);
int delete_puzzle(int index);
int delete_puzzles(const u16* indices, int n, int current);
int find_puzzle_by_id(const char* path, i64 id);
int verify_puzzle_index(const char* path, int index);
void rename_puzzle(const char* name, const char* path, int index);
void access_puzzle_url(char* url, const char* path, int index, int write);
int set_default_case();
int check_file_version(const u8* header);
void report_file_limit();

// The joined path of the current puzzle file; false when it is too long.
bool current_puzzle_path(char* out);
// A record head, grid and settings block built from the globals (reserved
// tail zero), as save and insert write it.
void build_puzzle_record(u8* record, const char* name, u32 flags, i64 id);

// Whole-file images shared by the rewrites (one read, one write per file),
// held under g_puzzle_image_lock: the engine thread indexes while the GUI
// thread may rewrite.
extern std::mutex g_puzzle_image_lock;
extern u8 g_puzzle_image[PUZZLE_IMAGE_SIZE];
extern u8 g_puzzle_out[PUZZLE_IMAGE_SIZE];
// Reads a puzzle file into buf; its length, or -1 when it cannot be opened.
// *larger, when given, tells a file longer than the image (its tail not read).
long read_puzzle_image(const char* path, u8* buf, bool* larger = nullptr);
// True when the image holds its header and every record its count names (the
// last may lack its reserved tail); otherwise logs that the file is damaged.
bool puzzle_image_intact(const u8* img, long len, const char* path);
// Copies record src of an image of length src_len to slot dst of out, whole,
// zero-filling what the source lacks; returns the end of its used bytes.
long copy_puzzle_record(u8* out, int dst, const u8* src, long src_len, int src_index);
