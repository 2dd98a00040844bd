// Opening a file to read without ever waiting on it: every file the program
// reads (puzzle files, settings, fonts, puzzle lists) goes through here.
#pragma once

// Opens path (flags as for open, O_CLOEXEC added) only when it is a regular
// file, without waiting on a pipe that has no writer; -1 with errno set
// otherwise (EISDIR for a directory, EINVAL for any other kind).
int open_regular(const char* path, int flags);
