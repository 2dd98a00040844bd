#include "engine/core/log.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/host.h"

void log_fmt(int flags, const char* fmt, ...) {
  char line[256];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(line, sizeof line, fmt, ap);
  va_end(ap);
  log_text(line, flags);
}

void console_trace(const char* line) {
  std::puts(line);
  std::fflush(stdout);
}

void log_file_reason(const char* path, int err) {
  // A log line holds 255 characters: a long path keeps its end.
  const int shown_max = 180;
  int len = (int)strlen(path);
  const char* cut = len > shown_max ? "..." : "";
  struct stat st;
  // A link counts as what it is: the writes that refuse one leave it alone.
  const bool odd = err == EINVAL && lstat(path, &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
  log_fmt(LOG_FILE_ERROR, "%s%s: %s\n", cut, len > shown_max ? path + len - shown_max : path,
          odd ? "not a regular file" : strerror(err));
}
