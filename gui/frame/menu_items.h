// The main menu bar's items, addressed by id, and its top-level menus by their
// logical number 0-10, which the simple interface (without "Assume") maps to
// one bar position less. The bar itself is built from the menu table.
#pragma once
#include "engine/core/types.h"

class wxMenuBar;

enum : int {
  TOP_MENU_COUNT = 11,
  // Logical number of "Assume", the menu the simple interface leaves out.
  ASSUME_MENU = 3,
  INTERFACE_SIMPLE = 0,
  INTERFACE_FULL = 3,
};

// The top-level menus' titles, long and short.
struct MenuTitle {
  const char* long_form;
  const char* short_form;
};
extern const MenuTitle g_menu_titles[TOP_MENU_COUNT];

extern wxMenuBar* g_menu_bar;
// 0 simple interface, 3 full interface.
// Defined by the engine (the logic diagram reads it).
extern i32 g_interface_level;

// Bar position of a logical top-level menu, or -1 when the bar lacks it.
int menu_bar_position(int logical);
// Item operations that skip an id the bar does not hold.
bool menu_has_item(int id);
void menu_enable(int id, bool on);
void menu_check(int id, bool on);
bool menu_is_checked(int id);
void menu_enable_top(int logical, bool on);
// Titles the bar's menus: 0 long titles, 1 short ones.
void set_menu_titles(int short_form);
