/*
 * Holds the tables that tie each toolbar and filter button to its command, pictures and tooltips,
 * and loads those pictures once at start-up. The tables name pictures by their index in
 * bitmap_paths, and load_toolbar_bitmaps fills g_toolbar_bitmaps under the same indices, so a path
 * moved in that list changes the picture of each row that uses its number. Reading goes through
 * load_image_file, which accepts regular files only. A picture that cannot be read still gets an
 * entry, an invalid bitmap, so users of the array must test IsOk as well as null.
 */
#include "gui/frame/resources.h"

#include <fcntl.h>
#include <wx/image.h>
#include <wx/wfstream.h>

#include <cerrno>

#include "engine/core/log.h"
#include "engine/core/regular_file.h"
#include "gui/frame/command_ids.h"
#include "gui/frame/menu_items.h"

// The event types are made here, in this order, before any window exists.

const char* const bitmap_paths[BITMAP_COUNT] = {
    "bitmaps/none.bmp", "bitmaps/game8$.bmp", "bitmaps/accept.bmp", "bitmaps/open_s.bmp",
    "bitmaps/shs$s.bmp", "bitmaps/game_s.bmp", "bitmaps/shs$.bmp", "bitmaps/cursor1$.bmp",
    "bitmaps/lbutl$.bmp", "bitmaps/lbutr$.bmp", "bitmaps/open.bmp", "bitmaps/xx_row.bmp",
    "bitmaps/xx_col.bmp", "bitmaps/xx_bit.bmp", "bitmaps/xx_box.bmp", "bitmaps/save.bmp",
    "bitmaps/lbutl$s.bmp", "bitmaps/lbutr$s.bmp", "bitmaps/lbutu$s.bmp", "bitmaps/lbutd$s.bmp",
    "bitmaps/expo2$.bmp", "bitmaps/n1$.bmp", "bitmaps/n2$.bmp", "bitmaps/n3$.bmp",
    "bitmaps/n4$.bmp", "bitmaps/n5$.bmp", "bitmaps/n6$.bmp", "bitmaps/n7$.bmp",
    "bitmaps/n8$.bmp", "bitmaps/n9$.bmp", "bitmaps/none.bmp", "bitmaps/n1$s.bmp",
    "bitmaps/n2$s.bmp", "bitmaps/n3$s.bmp", "bitmaps/n4$s.bmp", "bitmaps/n5$s.bmp",
    "bitmaps/n6$s.bmp", "bitmaps/n7$s.bmp", "bitmaps/n8$s.bmp", "bitmaps/n9$s.bmp",
    "bitmaps/arr2l$d.bmp", "bitmaps/n1$d.bmp", "bitmaps/n2$d.bmp", "bitmaps/n3$d.bmp",
    "bitmaps/n4$d.bmp", "bitmaps/n5$d.bmp", "bitmaps/n6$d.bmp", "bitmaps/n7$d.bmp",
    "bitmaps/n8$d.bmp", "bitmaps/n9$d.bmp", "bitmaps/arr2r$d.bmp", "bitmaps/arr2$l.bmp",
    "bitmaps/arr2$r.bmp", "bitmaps/arr2l$s.bmp", "bitmaps/arr2r$s.bmp", "bitmaps/open2$.bmp",
    "bitmaps/cand$a.bmp", "bitmaps/cand$b.bmp", "bitmaps/exp$m.bmp", "bitmaps/find2$.bmp",
    "bitmaps/filt$b.bmp", "bitmaps/filt$c.bmp", "bitmaps/filt$a.bmp", "bitmaps/filt$d.bmp",
    "bitmaps/filt$e.bmp", "bitmaps/lbutu$.bmp", "bitmaps/lbutd$.bmp", "bitmaps/dead2$.bmp",
    "bitmaps/help2$.bmp", "bitmaps/cutex$.bmp", "bitmaps/modea$.bmp", "bitmaps/modea$s.bmp",
    "bitmaps/modea$d.bmp", "bitmaps/modec$.bmp", "bitmaps/modec$s.bmp", "bitmaps/modec$d.bmp",
    "bitmaps/modet$.bmp", "bitmaps/modet$s.bmp", "bitmaps/modet$d.bmp", "bitmaps/cutax$d.bmp",
    "bitmaps/color1$.bmp", "bitmaps/color2$.bmp", "bitmaps/color3$.bmp", "bitmaps/color4$.bmp",
    "bitmaps/color5$.bmp", "bitmaps/filt$bs.bmp", "bitmaps/filt$cs.bmp", "bitmaps/filt$as.bmp",
    "bitmaps/filt$ds.bmp", "bitmaps/filt$es.bmp", "bitmaps/cutax$.bmp", "bitmaps/cutaex$.bmp",
    "bitmaps/game0$.bmp", "bitmaps/game1$.bmp", "bitmaps/game2$.bmp", "bitmaps/game3$.bmp",
    "bitmaps/game4$.bmp", "bitmaps/game5$.bmp", "bitmaps/game7$.bmp", "bitmaps/game9$.bmp",
    "bitmaps/gamepp$.bmp", "bitmaps/cm_del$.bmp", "bitmaps/tarplus$.bmp", "bitmaps/tarplus$s.bmp",
    "bitmaps/tarmin$.bmp", "bitmaps/tarmin$s.bmp", "bitmaps/tres0$.bmp", "bitmaps/tres1$.bmp",
    "bitmaps/tres2$.bmp", "bitmaps/tres3$.bmp", "bitmaps/tres4$.bmp", "bitmaps/tres5$.bmp",
    "bitmaps/tres6$.bmp", "bitmaps/tres7$.bmp", "bitmaps/opentr$.bmp", "bitmaps/opentro$.bmp",
};

