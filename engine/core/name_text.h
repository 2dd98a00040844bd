// Names a user gives (files, pictures): text that shows and stores as it was
// typed, one line of valid UTF-8.
#pragma once
#include <cstddef>

// True when text is valid UTF-8 (shortest forms, no surrogates) holding no
// control character (U+0000 to U+001F, U+007F to U+009F) and not only blanks.
bool name_text_ok(const char* text);
// The number of UTF-8 characters in the first n bytes of text (a byte that
// continues a sequence is not counted).
size_t utf8_chars(const char* text, size_t n);
