#include <cstdio>
#include <cstring>

#include "engine/engine.h"
#include "gui/bridge/bridge.h"
#include "gui/commands/dispatcher.h"
#include "gui/explorer/explorer.h"

enum : int { TI_ROOT_LEN = 9, TI_COUNT1 = 10, TI_COUNT0 = 11, MENU_OFFSET = 5 };

BEGIN_EVENT_TABLE(TTree, wxTreeCtrl)
EVT_TREE_SEL_CHANGED(ID_PFE_TREE, TTree::tree_tree)
EVT_LEAVE_WINDOW(TTree::OnMouse)
EVT_LEFT_DCLICK(TTree::OnMouse)
EVT_RIGHT_DOWN(TTree::OnRightDown)
END_EVENT_TABLE()

// Selects the item and records it for re-selection when its full path is the
// one the build looks for.
static void explorer_mark_item(TTree* tree, const std::string& path, const wxTreeItemId& item, int is_file) {
  if (path != g_pfe_reselect_path) return;
  const int pane = g_pfe_pane_state[2];
  g_pfe_reselect_index = nxid - 1;
  g_pfe_pane_state[pane] = is_file;
  tree->SelectItem(item);
  if (is_file) g_pfe_open_item[pane] = item;
  tree->SetItemBold(item, true);
  tree->EnsureVisible(item);
}

void start_view(TTree* tree, YList* list, std::vector<std::string>* paths, int pane, wxTreeItemId* items,
                i32* count_out, const char* root) {
  g_pfe_tree = tree;
  xlist = list;
  g_pfe_items = items;
  g_pfe_paths = paths;
  g_pfe_tree_index[0] = 0;
  g_pfe_pane_state[2] = pane;
  const int scroll = tree->GetScrollPos(wxVERTICAL);

  // Expanded entries survive the rebuild.
  g_pfe_expanded.clear();
  const int stored = *count_out;
  if ((int)std::min<size_t>(tree->GetCount(), paths->size()) < stored) {
    log_text(pane ? "GE:cross check B\n" : "GE:cross check A\n", 3);
  } else {
    for (int i = 0; i < stored && i < PFE_TREE_MAX; i++)
      if (items[i].IsOk() && tree->IsExpanded(items[i])) g_pfe_expanded.push_back((*paths)[i]);
  }
  g_pfe_tree_index[TI_ROOT_LEN] = (i32)std::strlen(root) + 1;
  std::printf("=========== base path = [%s]\n", root);

  paths->clear();
  nxid = 0;
  g_pfe_reselect_index = -1;
  g_pfe_pane_state[pane] = 0;
  g_pfe_open_item[pane] = wxTreeItemId();
  tree->DeleteAllItems();
  for (int i = 0; i < PFE_TREE_MAX; i++) items[i] = wxTreeItemId();

  std::vector<PfeEntry> entries;
  const bool opened = pfe_scan_tree(root, &entries);
  wxTreeItemId top = tree->AddRoot(wxString::FromUTF8(root));
  items[0] = top;
  paths->push_back("");
  nxid = 1;
  tree->SetItemBold(top, true);
  if (!opened) {
    log_text("Can't open directory\n", 3);
    *count_out = nxid;
    return;
  }
  tree->Freeze();
  std::string base = std::string(root) + "/";
  for (size_t i = 1; i < entries.size() && nxid < PFE_TREE_MAX; i++) {
    const PfeEntry& e = entries[i];
    char label[PFE_REL_PATH_MAX + 1];
    std::snprintf(label, sizeof label, "%s", e.rel.c_str());
    wxTreeItemId item = tree->AppendItem(items[e.parent], wxString::FromUTF8(puzzle_display_name(label)));
    items[nxid++] = item;
    paths->push_back(e.rel);
    if (e.is_dir) tree->SetItemBold(item, true);
    explorer_mark_item(tree, base + e.rel, item, e.is_dir ? 0 : 1);
  }
  *count_out = nxid;
  tree->AppendItem(top, "end");
  tree->Thaw();

  if (g_pfe_reselect_index != -1 && g_pfe_pane_state[pane] == 1) {
    std::snprintf(g_pfe_rel_path, sizeof g_pfe_rel_path, "%s", (*paths)[g_pfe_reselect_index].c_str());
    pfe_open_file_checked(root, pane);
  } else {
    std::puts("TTT(0) calling load_case_window  2");
    load_case_window(g_cur_case, 0);
  }
  if ((int)paths->size() < nxid) {
    log_text("SE:cross check B\n", 3);
  } else {
    for (int i = 1; i < nxid; i++)
      for (const std::string& p : g_pfe_expanded)
        if (p == (*paths)[i]) {
          tree->Expand(items[i]);
          break;
        }
    if (!g_pfe_expanded.empty() && g_pfe_expanded[0].empty()) tree->Expand(top);
  }
  std::puts("pop5.cpp start_view scrol 4");
  tree->SetScrollPos(wxVERTICAL, scroll);
  std::puts("pop5.cpp start_view scrol 5");
}