// Shared by the nine digit rows, and describes the two kinds of click that click_digit tells
// apart.
static const char DIGIT_TIP[] =
    " Left-Click: Select or deselect digit.\n[CONTROL] Left-Click. Toggle, add or remove "
    "additional digits";

// The row number is the toolbar slot and equals the ordinal in the last column; code elsewhere
// uses fixed slots such as 10, 21 and 22, so a new row must not shift the old ones. After the id
// come the normal, selected and disabled bitmaps: digit 3 has 23, 33 and 43, which are n3$.bmp,
// n3$s.bmp and n3$d.bmp. The table is not const because set_digit keeps each digit's on or off
// state in it; every state starts at 0.
ToolbarButtonDef toolbar_button_table[TOOLBAR_BUTTON_COUNT] = {
    {ID_BUTTON_FILTER_CYCLE, 60, 0, 0, "Choose 1 of the below 4 filters", "", 0, 0},
    {ID_BUTTON_FILTER_CYCLE + 1, 21, 31, 41, DIGIT_TIP, "", 0, 1},
    {ID_BUTTON_FILTER_CYCLE + 2, 22, 32, 42, DIGIT_TIP, "", 0, 2},
    {ID_BUTTON_FILTER_CYCLE + 3, 23, 33, 43, DIGIT_TIP, "", 0, 3},
    {ID_BUTTON_FILTER_CYCLE + 4, 24, 34, 44, DIGIT_TIP, "", 0, 4},
    {ID_BUTTON_FILTER_CYCLE + 5, 25, 35, 45, DIGIT_TIP, "", 0, 5},
    {ID_BUTTON_FILTER_CYCLE + 6, 26, 36, 46, DIGIT_TIP, "", 0, 6},
    {ID_BUTTON_FILTER_CYCLE + 7, 27, 37, 47, DIGIT_TIP, "", 0, 7},
    {ID_BUTTON_FILTER_CYCLE + 8, 28, 38, 48, DIGIT_TIP, "", 0, 8},
    {ID_BUTTON_FILTER_CYCLE + 9, 29, 39, 49, DIGIT_TIP, "", 0, 9},
    {ID_BUTTON_HIDE_CANDIDATES, 56, 57, 0, "Hide Candidates and Logic ", "Show Candidates and Logic", 0, 10},
    {ID_BUTTON_MAKER, 1, 5, 0,
     "Make a New Puzzle\nClick again if it runs a long time\nResult is OK but lower hardness",
     "Accept Current Puzzle", 0, 11},
    {ID_SOLVER_WINDOW, 6, 4, 0, "Open the Zuzorozi Zizor Uderez", "", 0, 12},
    {ID_BUTTON_DRAW_CANDIDATES, 73, 74, 75, "Draw Logic as Individual Candidates", "", 0, 13},
    {ID_BUTTON_DRAW_TRUTHS_AUTO, 70, 71, 72,
     "Draw Logic as Truths (strong constraints), Autofill links (weak constraints)", "", 0, 14},
    {ID_BUTTON_DRAW_TRUTHS, 76, 77, 78, "Draw Logic as Truths (strong constraints) and links.", "", 0, 15},
    {ID_BUTTON_APPLY_LOGIC, 69, 30, 79, "Apply Visible Assignments and Eliminations", "", 0, 16},
    {ID_BUTTON_LOAD_FILE, 10, 3, 0, "Load Puzzle From the Puzzle List", "", 0, 17},
    {ID_BUTTON_EXPLORER, 20, 0, 0, "Open Puzzle File Explorer", "", 0, 18},
    {ID_UNDO, 52, 54, 50, "Undo Last Move (Ctrl Z)", "Previous Method.", 0, 19},
    {ID_REDO, 51, 53, 40, "Redo Last Move (ShiftCtrl Z)", "Next Method.", 0, 20},
    {ID_BUTTON_PREV_PATH, 8, 16, 0, "Previous Logic Path in Edit Buffer", "", 0, 21},
    {ID_BUTTON_NEXT_PATH, 9, 17, 0, "Next Logic Path in Edit Buffer", "", 0, 22},
};

