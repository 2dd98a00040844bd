// A text built with bounds: an append that would not fit is dropped whole
// and sets the overflow flag, so a text is refused, never cut.
#pragma once
#include <cstdarg>
#include <cstdio>
#include <cstring>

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

// Copies src into dst of size bytes, cut to fit and always ended; true when
// it was whole. For texts that are shown, where a cut end is wanted.
inline bool copy_cut(char* dst, size_t size, const char* src) {
  size_t n = strnlen(src, size);
  const bool whole = n < size;
  if (!whole) n = size - 1;
  std::memcpy(dst, src, n);
  dst[n] = 0;
  return whole;
}

// Formats into buf of size bytes, cut to fit, for a shown text as copy_cut.
__attribute__((format(printf, 3, 4))) inline void cut_fmt(char* buf, size_t size, const char* f, ...) {
  va_list ap;
  va_start(ap, f);
  std::vsnprintf(buf, size, f, ap);
  va_end(ap);
}