int pfe_open_file_checked(const char* root, int pane) {
  if (std::strlen(root) + std::strlen(g_pfe_rel_path) > PFE_OPEN_PATH_MAX) {
    log_text("Pop5:loong file\n", 3);
    return 0;
  }
  return pfe_open_file(root, pane);
}

int pfe_open_file(const char* root, int pane) {
  std::string full = std::string(root) + "/" + g_pfe_rel_path;
  // Paths are split at '/' only: a '\\' is part of a name here.
  size_t slash = full.rfind('/');
  if (slash == std::string::npos) return 0;
  std::string dir = full.substr(0, slash), name = full.substr(slash + 1);
  if (dir.size() >= sizeof g_puzzle_dir || name.size() >= sizeof g_puzzle_file || name.empty()) {
    log_text("Pop5:loong file\n", 3);
    return 0;
  }
  // In order: a load asked for before must be taken up from the file it was
  // asked in, and the calls after this one act on this file.
  engine_call_in_order([name, dir, pane] {
    std::snprintf(g_puzzle_file, sizeof g_puzzle_file, "%s", name.c_str());
    std::snprintf(g_puzzle_dir, sizeof g_puzzle_dir, "%s", dir.c_str());
    fill_puzzle_list(2);
    g_pfe_pane_case_count[pane] = g_puzzle_count;
    std::snprintf(g_pfe_pane_file[pane], PFE_PANE_PATH_SIZE, "%s", g_puzzle_file);
    std::snprintf(g_pfe_pane_dir[pane], PFE_PANE_PATH_SIZE, "%s", g_puzzle_dir);
    if (g_pfe_two_panes == 0 && g_pfe_library_mode == 1 && g_puzzle_count > 0) {
      G_RELOAD = 1;
      g_restart = 1;
      g_pfe_keep_enabled = 1;
      if (g_pfe_frame) static_cast<D_POP5*>(g_pfe_frame)->m_keepButton->Enable(true);
    }
  });
  return 1;
}

