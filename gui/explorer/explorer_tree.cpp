/*
 * Fills the explorer's directory trees, one per pane, and turns clicks in them into opened puzzle
 * files or a context menu. The TTree handlers look up the window that owns the tree and pass the
 * event to D_POP5, which holds the state. StartView rebuilds a tree so that items and paths share
 * one index, and later lookups rely on that. g_pfe_pane_state[2] names the active pane, while
 * slots 0 and 1 tell whether a file is selected in each. RefreshTrees clears m_ready around a
 * rebuild, so the selection events it causes are ignored.
 */
#include <cstdio>
#include <cstring>

#include "engine/engine.h"
#include "gui/bridge/bridge.h"
#include "gui/commands/dispatcher.h"
#include "gui/explorer/explorer.h"

enum : int { MENU_OFFSET = 5 };

BEGIN_EVENT_TABLE(TTree, wxTreeCtrl)
EVT_TREE_SEL_CHANGED(ID_PFE_TREE, TTree::tree_tree)
EVT_LEAVE_WINDOW(TTree::OnMouse)
EVT_LEFT_DCLICK(TTree::OnMouse)
EVT_RIGHT_DOWN(TTree::OnRightDown)
END_EVENT_TABLE()

// Selects the item and records it for re-selection when its full path is the
// one the build looks for.
void D_POP5::MarkItem(TTree* tree, const std::string& path, const wxTreeItemId& item, int is_file) {
  if (path != m_reselectPath) return;
  const int pane = g_pfe_pane_state[2];
  // The caller has already raised m_itemCount for this item, so its index is one less: with 4
  // items stored, the new one is at 3.
  m_reselectIndex = m_itemCount - 1;
  g_pfe_pane_state[pane] = is_file;
  tree->SelectItem(item);
  if (is_file) m_openItem[pane] = item;
  tree->SetItemBold(item, true);
  tree->EnsureVisible(item);
}

void D_POP5::StartView(TTree* tree, YList* list, std::vector<std::string>* paths, int pane, wxTreeItemId* items,
                       i32* count_out, const char* root) {
  m_tree = tree;
  m_list = list;
  m_items = items;
  m_paths = paths;
  m_treeIndex[0] = 0;
  g_pfe_pane_state[2] = pane;
  const int scroll = tree->GetScrollPos(wxVERTICAL);

  // Expanded entries survive the rebuild.
  m_expanded.clear();
  // The caller's counter still holds the size of the tree about to be thrown away. Expansion is
  // read by index from the old items and paths, so both must cover that count; otherwise
  // m_expanded stays empty and no branch is restored.
  const int stored = *count_out;
  if ((int)std::min<size_t>(tree->GetCount(), paths->size()) < stored) {
    log_text(pane ? "GE:cross check B\n" : "GE:cross check A\n", 3);
  } else {
    for (int i = 0; i < stored && i < PFE_TREE_MAX; i++)
      if (items[i].IsOk() && tree->IsExpanded(items[i])) m_expanded.push_back((*paths)[i]);
  }
  // Length of the root plus its slash, so "/a/b" gives 5.
  m_treeIndex[TI_ROOT_LEN] = (i32)std::strlen(root) + 1;
  std::printf("=========== base path = [%s]\n", root);

  paths->clear();
  m_itemCount = 0;
  m_reselectIndex = -1;
  g_pfe_pane_state[pane] = 0;
  // Item ids die with DeleteAllItems, so the open item and every slot of items are reset to
  // invalid ids instead of referring to removed rows.
  m_openItem[pane] = wxTreeItemId();
  tree->DeleteAllItems();
  for (int i = 0; i < PFE_TREE_MAX; i++) items[i] = wxTreeItemId();

  std::vector<PfeEntry> entries;
  const bool opened = pfe_scan_tree(root, &entries);
  wxTreeItemId top = tree->AddRoot(wxString::FromUTF8(root));
  items[0] = top;
  paths->push_back("");
  m_itemCount = 1;
  tree->SetItemBold(top, true);
  if (!opened) {
    log_text("Can't open directory\n", 3);
    *count_out = m_itemCount;
    return;
  }
  tree->Freeze();
  std::string base = std::string(root) + "/";
  // Entry 0 stands for the root, which is already in items[0]. From there entries and items
  // advance in step, so e.parent can index items directly; this needs a parent to come before its
  // children. At PFE_TREE_MAX the rest of the scan is dropped.
  for (size_t i = 1; i < entries.size() && m_itemCount < PFE_TREE_MAX; i++) {
    const PfeEntry& e = entries[i];
    char label[PFE_REL_PATH_MAX + 1];
    std::snprintf(label, sizeof label, "%s", e.rel.c_str());
    wxTreeItemId item = tree->AppendItem(items[e.parent], wxString::FromUTF8(puzzle_display_name(label)));
    items[m_itemCount++] = item;
    paths->push_back(e.rel);
    if (e.is_dir) tree->SetItemBold(item, true);
    MarkItem(tree, base + e.rel, item, e.is_dir ? 0 : 1);
  }
  *count_out = m_itemCount;
  // This closing row gets no slot in items or paths and is not counted, so selecting it leads to
  // no entry.
  tree->AppendItem(top, "end");
  tree->Thaw();

  // A re-selected file is opened explicitly, because the selection made by MarkItem does not open
  // it while m_ready is 0.
  if (m_reselectIndex != -1 && g_pfe_pane_state[pane] == 1) {
    std::snprintf(m_relPath, sizeof m_relPath, "%s", (*paths)[m_reselectIndex].c_str());
    OpenFileChecked(root, pane);
  } else {
    std::puts("TTT(0) calling load_case_window  2");
    LoadCaseWindow(g_cur_case, 0);
  }
  if ((int)paths->size() < m_itemCount) {
    log_text("SE:cross check B\n", 3);
  } else {
    // Paths carry the expansion across, because the rebuild gave every row a new id. An entry that
    // was renamed or removed matches nothing and is passed over.
    for (int i = 1; i < m_itemCount; i++)
      for (const std::string& p : m_expanded)
        if (p == (*paths)[i]) {
          tree->Expand(items[i]);
          break;
        }
    // The root's path is empty and is stored first if the root was expanded, so looking at
    // m_expanded[0] is enough.
    if (!m_expanded.empty() && m_expanded[0].empty()) tree->Expand(top);
  }
  std::puts("pop5.cpp start_view scrol 4");
  // The position is put back after the expansions, since they change how far the tree can scroll.
  tree->SetScrollPos(wxVERTICAL, scroll);
  std::puts("pop5.cpp start_view scrol 5");
}

