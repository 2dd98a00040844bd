#include "engine/core/log.h"

#include <cstdarg>
#include <cstdio>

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
