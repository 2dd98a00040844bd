#include <cstdio>
#include <cstring>

#include "engine/engine.h"
#include "gui/bridge/bridge.h"
#include "gui/commands/dispatcher.h"
#include "gui/explorer/explorer.h"

enum : int { MENU_OFFSET = 5, TITLE_PATH_MAX = 499 };

BEGIN_EVENT_TABLE(YList, wxListBox)
EVT_MOUSEWHEEL(YList::OnMouseWheel)
EVT_LEAVE_WINDOW(YList::OnMouseWheel)
EVT_RIGHT_DOWN(YList::lmouse_on_select)
END_EVENT_TABLE()

static void set_first(wxListBox* list, int n) {
  std::puts("pop5.cpp set_first scrol 9");
  if (n >= 0 && n < (int)list->GetCount()) list->SetFirstItem(n);
  std::puts("pop5.cpp set_first scrol 10");
}

static void set_first2(wxListBox* list, int n) {
  std::puts("pop5.cpp set_first2 scrol 11");
  if (n >= 0 && n < (int)list->GetCount()) list->SetFirstItem(n);
  std::puts("pop5.cpp set_first2 scrol 12");
}

static wxArrayString to_array(const std::vector<std::string>& lines) {
  wxArrayString a;
  a.reserve(lines.size());
  for (const std::string& s : lines) a.Add(wxString::FromUTF8(s));
  return a;
}

void load_case_window(int sel, int refresh) {
  const int p = g_pfe_pane_state[2] == 1 ? 1 : 0;
  const bool file = g_pfe_pane_state[p] == 1;
  int count = 0;
  if (!file) {
    csel_number = 0;
    g_pfe_pane_case_count[p] = 0;
  } else if (refresh == 1) {
    count = g_puzzle_count;
    g_pfe_pane_case_count[p] = count;
  } else {
    count = g_pfe_pane_case_count[p];
  }
  const int n = count < 0 ? 0 : count > MAX_PUZZLES ? MAX_PUZZLES : count;
  const std::vector<std::string> lines = pfe_case_lines(n, file, g_cur_case, g_interface_level != 0);
  const wxArrayString items = to_array(lines);
  if (!xlist) {
    std::puts("load_case_window: xlist is null, skipping Set");
    g_pfe_same_file = 0;
    return;
  }
  xlist->Freeze();
  xlist->Set(items);
  if (sel < 0 || sel >= n) sel = n > 0 ? 0 : -1;
  csel_number = sel;
  std::printf("load_case_window: Set selection to csel_number=%d, count=%d\n", sel, (int)xlist->GetCount());
  if (sel >= 0 && sel < (int)xlist->GetCount()) {
    xlist->SetSelection(sel);
    set_first(xlist, sel);
  } else {
    std::printf("load_case_window: Skip SetSelection, bad csel_number=%d\n", sel);
  }
  xlist->Thaw();
  if (g_pfe_same_file == 2) {
    YList* other = xlist == g_pfe_list0 ? g_pfe_list1 : g_pfe_list0;
    g_pfe_pane_case_count[1 - p] = g_pfe_pane_case_count[p];
    if (other) {
      other->Set(items);
      if (sel >= 0 && sel < (int)other->GetCount()) {
        other->SetSelection(sel);
        set_first(other, sel);
      } else {
        std::printf("load_case_window: skip olist SetSelection, bad csel_number=%d\n", sel);
      }
    } else {
      std::puts("load_case_window: olist is null, skipping Set");
    }
  }
  g_pfe_same_file = 0;
}

void pfe_refresh_case_list(int mode) {
  if (g_pfe_state == PFE_CLOSED || !g_pfe_frame || mode > 12) return;
  load_case_window(mode == 5 ? (int)csel_number : (int)g_cur_case, 1);
}