int D_POP5::OpenFileChecked(const char* root, int pane) {
  if (std::strlen(root) + std::strlen(m_relPath) > PFE_OPEN_PATH_MAX) {
    log_text("Pop5:loong file\n", 3);
    return 0;
  }
  return OpenFile(root, pane);
}

// A result of 1 means the load was handed to engine_call_in_order, not that the file has been
// read; 0 means the path was refused and the globals are untouched. With root "/p" and m_relPath
// "x/a.sud", the directory becomes "/p/x" and the name "a.sud".
int D_POP5::OpenFile(const char* root, int pane) {
  std::string full = std::string(root) + "/" + m_relPath;
  // Paths are split at '/' only: a '\\' is part of a name here.
  size_t slash = full.rfind('/');
  if (slash == std::string::npos) return 0;
  std::string dir = full.substr(0, slash), name = full.substr(slash + 1);
  // A length equal to the buffer size is refused too, since the terminating zero needs a byte.
  // Otherwise snprintf would cut the name short and it could denote another file.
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
      // This may run after OpenFile has returned, so the window is looked up afresh instead of
      // being captured.
      if (D_POP5* f = Live()) {
        f->m_keepEnabled = 1;
        f->m_keepButton->Enable(true);
      }
    }
  });
  return 1;
}

void TTree::tree_tree(wxTreeEvent& event) {
  if (D_POP5* f = pfe_window_of(this)) {
    f->OnTreeSelChanged(this, event);
    return;
  }
  event.Skip();
  std::puts("TTree::tree_tree: Not ready, skipping");
}