// In the order of the filter numbers, the same as filter_names; each row of filter_button_table
// takes its text from here.
static const char* const filter_tooltips[FILTER_BUTTON_COUNT] = {
    "CELL Filter: highlight all cells with selected candidate(s).\nTo combine digits:\n - "
    "[CONTROL] key: Show cells with <all> selected digits (intersection)\n - [CONTROL][SHIFT] "
    "keys: Show cells with <any> selected digit (union)\n Cell colors:\n   Single digit = color "
    "of digit\n   Multi-digits = gray, scaled by cell content.",
    "ASSIGNED HATCH Filter: highlight all cells seen by assigned digit(s).\nTo combine "
    "digits:\n - [CONTROL] key: highlight all cells seen by <any> assigned digit(s).\n Cell "
    "colors:\n   Assigned digit = color of digit\n   Seen by an assigned digit = gray",
    "CANDIDATE Filter: Highlight selected candidate(s)\nTo combine digits:\n - [CONTROL] key: "
    "highlight cells with <all> selected digits (intersection)\n Cell colors:\n   Color of digit",
    "TRUTH Filter: Show all sets with the selected number of candidates.\n good for searching "
    "for sets with exactly 2, 3, .. candidates, etc.\nTo combine selections:\n - [CONTROL] key: "
    "toggle on and off individual numbers of candidates/set.\n Hint: Use 3D mode to more easily "
    "see sets and candidates.",
};

// Row f describes filter f, with its normal picture at 60 + f and its selected one at 85 + f, so
// filter 2 uses 62 and 87. select_filter also puts the selected picture and the tooltip of the
// chosen row on toolbar slot 0.
ToolbarButtonDef filter_button_table[FILTER_BUTTON_COUNT] = {
    {ID_FILTER_BUTTON_FIRST, 60, 85, 0, filter_tooltips[0], "", 0, 0},
    {ID_FILTER_BUTTON_FIRST + 1, 61, 86, 0, filter_tooltips[1], "", 0, 1},
    {ID_FILTER_BUTTON_FIRST + 2, 62, 87, 0, filter_tooltips[2], "", 0, 2},
    {ID_FILTER_BUTTON_FIRST + 3, 63, 88, 0, filter_tooltips[3], "", 0, 3},
};