void set_top() {
  if (!g_pfe_frame) return;
  const char* prefix = g_pfe_state == 3 ? "Edit Library: " : g_pfe_state == 2 ? "Sample Library: " : "Puzzle File Explore: ";
  char title[PFE_TITLE_SIZE + 20];
  wxTreeItemId item = g_pfe_tree ? g_pfe_tree->GetSelection() : wxTreeItemId();
  if (!item.IsOk()) {
    std::snprintf(title, sizeof title, "%s", prefix);
  } else {
    int index = pfe_item_index(item);
    if (index < 0 || index >= (int)g_pfe_paths->size()) {
      std::snprintf(title, sizeof title, "%s ***", prefix);
    } else {
      std::string rel = (*g_pfe_paths)[index].substr(0, TITLE_PATH_MAX);
      std::snprintf(title, sizeof title, "%s%s/%s", prefix, "library", rel.c_str());
    }
  }
  static_cast<wxTopLevelWindow*>(g_pfe_frame)->SetTitle(wxString::FromUTF8(title));
}

void pfe_check_same_file() {
  if (g_pfe_two_panes == 0) {
    g_pfe_same_file = 0;
    return;
  }
  const bool same = g_pfe_pane_state[0] == g_pfe_pane_state[1] &&
                    std::strcmp(g_pfe_pane_file[0], g_pfe_pane_file[1]) == 0 &&
                    std::strcmp(g_pfe_pane_dir[0], g_pfe_pane_dir[1]) == 0;
  g_pfe_same_file = same ? 2 : 1;
}

static void enable_keep() {
  g_pfe_keep_enabled = 1;
  if (g_pfe_frame) {
    D_POP5* f = static_cast<D_POP5*>(g_pfe_frame);
    if (f->m_keepButton) f->m_keepButton->Enable(true);
  }
}

void pfe_load_case(int sel) {
  const int p = g_pfe_pane_state[2] == 1 ? 1 : 0;
  if (sel >= 0 && sel < g_pfe_pane_case_count[p] && g_pfe_pane_state[p] == 1) {
    // In order: the load reads the current file, which a file opened just
    // before may still have to become.
    engine_call_in_order([sel] {
      g_cur_case = sel;
      csel_number = sel;
      save_last(1);
      pfe_check_same_file();
      case_num = sel;
      std::puts("LOADCASES(0)");
      fill_puzzle_list(0);
      G_RELOAD = 1;
      std::puts("G_RELOAD=1 d_pop5");
      g_restart = 1;
    });
  }
  enable_keep();
  std::fflush(stdout);
}

std::vector<int> pfe_selected_rows() {
  std::vector<int> rows;
  if (!xlist) return rows;
  wxArrayInt sel;
  xlist->GetSelections(sel);
  for (int r : sel) rows.push_back(r);
  std::sort(rows.begin(), rows.end());
  return rows;
}

void D_POP5::OnListSelect(wxCommandEvent& event) {
  std::vector<int> rows = pfe_selected_rows();
  if (rows.size() != 1 || rows[0] < 0) return;
  csel_number = rows[0];
  if (g_pfe_library_mode == 1) pfe_load_case(rows[0]);
  (void)event;
}

void D_POP5::OnListDClick(wxCommandEvent& event) {
  std::vector<int> rows = pfe_selected_rows();
  if (rows.size() != 1 || rows[0] < 0) return;
  csel_number = rows[0];
  pfe_load_case(rows[0]);
  (void)event;
}

void YList::OnMouseWheel(wxMouseEvent& event) {
  if (event.Leaving()) {
    if (HasCapture()) ReleaseMouse();
    event.Skip();
    return;
  }
  std::vector<int> rows = pfe_selected_rows();
  if (this != xlist || rows.size() != 1 || g_restart != 0) {
    event.Skip();
    return;
  }
  const int row = rows[0], last = (int)GetCount() - 1;
  const bool down = event.GetWheelRotation() < 0;
  if ((down && row >= last) || (!down && row <= 0)) {
    event.Skip();
    return;
  }
  const int next = down ? row + 1 : row - 1;
  Deselect(row);
  SetSelection(next);
  csel_number = next;
  set_first2(this, next);
  // The wheel's own Shift: keys typed here never reach the board's modifier
  // word, and that word keeps a Shift long released.
  if (event.ShiftDown() || g_pfe_library_mode == 1) pfe_load_case(next);
}

