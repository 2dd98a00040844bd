// Checked file access shared by the puzzle, settings and backup files. The
// write and rename calls go through replaceable pointers so that tests can
// make them fail; a failed rewrite never replaces the file it was meant for.
#pragma once
#include <cstddef>
#include <sys/types.h>

#include "engine/core/types.h"

// Longest joined path a file operation accepts.
enum : int { FILE_PATH_MAX = 499 };

extern ssize_t (*g_io_pwrite)(int fd, const void* buf, size_t n, off_t off);
extern int (*g_io_rename)(const char* from, const char* to);
// Source of fresh record ids: the tick counter as a sign-extended 32-bit value.
extern i64 (*g_io_new_id)();
i64 tick_record_id();

// "%s/%s" of dir and name into out (FILE_PATH_MAX + 1 bytes); false when too long.
bool join_path(char* out, const char* dir, const char* name);
// Reads up to n bytes at off, retrying short reads; bytes read or -1.
long read_at(int fd, void* buf, size_t n, long off);
// Writes all n bytes at off; false on any error or short write.
bool write_at(int fd, const void* buf, size_t n, long off);
long file_length(int fd);
// Reads a whole file (at most cap bytes) into buf; its length, or -1 when it
// cannot be opened.
long read_file(const char* path, u8* buf, long cap);

enum ReplaceResult : int { REPLACE_OK = 0, REPLACE_NO_TEMP = 1, REPLACE_FAILED = 2 };
// Writes data into "___temp.tmp" beside path, flushes it and renames it over
// path. REPLACE_NO_TEMP: the temporary file could not be created (the caller
// logs its own message); REPLACE_FAILED: a write or the rename failed (logged
// here). In both cases path is untouched and the temporary file removed.
int replace_file(const char* path, const u8* data, long n);
