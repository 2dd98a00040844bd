/*
 * Gives the rest of the program access to the menu bar by item id and by logical menu number. Item
 * calls look the id up first and do nothing if there is no bar or no such item. Top-level calls
 * turn the logical number into a bar position, which shifts when the bar lacks "Assume".
 */
#include "gui/frame/menu_items.h"

#include <wx/menu.h>
#include <wx/wx.h>

wxMenuBar* g_menu_bar = nullptr;

const MenuTitle g_menu_titles[TOP_MENU_COUNT] = {
    {"Puzzle", "Puzzle"},   {"Copy/Paste", "Copy"}, {"Edit", "Edit"},
    {"Assume", "Assume"},   {"LogicView", "View"},  {"LogicTools", "Tools"},
    {"QUELT", "QUELT"},     {"Execute", "Exec"},    {"Settings", "Set"},
    {"Style", "Style"},     {"Help", "Help"},
};

void set_menu_titles(int short_form) {
  if (!g_menu_bar) return;
  const int count = (int)g_menu_bar->GetMenuCount();
  int pos = 0;
  for (int m = 0; m < TOP_MENU_COUNT && pos < count; m++) {
    // Skips the title without moving pos, so on a ten-menu bar "LogicView", number 4, goes to
    // position 3.
    if (m == ASSUME_MENU && g_interface_level == 0 && count <= TOP_MENU_COUNT - 1) continue;
    const MenuTitle& t = g_menu_titles[m];
    g_menu_bar->SetMenuLabel(pos, wxString::FromUTF8(short_form ? t.short_form : t.long_form));
    pos++;
  }
  g_menu_bar->Refresh();
}

// With ten menus, 2 stays 2, 3 gives -1 and 4 gives 3. The last test catches a bar with fewer
// menus still.
int menu_bar_position(int logical) {
  if (!g_menu_bar || logical < 0 || logical >= TOP_MENU_COUNT) return -1;
  int pos = logical;
  if ((int)g_menu_bar->GetMenuCount() < TOP_MENU_COUNT) {
    if (logical == ASSUME_MENU) return -1;
    if (logical > ASSUME_MENU) pos--;
  }
  return pos < (int)g_menu_bar->GetMenuCount() ? pos : -1;
}

static wxMenuItem* find_item(int id) { return g_menu_bar ? g_menu_bar->FindItem(id) : nullptr; }

bool menu_has_item(int id) { return find_item(id) != nullptr; }

void menu_enable(int id, bool on) {
  if (menu_has_item(id)) g_menu_bar->Enable(id, on);
}

void menu_check(int id, bool on) {
  wxMenuItem* item = find_item(id);
  // A normal item cannot take a check mark; asking would assert.
  if (item && item->IsCheckable()) item->Check(on);
}

bool menu_is_checked(int id) {
  wxMenuItem* item = find_item(id);
  return item && item->IsCheckable() && item->IsChecked();
}

void menu_enable_top(int logical, bool on) {
  int pos = menu_bar_position(logical);
  if (pos >= 0) g_menu_bar->EnableTop(pos, on);
}
