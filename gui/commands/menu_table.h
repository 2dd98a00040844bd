// The main menu bar: its fixed table of entries, the routines that build it
// and title it, and the item operations every other window uses. Items are
// addressed by id; top-level menus by their logical number 0-10, which the
// simple interface (without "Assume") maps to one bar position less.
#pragma once
#include "engine/core/types.h"

class wxMenuBar;

enum MenuKind : u8 { MENU_NORMAL, MENU_CHECK, MENU_RADIO, MENU_SEPARATOR, MENU_SUBMENU };

enum : int {
  TOP_MENU_COUNT = 11,
  // Logical number of "Assume", the menu the simple interface leaves out.
  ASSUME_MENU = 3,
  MENU_ENTRY_ROWS = 229,
  // The id every submenu entry but "Internal Settings" carries.
  SUBMENU_ID = 581,
  INTERNAL_SETTINGS_ID = 12,
  INTERFACE_SIMPLE = 0,
  INTERFACE_FULL = 3,
};

// One row of the table: its top-level menu (1-11), its depth below that menu
// (0 in the menu itself, 1 in a submenu, 2 in a submenu of a submenu), kind,
// id, label (an accelerator after a tab), help text and whether only the full
// interface shows it. A submenu row is followed by its entries, one deeper.
struct MenuEntry {
  u8 menu;
  u8 depth;
  u8 kind;
  i16 id;
  const char* label;
  const char* help;
  u8 full_only;
};

struct MenuTitle {
  const char* long_form;
  const char* short_form;
};

extern const MenuEntry g_menu_entries[MENU_ENTRY_ROWS];
extern const MenuTitle g_menu_titles[TOP_MENU_COUNT];

extern wxMenuBar* g_menu_bar;
// 0 simple interface, 3 full interface.
// Defined by the engine (the logic diagram reads it).
extern i32 g_interface_level;

// Builds the eleven menus (ten in the simple interface) and attaches a new bar
// to the main frame; with rebuild 1 the previous bar and its menus are
// destroyed. Then titles the menus for the layout word.
void build_menu_bar(int rebuild);
// The states of the start: the 3D value and candidate items off, the small
// cube on, no assumption to remove and no stored region to save.
void set_start_menu_states();
// 0 long titles, 1 short ones.
void set_menu_titles(int short_form);

// Bar position of a logical top-level menu, or -1 when the bar lacks it.
int menu_bar_position(int logical);
// Item operations that skip an id the bar does not hold.
bool menu_has_item(int id);
void menu_enable(int id, bool on);
void menu_check(int id, bool on);
bool menu_is_checked(int id);
void menu_enable_top(int logical, bool on);