// Looked up by position, so the empty entry has to stay to keep the startup file text at index 7.
const char* const startup_error_texts[STARTUP_ERROR_COUNT] = {
    "Error:Can't find the Quelt home directory.",
    "Error:Can't find the Quelt puzzle directory, [<quelt_dir>/puzzle].",
    "Error:Can't find the Quelt library directory, [<quelt_dir>/library].",
    "Error:Can't find the Quelt bitmap directory, [<quelt_dir>/bitmaps].",
    "Error:Can't find the Quelt font directory, [<quelt_dir>/gfonts].",
    "Error:Can't find the Quelt default puzzle file: [<quelt_dir>/puzzle/duzudi.rir].",
    "",
    "Can't find the startup file\n",
};

// Null before load_toolbar_bitmaps has run; after it, every entry points to a bitmap, valid or
// not.
wxBitmap* g_toolbar_bitmaps[BITMAP_COUNT];
// Null where the bitmap is invalid. The others belong to their bitmaps once SetMask has taken
// them, so deleting one through this array would free it twice.
wxMask* g_toolbar_masks[BITMAP_COUNT];
int g_bitmaps_loaded = 0;
// Stays an invalid cursor when bitmap 7 could not be loaded.
wxCursor g_board_cursor;
wxFont g_main_font;

// The caller must have registered the wxImage handler for type; the BMP one is there by default.
// On failure img may be left invalid, so the result has to be checked before img is used.
bool load_image_file(wxImage& img, const char* path, wxBitmapType type) {
  const int fd = open_regular(path, O_RDONLY);
  if (fd < 0) {
    // A file that does not exist is passed over without a log line here; another reason, such as
    // missing permission, is logged. errno is read straight after the open, before another call
    // can change it.
    if (errno != ENOENT) log_file_reason(path, errno);
    return false;
  }
  // Reading from the descriptor rather than opening the path again means that the file that was
  // checked is the one that is read.
  wxFileInputStream in(fd);  // closes fd
  return in.IsOk() && img.LoadFile(in, type) && img.IsOk();
}

// Needs the toolkit to be running, since bitmaps, masks and the cursor are made from its display
// resources.
void load_toolbar_bitmaps() {
  // A second pass would allocate new bitmaps over the pointers already held and lose the old ones.
  if (g_bitmaps_loaded) return;
  // A missing file leaves an invalid bitmap without a mask (the toolkit logs
  // the failure in the log window); start-up goes on.
  const wxColour key(64, 128, 192);
  for (int i = 0; i < BITMAP_COUNT; i++) {
    wxBitmap* bmp = new wxBitmap();
    wxMask* mask = nullptr;
    wxImage img;
    if (load_image_file(img, bitmap_paths[i], wxBITMAP_TYPE_BMP)) *bmp = wxBitmap(img);
    if (bmp->IsOk()) {
      // Pixels of exactly the key colour become transparent; a shade even one step off stays
      // visible.
      mask = new wxMask(*bmp, key);
      bmp->SetMask(mask);
    }
    // Stored even when invalid, which is why entry 7 can be tested below without a null check.
    g_toolbar_bitmaps[i] = bmp;
    g_toolbar_masks[i] = mask;
  }
  // Set whether or not files failed, so a picture missing now is not tried again by a later call.
  g_bitmaps_loaded = 1;
  if (g_toolbar_bitmaps[7]->IsOk()) {
    // The image keeps the bitmap's mask, so the key colour is transparent in the cursor too. No
    // hot spot is set on the image, so it falls at the top left corner.
    wxImage img = g_toolbar_bitmaps[7]->ConvertToImage();
    g_board_cursor = wxCursor(img);
  }
}
