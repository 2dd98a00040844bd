// The puzzle-file explorer's work on the disk, without a window: the scan
// that lists a root's puzzle files and directories for a tree, the labels of
// its entries, the names a user may give, and the copy, move and delete of
// files and directory trees. Nothing here follows a symbolic link: a link is
// copied, moved or removed as a link, and the scan does not enter one.
#pragma once
#include <string>
#include <vector>

#include "engine/core/types.h"

enum : int {
  // Items of one tree, the root included.
  PFE_TREE_MAX = 200,
  // Depth stack of the tree build: depths 0 to 8; a directory deeper is
  // refused.
  PFE_DEPTH_MAX = 8,
  // A root joined with a relative path longer than this is not opened.
  PFE_OPEN_PATH_MAX = 797,
  // Relative paths the scan keeps.
  PFE_REL_PATH_MAX = 799,
  // Longest name a user may give an entry, in characters (a file's ".sud"
  // not counted); a rename keeps this many characters of the answer.
  PFE_NAME_MAX = 200,
  // Longest entry name in bytes the file systems take.
  PFE_ENTRY_NAME_MAX = 255,
  // Recursion guard of the copy and delete of directory trees.
  PFE_WALK_DEPTH_MAX = 64,
};

// sud_copy_dir operations and flags.
enum : int {
  SUD_COPY = 1,
  SUD_MOVE = 2,
  SUD_DELETE = 4,
  SUD_IS_DIR = 4,
  SUD_FORCED = 8,
};
enum : int { SUD_DONE = 0, SUD_CANCELLED = 1, SUD_FAILED = 2 };

// One entry of a tree in build order: item 0 is the root (empty path).
struct PfeEntry {
  std::string rel;  // path below the root, '/' between components
  int parent;       // index of the item it hangs under (-1 for the root)
  bool is_dir;
};

// The number of '/' and '\\' in rel, at most PFE_DEPTH_MAX.
int path_depth(const char* rel);
// The label of an entry: the last component of rel; in the Sample Library
// (g_pfe_kind 1) without up to four leading digits or '_', and with every
// other '_' shown as a space. Returns a pointer into rel, which it may change.
char* puzzle_display_name(char* rel);
// Lists the root for a tree: the root, then in each directory its
// subdirectories (each followed by its own contents) and then its entries
// whose name holds ".sud" (save the writers' ".lock" files), names in byte
// order, at most PFE_TREE_MAX items.
// Directory links are not entered; directories deeper than PFE_DEPTH_MAX are
// left out. False when the root cannot be opened (the root alone is listed).
bool pfe_scan_tree(const char* root, std::vector<PfeEntry>* out);

// A name the user typed for an entry: one path component of valid UTF-8, not
// blank, not "." or "..", no '/' or '\\' or control character, at most
// PFE_NAME_MAX characters (a file's ".sud" not counted) and
// PFE_ENTRY_NAME_MAX bytes.
bool pfe_name_ok(const char* name);
// The new name of a renamed entry: the answer's first PFE_NAME_MAX
// characters (fewer when the name would pass PFE_ENTRY_NAME_MAX bytes; a
// UTF-8 character is never split), then ".sud" for a file (an answer that
// ends in ".sud" keeps its own). False when the answer or the name before the
// extension is no valid name, or it does not fit size.
bool pfe_rename_name(const char* answer, bool file, char* out, size_t size);
// The name of a new puzzle file: the answer cut at its first '.', with
// ".sud" appended; false when that leaves no valid name.
bool pfe_new_file_name(const char* answer, char* out, size_t size);
// The name of a new directory: the answer cut at its first '.'.
bool pfe_new_dir_name(const char* answer, char* out, size_t size);
// rel with its last component replaced by name (name alone when rel has no
// '/'); false when the result does not fit size.
bool pfe_replace_last(const char* rel, const char* name, char* out, size_t size);

// Asked before a delete that is not forced; null answers "go on". Returns 1
// to go on.
extern int (*g_pfe_ask_erase)();
// "No File Confirmation": deletes do not ask.
extern i32 g_pfe_no_confirm;
// Copies (SUD_COPY), moves (SUD_MOVE) or deletes (SUD_DELETE, target unused)
// source. A directory is handled with its contents only with SUD_IS_DIR.
// Copy and move never replace an existing target; a copy that fails leaves
// no target behind. A copy is built under a temporary name beside the target
// (COPY_TEMP_STEM) and then given the target's name. A forced delete (SUD_FORCED
// or g_pfe_no_confirm) does not ask and takes a missing source as done.
// SUD_DONE, SUD_CANCELLED (the user said no) or SUD_FAILED.
int sud_copy_dir(const char* source, const char* target, int operation, int flags);
// Called by sud_copy_dir and pfe_remove_clip_entry at each entry they copy,
// move across file systems or remove, with the number reached so far in this
// call, so that a window can stay live through a big directory tree. Null:
// not called.
extern void (*g_pfe_walk_progress)(int done);
// Entries of path, path itself included, as sud_copy_dir walks them (links
// not followed); counting stops at limit.
int pfe_count_entries(const char* path, int limit);
// True when path exists (as a link or otherwise).
bool pfe_exists(const char* path);
// True when path names a directory itself (not a link to one).
bool pfe_is_dir(const char* path);
// Creates the tree clipboard directory (mode 0777 less the umask) unless it
// exists; false when it cannot be made.
bool pfe_make_clip_dir(const char* dir);
// Removes path when it is an entry directly inside dir (a link as a link,
// a directory with its contents); anything else is left alone.
bool pfe_remove_clip_entry(const char* dir, const char* path);

// A web address: "http://" or "https://" first, a '.' after it, and no
// control character or space. The one test for a puzzle's URL: it sets the
// record's URL flag and lets "Goto URL" hand the text to the desktop opener.
bool is_http_url(const char* text);
