#include "engine/core/dump_files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/log.h"
#include "engine/host.h"

i32 g_dump_fd;
i32 g_solver_dump_fd;

// The old file is removed and a new one made in its place. Only a regular
// file is removed: a link, pipe or directory of that name is left alone and
// refused, and the new file is made exclusively, never through a link that
// appeared in between.
static int open_fresh(i32& fd, const char* name, const char* fail_msg) {
  if (fd == 0) {
    struct stat st;
    int err = 0;
    if (lstat(name, &st) == 0 && !S_ISREG(st.st_mode))
      err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    else if (unlink(name) != 0 && errno != ENOENT)
      err = errno;
    if (err == 0) {
      fd = open(name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_APPEND | O_CLOEXEC, 0600);
      if (fd < 0) err = errno;
    }
    if (err) {
      fd = -1;
      log_text(fail_msg, LOG_ERROR);
      log_file_reason(name, err);
    }
  }
  return fd;
}

// The result of the last write; a short or failed one is logged with the
// file's name and the reason.
static int append(int fd, const char* text, bool newline, const char* name, const char* fail_msg) {
  size_t n = strlen(text);
  int r = (int)write(fd, text, n);
  bool failed = r != (int)n;
  int err = errno;
  if (newline && !failed) {
    r = (int)write(fd, "\n", 1);
    failed = r != 1;
    err = errno;
  }
  if (failed) {
    log_text(fail_msg, LOG_ERROR);
    log_file_reason(name, r < 0 ? err : ENOSPC);
  }
  return r;
}

int dump_text(const char* text, int newline) {
  if (open_fresh(g_dump_fd, "xdump.txt", "Can't open dumpfile\n") < 0) return -1;
  return append(g_dump_fd, text, newline != 0, "xdump.txt", "Can't write dumpfile\n");
}

int dump_solver_text(const char* text) {
  if (!text) {
    if (g_solver_dump_fd > 0) close(g_solver_dump_fd);
    g_solver_dump_fd = 0;
    return 0;
  }
  if (open_fresh(g_solver_dump_fd, "solver.txt", "Can't open solver file\n") < 0) return -1;
  return append(g_solver_dump_fd, text, true, "solver.txt", "Can't write solver file\n");
}
