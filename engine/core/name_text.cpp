/*
 * Checks names by strict UTF-8 decoding and counts characters. name_text_ok steps through the text
 * by the lengths utf8_sequence returns and stops at the first bad sequence or control character.
 */
#include "engine/core/name_text.h"

// Length of the UTF-8 sequence at p and its code point, or 0 when it is no
// valid sequence.
static int utf8_sequence(const unsigned char* p, unsigned* cp) {
  const unsigned c = p[0];
  int n;
  unsigned v, least;
  if (c < 0x80) {
    *cp = c;
    return 1;
  }
  if ((c & 0xE0) == 0xC0) n = 2, v = c & 0x1F, least = 0x80;
  else if ((c & 0xF0) == 0xE0) n = 3, v = c & 0x0F, least = 0x800;
  else if ((c & 0xF8) == 0xF0) n = 4, v = c & 0x07, least = 0x10000;
  else return 0;
  for (int i = 1; i < n; i++) {
    // The terminating zero fails this test too, so a sequence cut short never reads past the end
    // of the text.
    if ((p[i] & 0xC0) != 0x80) return 0;
    v = v << 6 | (p[i] & 0x3F);
  }
  // Bytes C0 AF decode to 0x2F, below the least 0x80 for two bytes, and are refused as an overlong
  // form.
  if (v < least || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
  *cp = v;
  return n;
}

bool name_text_ok(const char* text) {
  if (!text) return false;
  bool seen = false;
  for (const unsigned char* p = (const unsigned char*)text; *p;) {
    unsigned cp;
    const int n = utf8_sequence(p, &cp);
    if (n == 0 || cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) return false;
    if (cp != ' ') seen = true;
    p += n;
  }
  return seen;
}

size_t utf8_chars(const char* text, size_t n) {
  size_t chars = 0;
  for (size_t i = 0; i < n && text[i]; i++) chars += ((unsigned char)text[i] & 0xC0) != 0x80;
  return chars;
}