void TTree::tree_tree(wxTreeEvent& event) {
  event.Skip();
  if (!g_pfe_ready) {
    std::puts("TTree::tree_tree: Not ready, skipping");
    return;
  }
  wxTreeItemId item = event.GetItem();
  if (!item.IsOk()) {
    std::puts("TTree::tree_tree: Invalid item, skipping");
    return;
  }
  if (event.GetId() != ID_PFE_TREE || this != g_pfe_tree) return;
  int index = pfe_item_index(item);
  if (index < 0) index = nxid;
  const int count = (int)g_pfe_paths->size();
  std::printf("======> Item index %d (nxid=%d, count=%d)\n", index, nxid, count);
  if (index >= nxid || index >= count) {
    std::printf("TTree::tree_tree: Item index %d out of bounds (nxid=%d, count=%d)\n", index, nxid, count);
    std::fflush(stdout);
    return;
  }
  std::snprintf(g_pfe_rel_path, sizeof g_pfe_rel_path, "%s", (*g_pfe_paths)[index].c_str());
  const int pane = g_pfe_pane_state[2];
  if (std::strstr(g_pfe_rel_path, ".sud") && !pfe_is_dir((std::string(pfe_root(pane)) + "/" + g_pfe_rel_path).c_str())) {
    g_pfe_pane_state[pane] = 1;
    pfe_open_file_checked(pfe_root(pane), pane);
    if (g_pfe_open_item[pane].IsOk() && g_pfe_open_item[pane] != item) SetItemBold(g_pfe_open_item[pane], false);
    g_pfe_open_item[pane] = item;
    SetItemBold(item, true);
    EnsureVisible(item);
    if (xlist && engine_calls_waiting()) {
      // The file opens when the engine lets it, and fills the list then: no
      // rows of the file before meanwhile.
      xlist->Clear();
    } else if (xlist) {
      std::puts("TTT calling load_case_window  1");
      load_case_window(g_cur_case, 0);
    } else {
      std::puts("TTree::tree_tree: xlist is null, skipping load_case_window");
    }
  } else {
    g_pfe_pane_state[pane] = 0;
    if (g_pfe_open_item[pane].IsOk()) {
      SetItemBold(g_pfe_open_item[pane], false);
      if (xlist) {
        std::puts("TTT calling load_case_window  2");
        load_case_window(0, 0);
      } else {
        std::puts("TTree::tree_tree: xlist null, skip load_case_window");
      }
    } else if (xlist) {
      load_case_window(0, 0);
    }
    g_pfe_open_item[pane] = wxTreeItemId();
    EnsureVisible(item);
  }
  std::puts("TTT calling set_top)");
  set_top();
  std::fflush(stdout);
}

void TTree::OnMouse(wxMouseEvent& event) {
  if (event.Leaving() && xlist && xlist->HasCapture()) xlist->ReleaseMouse();
  event.Skip();
}

void TTree::OnRightDown(wxMouseEvent& event) {
  if (g_pfe_kind == 1 || this != g_pfe_tree) {
    event.Skip();
    return;
  }
  // The menu is for the entry whose row was clicked: it becomes the selected
  // (and, for a file, the opened) entry first. A click below the rows keeps
  // the selection.
  int where = 0;
  const wxTreeItemId hit = HitTest(event.GetPosition(), where);
  const int on_row = wxTREE_HITTEST_ONITEM | wxTREE_HITTEST_ONITEMINDENT | wxTREE_HITTEST_ONITEMBUTTON |
                     wxTREE_HITTEST_ONITEMRIGHT;
  if (hit.IsOk() && (where & on_row) && hit != GetSelection()) SelectItem(hit);
  wxTreeItemId item = GetSelection();
  if (!item.IsOk()) {
    event.Skip();
    return;
  }
  const int index = pfe_item_index(item);
  if (index < 0) return;
  g_pfe_menu_item = item;
  std::snprintf(g_pfe_rel_path, sizeof g_pfe_rel_path, "%s", (*g_pfe_paths)[index].c_str());
  const std::string full = std::string(pfe_root(g_pfe_pane_state[2])) + "/" + g_pfe_rel_path;
  const bool is_default = full == g_pfe_default_file;
  const bool is_file = GetItemText(item).Find(".sud") != wxNOT_FOUND;
  const bool is_root = index == 0;
  const bool clip_dir = (g_copybuf_state & COPYBUF_DIR) != 0;
  wxMenu menu(is_file ? "Edit File Entry" : "Edit Directory");
  menu.Append(ID_PFE_RENAME, is_file ? "Rename File" : "Rename Dir");
  menu.AppendSeparator();
  menu.Append(ID_PFE_COPY_FILE, is_file ? "Copy Flie" : "Copy Dir");
  menu.Append(ID_PFE_CUT_FILE, is_file ? "Cut Flie" : "Cut Dir");
  menu.Append(ID_PFE_DELETE_FILE, is_file ? "Delete Flie" : "Delete Dir");
  menu.AppendSeparator();
  menu.Append(ID_PFE_PASTE_FILE, clip_dir ? "Paste Directory" : "Paste File");
  menu.Append(ID_PFE_PASTE_FILE_AS, clip_dir ? "Paste Directory As" : "Paste File As");
  menu.AppendSeparator();
  menu.Append(ID_PFE_NEW_FILE, "New File");
  menu.Append(ID_PFE_NEW_DIR, "New Dir");
  if (is_file) {
    menu.Enable(ID_PFE_NEW_FILE, false);
    menu.Enable(ID_PFE_NEW_DIR, false);
  }
  if (is_root || is_default) {
    menu.Enable(ID_PFE_RENAME, false);
    menu.Enable(ID_PFE_CUT_FILE, false);
    menu.Enable(ID_PFE_DELETE_FILE, false);
  }
  if (is_root) menu.Enable(ID_PFE_COPY_FILE, false);
  if (g_copybuf_state == 0 || is_file) {
    menu.Enable(ID_PFE_PASTE_FILE, false);
    menu.Enable(ID_PFE_PASTE_FILE_AS, false);
  }
  PopupMenu(&menu, event.GetPosition() + wxPoint(MENU_OFFSET, MENU_OFFSET));
  // The press is not passed on to the tree: its command may have rebuilt the
  // tree, and the entry now under the pointer is not one the user chose.
}

