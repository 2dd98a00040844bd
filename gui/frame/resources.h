// Static resources of the main window: bitmap files, toolbar and filter
// button tables, the board cursor, the main font and the panel's own events.
#pragma once
#include <wx/wx.h>

#include "engine/core/types.h"

enum : int {
  BITMAP_COUNT = 116,
  TOOLBAR_BUTTON_COUNT = 23,
  FILTER_BUTTON_COUNT = 4,
  STARTUP_ERROR_COUNT = 8,
};
// Every toolbar row enabled except undo (19) and redo (20).
enum : u32 { TOOLBAR_DEFAULT_MASK = 0xe7ffff };

struct ToolbarButtonDef {
  i32 id;
  i16 bitmap_normal;
  i16 bitmap_selected;
  i16 bitmap_disabled;
  const char* tooltip;
  const char* alt_tooltip;
  i16 state;
  i16 ordinal;
};

extern const char* const bitmap_paths[BITMAP_COUNT];
extern ToolbarButtonDef toolbar_button_table[TOOLBAR_BUTTON_COUNT];
extern ToolbarButtonDef filter_button_table[FILTER_BUTTON_COUNT];

extern wxBitmap* g_toolbar_bitmaps[BITMAP_COUNT];
extern wxMask* g_toolbar_masks[BITMAP_COUNT];
extern int g_bitmaps_loaded;
extern wxCursor g_board_cursor;
extern wxFont g_main_font;


// Start-up error texts by index (6 is unused).
extern const char* const startup_error_texts[STARTUP_ERROR_COUNT];

// Loads the 116 bitmaps with their transparent colour and builds the board
// cursor from bitmap 7; later calls do nothing.
void load_toolbar_bitmaps();
// Reads a picture file into img, only when it is a regular file (a pipe of
// that name is never waited on); false when it cannot be read, logged with
// the reason when the file is there but refused.
bool load_image_file(wxImage& img, const char* path, wxBitmapType type);