void D_POP5::OnTreeSelChanged(TTree* tree, wxTreeEvent& event) {
  event.Skip();
  if (!m_ready) {
    std::puts("TTree::tree_tree: Not ready, skipping");
    return;
  }
  wxTreeItemId item = event.GetItem();
  if (!item.IsOk()) {
    std::puts("TTree::tree_tree: Invalid item, skipping");
    return;
  }
  if (event.GetId() != ID_PFE_TREE || tree != m_tree) return;
  int index = ItemIndex(item);
  // An unknown item, such as the "end" row, is given the first index past the last, so that the
  // bounds test rejects it: with 4 items it becomes 4.
  if (index < 0) index = m_itemCount;
  const int count = (int)m_paths->size();
  std::printf("======> Item index %d (nxid=%d, count=%d)\n", index, m_itemCount, count);
  if (index >= m_itemCount || index >= count) {
    std::printf("TTree::tree_tree: Item index %d out of bounds (nxid=%d, count=%d)\n", index, m_itemCount, count);
    std::fflush(stdout);
    return;
  }
  std::snprintf(m_relPath, sizeof m_relPath, "%s", (*m_paths)[index].c_str());
  const int pane = g_pfe_pane_state[2];
  // The name test alone would take a directory called "old.sud" for a file, so the disk is asked
  // as well.
  if (std::strstr(m_relPath, ".sud") && !pfe_is_dir((std::string(pfe_root(pane)) + "/" + m_relPath).c_str())) {
    g_pfe_pane_state[pane] = 1;
    OpenFileChecked(pfe_root(pane), pane);
    // The former file must lose its bold type before m_openItem is overwritten, as its id is kept
    // nowhere else for this purpose.
    if (m_openItem[pane].IsOk() && m_openItem[pane] != item) tree->SetItemBold(m_openItem[pane], false);
    m_openItem[pane] = item;
    tree->SetItemBold(item, true);
    tree->EnsureVisible(item);
    if (m_list && engine_calls_waiting()) {
      // The file opens when the engine lets it, and fills the list then: no
      // rows of the file before meanwhile.
      m_list->Clear();
    } else if (m_list) {
      std::puts("TTT calling load_case_window  1");
      LoadCaseWindow(g_cur_case, 0);
    } else {
      std::puts("TTree::tree_tree: xlist is null, skipping load_case_window");
    }
  } else {
    // Choosing a directory leaves the pane with no open file: state 0, no open item, and case 0
    // for the list. Just the open item is unbolded; directories got their bold type in StartView
    // and keep it.
    g_pfe_pane_state[pane] = 0;
    if (m_openItem[pane].IsOk()) {
      tree->SetItemBold(m_openItem[pane], false);
      if (m_list) {
        std::puts("TTT calling load_case_window  2");
        LoadCaseWindow(0, 0);
      } else {
        std::puts("TTree::tree_tree: xlist null, skip load_case_window");
      }
    } else if (m_list) {
      LoadCaseWindow(0, 0);
    }
    m_openItem[pane] = wxTreeItemId();
    tree->EnsureVisible(item);
  }
  std::puts("TTT calling set_top)");
  SetTop();
  std::fflush(stdout);
}

void TTree::OnMouse(wxMouseEvent& event) {
  if (D_POP5* f = pfe_window_of(this)) f->OnTreeMouse(event);
  else event.Skip();
}

void D_POP5::OnTreeMouse(wxMouseEvent& event) {
  // While the list holds the capture, mouse events keep going to it, so the capture is given up
  // when the pointer leaves the tree. A double click merely passes through here to the tree's own
  // handling.
  if (event.Leaving() && m_list && m_list->HasCapture()) m_list->ReleaseMouse();
  event.Skip();
}

void TTree::OnRightDown(wxMouseEvent& event) {
  if (D_POP5* f = pfe_window_of(this)) f->OnTreeRightDown(this, event);
  else event.Skip();
}

void D_POP5::OnTreeRightDown(TTree* tree, wxMouseEvent& event) {
  if (g_pfe_kind == 1 || tree != m_tree) {
    event.Skip();
    return;
  }
  // The menu is for the entry whose row was clicked: it becomes the selected
  // (and, for a file, the opened) entry first. A click below the rows keeps
  // the selection.
  int where = 0;
  const wxTreeItemId hit = tree->HitTest(event.GetPosition(), where);
  const int on_row = wxTREE_HITTEST_ONITEM | wxTREE_HITTEST_ONITEMINDENT | wxTREE_HITTEST_ONITEMBUTTON |
                     wxTREE_HITTEST_ONITEMRIGHT;
  // SelectItem sends the selection event before it returns, so OnTreeSelChanged has already opened
  // or queued a file when the selection is read back. A row that is already selected is left
  // alone, which avoids loading its file again.
  if (hit.IsOk() && (where & on_row) && hit != tree->GetSelection()) tree->SelectItem(hit);
  wxTreeItemId item = tree->GetSelection();
  if (!item.IsOk()) {
    event.Skip();
    return;
  }
  const int index = ItemIndex(item);
  if (index < 0) return;
  m_menuItem = item;
  std::snprintf(m_relPath, sizeof m_relPath, "%s", (*m_paths)[index].c_str());
  const std::string full = std::string(pfe_root(g_pfe_pane_state[2])) + "/" + m_relPath;
  const bool is_default = full == m_defaultFile;
  const bool is_file = tree->GetItemText(item).Find(".sud") != wxNOT_FOUND;
  const bool is_root = index == 0;
  const bool clip_dir = (m_copybufState & COPYBUF_DIR) != 0;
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
  // The root and the default file cannot be renamed, cut or deleted; the default file can still be
  // copied, the root cannot. With an empty copy buffer, a click on the root directory thus leaves
  // just New File and New Dir enabled.
  if (is_root || is_default) {
    menu.Enable(ID_PFE_RENAME, false);
    menu.Enable(ID_PFE_CUT_FILE, false);
    menu.Enable(ID_PFE_DELETE_FILE, false);
  }
  if (is_root) menu.Enable(ID_PFE_COPY_FILE, false);
  if (m_copybufState == 0 || is_file) {
    menu.Enable(ID_PFE_PASTE_FILE, false);
    menu.Enable(ID_PFE_PASTE_FILE_AS, false);
  }
  // PopupMenu returns once the menu has closed, so the local menu object lives long enough, and
  // m_menuItem and m_relPath are in place before a command can run.
  tree->PopupMenu(&menu, event.GetPosition() + wxPoint(MENU_OFFSET, MENU_OFFSET));
  // The press is not passed on to the tree: its command may have rebuilt the
  // tree, and the entry now under the pointer is not one the user chose.
}

