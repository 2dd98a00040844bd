// Checked file access shared by the puzzle, settings and backup files. Every
// rewrite goes through a temporary file of its own beside the target, renamed
// over it only when every byte is written, while an advisory lock on the
// target file itself keeps other writers, in this or another process, out of
// the read-modify-write. The write, rename and temporary-file calls go through
// replaceable pointers so that tests can make them fail.
#pragma once
#include <cstddef>
#include <string>
#include <sys/types.h>

#include "engine/core/regular_file.h"
#include "engine/core/types.h"

// Longest joined path a file operation accepts.
enum : int { FILE_PATH_MAX = 499 };

extern ssize_t (*g_io_pwrite)(int fd, const void* buf, size_t n, off_t off);
extern int (*g_io_rename)(const char* from, const char* to);
extern int (*g_io_mkstemp)(char* name_template);
// Source of fresh record ids: the tick counter as a sign-extended 32-bit value.
extern i64 (*g_io_new_id)();
i64 tick_record_id();

// "%s/%s" of dir and name into out (FILE_PATH_MAX + 1 bytes); false, with
// errno ENAMETOOLONG and the cut path in out, when too long.
bool join_path(char* out, const char* dir, const char* name);
// Reads up to n bytes at off, retrying short reads; bytes read or -1.
long read_at(int fd, void* buf, size_t n, long off);
// Writes all n bytes at off; false on any error or short write.
bool write_at(int fd, const void* buf, size_t n, long off);
long file_length(int fd);
// Reads a file's first cap bytes into buf; its length (at most cap), or -1
// with errno set when it cannot be opened. *larger, when given, tells whether
// the file holds more than cap bytes.
long read_file(const char* path, u8* buf, long cap, bool* larger = nullptr);

// A file without any write permission bit, or one this process may not write.
bool file_read_only(const char* path);

// Holds the advisory lock of a target for a read-modify-write: a flock on the
// file a path's symbolic links point at, opened without following a last link
// and without blocking, so that every name of one file shares one lock and no
// file is made for it. It waits for the writer that holds it (a rewrite takes a
// fraction of a second); a rewrite renames a new file over the target, so a
// waiter that wakes on the replaced file locks the new one. A missing target
// has nothing to lock (its writer makes it with a rename). ok() is false, after
// a log line with the reason, when the target cannot be locked.
class TargetLock {
 public:
  explicit TargetLock(const char* path);
  ~TargetLock();
  TargetLock(const TargetLock&) = delete;
  TargetLock& operator=(const TargetLock&) = delete;
  bool ok() const { return ok_; }

 private:
  int fd_;
  bool ok_;
};

// Start of the temporary name under which a copy is built beside its target:
// "___copy.<pid>.<serial>".
#define COPY_TEMP_STEM "___copy."
// A name this program gives its temporaries: a rewrite's "___temp.XXXXXX"
// or a copy's "___copy.<pid>.<serial>".
bool own_temp_name(const char* name);
bool copy_temp_name(const char* name);

// Removes dir/name (a link as a link, a directory with its contents, never
// following a link), calling each (when not null) at every entry it reaches.
// True when nothing is left of it.
enum : int { TREE_DEPTH_MAX = 64 };
bool remove_tree_at(int dir, const char* name, void (*each)(), int depth);
// Locks the entry a writer has just made at dir/name (a file or a directory)
// for as long as the returned descriptor is open, so that no tidy takes it;
// -1 when it could not be had or the name no longer holds what was locked
// (a tidy took it first: the writer makes it again).
int lock_new_entry_at(int dir, const char* name);

// Removes from dir, once per run, the temporaries of writers that are gone:
// this user's entries with the names own_temp_name knows that no writer holds
// locked (every writer locks its temporary from just after making it); also
// the empty "<name>.lock" files earlier versions left beside the program's
// files, once they are STALE_LOCK_SECONDS old. Start-up tidies the home and
// puzzle folders, every rewrite its target's folder, and the explorer each
// folder it lists.
enum : int { STALE_LOCK_SECONDS = 10 };
void remove_stale_temps(const char* dir);

enum ReplaceResult : int { REPLACE_OK = 0, REPLACE_NO_TEMP = 1, REPLACE_FAILED = 2 };

// Whether a ReplaceWriter that does not follow links may replace path: path
// is missing, or a regular file itself (not a link) that is not read-only.
// Logged with the reason when not. *exists, when given, tells whether it is there.
bool replaceable_file(const char* path, bool* exists);

// A file written under a temporary name beside its target and renamed over
// the target by commit(): until then the target is as it was. Failures are
// logged with the file and the reason, and leave no temporary behind.
class ReplaceWriter {
 public:
  ReplaceWriter() = default;
  ~ReplaceWriter();
  ReplaceWriter(const ReplaceWriter&) = delete;
  ReplaceWriter& operator=(const ReplaceWriter&) = delete;
  // Makes the temporary for path. With follow_links a symbolic link at path
  // is followed to the file it names, which is replaced; without, path itself
  // must be a regular file or missing (a link, pipe or directory there is
  // refused). A read-only target is refused too. REPLACE_NO_TEMP: no
  // temporary could be made; REPLACE_FAILED: the target is refused.
  int open(const char* path, bool follow_links);
  int fd() const { return fd_; }
  // Logs "Write failed" with err and drops the temporary; REPLACE_FAILED.
  int fail(int err);
  // Flushes and closes the temporary and renames it over the target.
  int commit();
  // Closes the temporary without giving it the target's name: it stays,
  // locked, under temp_name() until the writer is dropped, which removes it.
  // For a file that is only a step towards the target (a picture's BMP).
  int close_temp();
  const char* temp_name() const { return temp_.c_str(); }

 private:
  void discard();
  int fd_ = -1, hold_ = -1;
  std::string shown_, target_, temp_;
};

// Writes data into a fresh temporary file beside the file path names (through
// a symbolic link), gives it the old file's permission bits, flushes it and
// renames it over the old file. REPLACE_NO_TEMP: the temporary file could not
// be created; REPLACE_FAILED: the file is read-only or not a regular file, or a
// write or the rename failed. Every failure is logged here with the file and
// the reason; the caller adds its own message. In all failure cases the file
// is untouched and the temporary file removed. The caller holds a TargetLock
// on path around its read and this call.
int replace_file_locked(const char* path, const u8* data, long n);
// The same for a whole-file write that reads nothing first: takes the lock
// (REPLACE_NO_TEMP when the target cannot be locked).
int replace_file(const char* path, const u8* data, long n);
