// A text built with bounds: an append that would not fit is dropped whole
// and sets the overflow flag, so a text is refused, never cut.
#pragma once
#include <cstdarg>
#include <cstdio>

struct BoundedText {
  char* buf;
  int size;
  int len = 0;
  bool over = false;
  BoundedText(char* b, int n) : buf(b), size(n) { buf[0] = 0; }
  __attribute__((format(printf, 2, 3))) void fmt(const char* f, ...) {
    if (over) return;
    va_list ap;
    va_start(ap, f);
    int n = std::vsnprintf(buf + len, (size_t)(size - len), f, ap);
    va_end(ap);
    if (n < 0 || n >= size - len) {
      buf[len] = 0;
      over = true;
      return;
    }
    len += n;
  }
  void put(const char* s) { fmt("%s", s); }
};