// The entry to re-select in one pane after a file operation: the noted item,
// or for a removed entry its neighbour.
static std::string reselect_path(TTree* tree, wxTreeItemId* items, std::vector<std::string>* paths, int count,
                                 int pane, bool removed) {
  if (!tree) return "";
  wxTreeItemId item = tree->GetSelection();
  if (!item.IsOk()) return "";
  if (removed) {
    wxTreeItemId next = tree->GetNextVisible(item);
    wxTreeItemId prev = tree->GetPrevVisible(item);
    if (!next.IsOk()) return "";
    if (!tree->IsBold(next)) item = next;
    else if (prev.IsOk() && !tree->IsBold(prev)) item = prev;
    else {
      item = tree->GetItemParent(item);
      g_pfe_open_item[pane] = wxTreeItemId();
    }
  }
  for (int i = 0; i < count && i < PFE_TREE_MAX; i++)
    if (items[i] == item && i < (int)paths->size()) return (*paths)[i];
  return "";
}

void pfe_refresh_trees(int mode, int both_panes) {
  g_pfe_ready = 0;
  g_pfe_pane_case_count[0] = g_pfe_pane_case_count[1] = 0;
  const int current = g_pfe_pane_state[2];
  const bool two = g_pfe_two_panes == 1 && g_pfe_tree1;
  std::string path0 = reselect_path(g_pfe_tree0, g_pfe_items0, &g_pfe_paths0, g_pfe_tree_index[TI_COUNT0], 0,
                                    mode == 1 && current == 0);
  std::string path1 = two ? reselect_path(g_pfe_tree1, g_pfe_items1, &g_pfe_paths1, g_pfe_tree_index[TI_COUNT1], 1,
                                          mode == 1 && current == 1)
                          : "";
  if (mode == 0 || mode == 2) {
    if (both_panes) path0 = path1 = g_pfe_new_entry;
    else if (current == 1) path1 = g_pfe_new_entry;
    else path0 = g_pfe_new_entry;
  }
  if (g_pfe_tree0) {
    g_pfe_pane_state[2] = 0;
    std::snprintf(g_pfe_reselect_path, sizeof g_pfe_reselect_path, "%s/%s", pfe_root(0), path0.c_str());
    if (current == 0) g_pfe_tree0->Hide();
    start_view(g_pfe_tree0, g_pfe_list0, &g_pfe_paths0, 0, g_pfe_items0, &g_pfe_tree_index[TI_COUNT0], pfe_root(0));
    if (current == 0) g_pfe_tree0->Show();
  }
  if (two) {
    g_pfe_pane_state[2] = 1;
    std::snprintf(g_pfe_reselect_path, sizeof g_pfe_reselect_path, "%s/%s", pfe_root(1), path1.c_str());
    if (current == 0) g_pfe_tree1->Hide();
    start_view(g_pfe_tree1, g_pfe_list1, &g_pfe_paths1, 1, g_pfe_items1, &g_pfe_tree_index[TI_COUNT1], pfe_root(1));
    if (current == 0) g_pfe_tree1->Show();
  } else {
    g_pfe_tree_index[TI_COUNT1] = 0;
  }
  g_pfe_new_entry[0] = 0;
  pfe_select_pane(current);
  set_top();
  g_pfe_ready = 1;
}
