// The main menu bar's fixed table of entries and the routines that build it
// and title it; its items are operated through gui/frame/menu_items.h.
#pragma once
#include "engine/core/types.h"
#include "gui/frame/command_ids.h"
#include "gui/frame/menu_items.h"

enum : int {
  MENU_ENTRY_ROWS = 229,
  // The id every submenu entry but "Internal Settings" carries.
  SUBMENU_ID = 581,
  INTERNAL_SETTINGS_ID = 12,
};

enum MenuKind : u8 { MENU_NORMAL, MENU_CHECK, MENU_RADIO, MENU_SEPARATOR, MENU_SUBMENU };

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


extern const MenuEntry g_menu_entries[MENU_ENTRY_ROWS];

// Builds the eleven menus (ten in the simple interface) and attaches a new bar
// to the main frame; with rebuild 1 the previous bar and its menus are
// destroyed. Then titles the menus for the layout word.
void build_menu_bar(int rebuild);
// The states of the start: the 3D value and candidate items off, the small
// cube on, no assumption to remove and no stored region to save.
void set_start_menu_states();