int find_current_case_marker(wxListBox* list) {
  if (!list) return -1;
  for (unsigned i = 0; i < list->GetCount(); i++) {
    std::string s(list->GetString(i).utf8_str());
    if (s.size() > 3 && s[3] == '=') return (int)i;
  }
  return -1;
}

void YList::lmouse_on_select(wxMouseEvent& event) {
  const int p = g_pfe_pane_state[2] == 1 ? 1 : 0;
  std::vector<int> rows = pfe_selected_rows();
  if (g_pfe_kind == 1 || this != xlist || rows.empty() || g_pfe_pane_state[p] != 1) {
    event.Skip();
    return;
  }
  const int n = (int)rows.size(), first = rows[0], count = g_pfe_pane_case_count[p];
  if (n == 1) csel_number = first;
  std::puts("pop5.cpp lmouse_on_select scrol 6");
  // The menu opens only over a row; the list's own hit test knows its rows.
  std::puts("pop5.cpp lmouse_on_select scrol 7");
  const bool over_row = HitTest(event.GetPosition()) != wxNOT_FOUND;
  std::puts("pop5.cpp lmouse_on_select scrol 8");
  if (!over_row) {
    event.Skip();
    return;
  }
  std::printf("=======> pop5: 1114 %s \n", g_pfe_reselect_path);
  const char plural = n == 1 ? ' ' : 's';
  const bool full = g_interface_level != 0;
  wxMenu menu(wxString::Format("Edit %d Puzzle%c", n, plural));
  menu.Append(ID_PFE_EDIT_INFO, "Edit Puzzle Info", "");
  if (full) {
    menu.Append(ID_PFE_EDIT_URL, "Edit Puzzle URL", "");
    menu.AppendSeparator();
    menu.Append(ID_PFE_GOTO_URL, "Goto URL", "");
    menu.AppendSeparator();
  }
  menu.Append(ID_PFE_COPY_CASES, wxString::Format("Copy %d Puzzle%c", n, plural), "");
  menu.Append(ID_PFE_CUT_CASES, wxString::Format("Cut %d Puzzle%c", n, plural), "");
  menu.Append(ID_PFE_DELETE_CASES, wxString::Format("Delete %d Puzzle%c", n, plural), "");
  menu.AppendSeparator();
  menu.Append(ID_PFE_PASTE_BEFORE, "Paste Before Here", "");
  menu.Append(ID_PFE_PASTE_AFTER, "Paste After Here", "");
  menu.AppendSeparator();
  menu.Append(ID_PFE_SAVE_TO, "Save Puzzle to Selected", "");
  menu.Append(ID_PFE_SAVE_BEFORE, "Save Before Selected", "");
  menu.Append(ID_PFE_SAVE_AFTER, "Save After Selected", "");
  menu.Append(ID_PFE_SAVE_NEW, "Save as New Puzzle", "");
  auto off = [&menu](int id) {
    if (menu.FindItem(id)) menu.Enable(id, false);
  };
  if (full && !is_http_url(g_puzzle_url)) off(ID_PFE_GOTO_URL);
  if (n != 1 || g_pfe_paste_count == 0) {
    off(ID_PFE_PASTE_BEFORE);
    off(ID_PFE_PASTE_AFTER);
  }
  if (first >= count) {
    off(ID_PFE_EDIT_INFO);
    off(ID_PFE_EDIT_URL);
    off(ID_PFE_COPY_CASES);
    off(ID_PFE_CUT_CASES);
    off(ID_PFE_DELETE_CASES);
    if (n == 1) {
      off(ID_PFE_SAVE_AFTER);
      off(ID_PFE_SAVE_BEFORE);
      off(ID_PFE_SAVE_TO);
    }
  }
  if (n > 1) {
    for (int id : {ID_PFE_EDIT_INFO, ID_PFE_EDIT_URL, ID_PFE_SAVE_AFTER, ID_PFE_SAVE_BEFORE, ID_PFE_SAVE_NEW, ID_PFE_SAVE_TO})
      off(id);
  }
  PopupMenu(&menu, event.GetPosition() + wxPoint(MENU_OFFSET, MENU_OFFSET));
  event.Skip();
}