// The entry to re-select in one pane after a file operation: the noted item,
// or for a removed entry its neighbour.
std::string D_POP5::ReselectPath(TTree* tree, wxTreeItemId* items, std::vector<std::string>* paths, int count,
                                 int pane, bool removed) {
  if (!tree) return "";
  wxTreeItemId item = tree->GetSelection();
  if (!item.IsOk()) return "";
  // The selected entry is going away, so a neighbour stands in: the next visible row if it is not
  // bold, then the previous one, and last the parent. Directories and the open file are bold, so
  // plain files are preferred.
  if (removed) {
    wxTreeItemId next = tree->GetNextVisible(item);
    wxTreeItemId prev = tree->GetPrevVisible(item);
    if (!next.IsOk()) return "";
    if (!tree->IsBold(next)) item = next;
    else if (prev.IsOk() && !tree->IsBold(prev)) item = prev;
    else {
      item = tree->GetItemParent(item);
      m_openItem[pane] = wxTreeItemId();
    }
  }
  for (int i = 0; i < count && i < PFE_TREE_MAX; i++)
    if (items[i] == item && i < (int)paths->size()) return (*paths)[i];
  return "";
}

void D_POP5::RefreshTrees(int mode, int both_panes) {
  m_ready = 0;
  g_pfe_pane_case_count[0] = g_pfe_pane_case_count[1] = 0;
  const int current = g_pfe_pane_state[2];
  const bool two = g_pfe_two_panes == 1 && m_tree1;
  // Both paths are worked out before either tree is rebuilt, since StartView discards the ids and
  // paths they come from. A removal, mode 1, concerns the current pane alone; the other keeps its
  // selection.
  std::string path0 = ReselectPath(m_tree0, m_items0, &m_paths0, m_treeIndex[TI_COUNT0], 0,
                                    mode == 1 && current == 0);
  std::string path1 = two ? ReselectPath(m_tree1, m_items1, &m_paths1, m_treeIndex[TI_COUNT1], 1,
                                          mode == 1 && current == 1)
                          : "";
  if (mode == 0 || mode == 2) {
    if (both_panes) path0 = path1 = m_newEntry;
    else if (current == 1) path1 = m_newEntry;
    else path0 = m_newEntry;
  }
  if (m_tree0) {
    g_pfe_pane_state[2] = 0;
    // MarkItem compares full paths with this text, so it must be filled before StartView. An empty
    // path gives the root with a bare slash, which no named entry equals, and nothing is
    // re-selected.
    std::snprintf(m_reselectPath, sizeof m_reselectPath, "%s/%s", pfe_root(0), path0.c_str());
    if (current == 0) m_tree0->Hide();
    StartView(m_tree0, m_list0, &m_paths0, 0, m_items0, &m_treeIndex[TI_COUNT0], pfe_root(0));
    if (current == 0) m_tree0->Show();
  }
  if (two) {
    g_pfe_pane_state[2] = 1;
    std::snprintf(m_reselectPath, sizeof m_reselectPath, "%s/%s", pfe_root(1), path1.c_str());
    if (current == 0) m_tree1->Hide();
    StartView(m_tree1, m_list1, &m_paths1, 1, m_items1, &m_treeIndex[TI_COUNT1], pfe_root(1));
    if (current == 0) m_tree1->Show();
  } else {
    m_treeIndex[TI_COUNT1] = 0;
  }
  m_newEntry[0] = 0;
  // The rebuilds left g_pfe_pane_state[2] and members such as m_tree and m_paths on the pane built
  // last, so the former pane is selected again before m_ready lets events in.
  SelectPane(current);
  SetTop();
  m_ready = 1;
}
