// The seven bitmap fonts, loaded once from gfonts/ into one glyph store.
#pragma once
#include "engine/core/types.h"

enum : int {
  NFONTS = 7,
  FONT_STORE_SIZE = 0x70000,
  FONT_FILE_HEADER = 128,
  FONT_FILE_NAME_SIZE = 28,
  // Fonts are read and laid out in blocks of this many glyphs.
  FONT_GLYPH_BLOCK = 32,
};

// Pixel codes of a glyph row.
enum : u8 { GLYPH_BACK = 0, GLYPH_INK = 7, GLYPH_ROW_END = 8 };

struct FontEntry {
  char file[FONT_FILE_NAME_SIZE];
  i16 line_height;
  i16 cell_width;
  i16 rows;
  i16 glyphs;
};

extern const FontEntry font_table[NFONTS];
extern u8 g_font_store[FONT_STORE_SIZE];
// First glyph of each font inside g_font_store; null for a font not loaded.
extern u8* g_font_glyphs[NFONTS];

// Loads every font from "./gfonts/"; a missing file leaves that font blank.
int loadfont();
