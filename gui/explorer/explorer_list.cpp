/*
 * Fills the puzzle list of the active explorer pane and turns clicks, wheel turns and right clicks
 * on it into selecting, loading or a menu. `g_pfe_pane_state[2]` picks the active pane, and
 * `g_pfe_pane_state[p] == 1` means that pane shows a file whose cases can be listed. `YList` only
 * forwards its events to the owning `D_POP5`, which reads the selection through `SelectedRows`.
 * Loads are queued on the engine by `LoadCase`. `pfe_check_same_file` has to run before a refill
 * if both panes are to be updated, because the fill resets its result.
 */
#include <cstdio>
#include <cstring>

#include "engine/engine.h"
#include "gui/bridge/bridge.h"
#include "gui/commands/dispatcher.h"
#include "gui/explorer/explorer.h"

// `MENU_OFFSET` is in pixels from the pointer, `TITLE_PATH_MAX` in bytes of the path shown in the
// title.
enum : int { MENU_OFFSET = 5, TITLE_PATH_MAX = 499 };

// Leaving the window shares the wheel handler, which tells the two events apart with
// `event.Leaving()`.
BEGIN_EVENT_TABLE(YList, wxListBox)
EVT_MOUSEWHEEL(YList::OnMouseWheel)
EVT_LEAVE_WINDOW(YList::OnMouseWheel)
EVT_RIGHT_DOWN(YList::lmouse_on_select)
END_EVENT_TABLE()

static void set_first(wxListBox* list, int n) {
  std::puts("pop5.cpp set_first scrol 9");
  // `SetFirstItem` needs an existing row, so -1 and any row of an empty list are dropped here.
  if (n >= 0 && n < (int)list->GetCount()) list->SetFirstItem(n);
  std::puts("pop5.cpp set_first scrol 10");
}

static void set_first2(wxListBox* list, int n) {
  std::puts("pop5.cpp set_first2 scrol 11");
  if (n >= 0 && n < (int)list->GetCount()) list->SetFirstItem(n);
  std::puts("pop5.cpp set_first2 scrol 12");
}

// Adds exactly one item per line, in order, so positions in the list match positions in `lines`.
static wxArrayString to_array(const std::vector<std::string>& lines) {
  wxArrayString a;
  a.reserve(lines.size());
  for (const std::string& s : lines) a.Add(wxString::FromUTF8(s));
  return a;
}

// With `refresh == 1` the pane takes over the engine's `g_puzzle_count` and remembers it;
// otherwise it reuses the count remembered earlier. A pane without a file has count 0, so any
// `sel` ends as -1.
void pfe_fill_case_list(YList* list, YList* other, int sel, int refresh) {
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
  // Only the number of lines is clamped; the remembered pane count keeps its raw value. A count of
  // -1 gives 0 lines.
  const int n = count < 0 ? 0 : count > MAX_PUZZLES ? MAX_PUZZLES : count;
  const std::vector<std::string> lines = pfe_case_lines(n, file, g_cur_case, g_interface_level != 0);
  const wxArrayString items = to_array(lines);
  if (!list) {
    std::puts("load_case_window: xlist is null, skipping Set");
    // The early return has to reset this as well, or the next fill would act on an outdated
    // comparison.
    g_pfe_same_file = 0;
    return;
  }
  // Keeps the list from repainting between the new items and the new selection. No path may return
  // before the matching `Thaw`.
  list->Freeze();
  list->Set(items);
  // A row outside the cases falls back to the first: with n = 3, sel 7 becomes 0; with n = 0 it
  // becomes -1.
  if (sel < 0 || sel >= n) sel = n > 0 ? 0 : -1;
  csel_number = sel;
  std::printf("load_case_window: Set selection to csel_number=%d, count=%d\n", sel, (int)list->GetCount());
  if (sel >= 0 && sel < (int)list->GetCount()) {
    list->SetSelection(sel);
    set_first(list, sel);
  } else {
    std::printf("load_case_window: Skip SetSelection, bad csel_number=%d\n", sel);
  }
  list->Thaw();
  // 2 means both panes show the same file, so the other pane gets the same count, rows and
  // selection without building the lines again.
  if (g_pfe_same_file == 2) {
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

// The pane that is not active is passed as the second list, whichever of the two that is.
void D_POP5::LoadCaseWindow(int sel, int refresh) {
  pfe_fill_case_list(m_list, m_list == m_list0 ? m_list1 : m_list0, sel, refresh);
}

// Without a selected tree item the title is the prefix alone, and an index outside `m_paths` shows
// " ***". Otherwise "a/b.sud" gives "Puzzle File Explore: library/a/b.sud".
void D_POP5::SetTop() {
  const char* prefix = g_pfe_state == 3 ? "Edit Library: " : g_pfe_state == 2 ? "Sample Library: " : "Puzzle File Explore: ";
  char title[PFE_TITLE_SIZE + 20];
  wxTreeItemId item = m_tree ? m_tree->GetSelection() : wxTreeItemId();
  if (!item.IsOk()) {
    std::snprintf(title, sizeof title, "%s", prefix);
  } else {
    int index = ItemIndex(item);
    if (index < 0 || index >= (int)m_paths->size()) {
      std::snprintf(title, sizeof title, "%s ***", prefix);
    } else {
      std::string rel = (*m_paths)[index].substr(0, TITLE_PATH_MAX);
      std::snprintf(title, sizeof title, "%s%s/%s", prefix, "library", rel.c_str());
    }
  }
  SetTitle(wxString::FromUTF8(title));
}

// Sets 0 for a single pane, 1 for two panes that differ and 2 for two panes whose state, file and
// directory all agree.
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

void D_POP5::EnableKeep() {
  m_keepEnabled = 1;
  if (m_keepButton) m_keepButton->Enable(true);
}

// A row beyond the pane's count, or a pane without a file, loads nothing, yet the keep button is
// enabled in every case.
void D_POP5::LoadCase(int sel) {
  const int p = g_pfe_pane_state[2] == 1 ? 1 : 0;
  if (sel >= 0 && sel < g_pfe_pane_case_count[p] && g_pfe_pane_state[p] == 1) {
    // In order: the load reads the current file, which a file opened just
    // before may still have to become.
    engine_call_in_order([sel] {
      // `sel` is captured by value, so the queued call has its own copy. The current case is set
      // before `save_last` and `fill_puzzle_list` run.
      g_cur_case = sel;
      csel_number = sel;
      save_last(1);
      pfe_check_same_file();
      case_num = sel;
      std::puts("LOADCASES(0)");
      fill_puzzle_list(0);
      G_RELOAD = 1;
      std::puts("G_RELOAD=1 d_pop5");
      // While this is nonzero `OnListWheel` does not step to another row.
      g_restart = 1;
    });
  }
  EnableKeep();
  std::fflush(stdout);
}

// Reads the active list only. The rows are sorted because `GetSelections` promises no order and
// callers take `rows[0]` as the lowest.
std::vector<int> D_POP5::SelectedRows() const {
  std::vector<int> rows;
  if (!m_list) return rows;
  wxArrayInt sel;
  m_list->GetSelections(sel);
  for (int r : sel) rows.push_back(r);
  std::sort(rows.begin(), rows.end());
  return rows;
}

// A single click loads only in library mode; elsewhere it just records the row. An empty or
// multiple selection leaves `csel_number` alone.
void D_POP5::OnListSelect(wxCommandEvent& event) {
  std::vector<int> rows = SelectedRows();
  if (rows.size() != 1 || rows[0] < 0) return;
  csel_number = rows[0];
  if (g_pfe_library_mode == 1) LoadCase(rows[0]);
  (void)event;
}

// Unlike a single click, this loads whatever the library mode is.
void D_POP5::OnListDClick(wxCommandEvent& event) {
  std::vector<int> rows = SelectedRows();
  if (rows.size() != 1 || rows[0] < 0) return;
  csel_number = rows[0];
  LoadCase(rows[0]);
  (void)event;
}

void YList::OnMouseWheel(wxMouseEvent& event) {
  if (event.Leaving()) {
    // `ReleaseMouse` may only be called by the window that holds the capture.
    if (HasCapture()) ReleaseMouse();
    event.Skip();
    return;
  }
  if (D_POP5* f = pfe_window_of(this)) f->OnListWheel(this, event);
  else event.Skip();
}

// Moves a single selection by one row per wheel event, however large the rotation. Events it does
// not use are skipped, so the list handles them itself.
void D_POP5::OnListWheel(YList* list, wxMouseEvent& event) {
  std::vector<int> rows = SelectedRows();
  if (list != m_list || rows.size() != 1 || g_restart != 0) {
    event.Skip();
    return;
  }
  const int row = rows[0], last = (int)list->GetCount() - 1;
  const bool down = event.GetWheelRotation() < 0;
  // With 5 rows `last` is 4, so turning down on row 4 or up on row 0 is left to normal scrolling.
  if ((down && row >= last) || (!down && row <= 0)) {
    event.Skip();
    return;
  }
  const int next = down ? row + 1 : row - 1;
  // In a list with multiple selection `SetSelection` adds a row, and two selected rows would stop
  // the next wheel step. It also sends no select event, which is why `csel_number` and the load
  // are handled here.
  list->Deselect(row);
  list->SetSelection(next);
  csel_number = next;
  set_first2(list, next);
  // The wheel's own Shift: keys typed here never reach the board's modifier
  // word, and that word keeps a Shift long released.
  if (event.ShiftDown() || g_pfe_library_mode == 1) LoadCase(next);
}

// Returns the first row whose fourth byte is '=', so "  7= x" matches and "  7: x" does not. A
// null list or no match gives -1.
int find_current_case_marker(wxListBox* list) {
  if (!list) return -1;
  for (unsigned i = 0; i < list->GetCount(); i++) {
    std::string s(list->GetString(i).utf8_str());
    if (s.size() > 3 && s[3] == '=') return (int)i;
  }
  return -1;
}

// Bound to the right button; a list outside an explorer window keeps its default handling.
void YList::lmouse_on_select(wxMouseEvent& event) {
  if (D_POP5* f = pfe_window_of(this)) f->OnListRightDown(this, event);
  else event.Skip();
}

void D_POP5::OnListRightDown(YList* list, wxMouseEvent& event) {
  const int p = g_pfe_pane_state[2] == 1 ? 1 : 0;
  std::vector<int> rows = SelectedRows();
  // The menu needs the active list, a selection and a pane that shows a file.
  if (g_pfe_kind == 1 || list != m_list || rows.empty() || g_pfe_pane_state[p] != 1) {
    event.Skip();
    return;
  }
  const int n = (int)rows.size(), first = rows[0], count = g_pfe_pane_case_count[p];
  if (n == 1) csel_number = first;
  std::puts("pop5.cpp lmouse_on_select scrol 6");
  // The menu opens only over a row; the list's own hit test knows its rows.
  std::puts("pop5.cpp lmouse_on_select scrol 7");
  // The test only asks whether the pointer is over some row. The menu still works on the selected
  // rows, not on the row under the pointer.
  const bool over_row = list->HitTest(event.GetPosition()) != wxNOT_FOUND;
  std::puts("pop5.cpp lmouse_on_select scrol 8");
  if (!over_row) {
    event.Skip();
    return;
  }
  std::printf("=======> pop5: 1114 %s \n", m_reselectPath);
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
  // The URL entries exist only when `full` is set, so an id has to be looked up before it is
  // disabled.
  auto off = [&menu](int id) {
    if (menu.FindItem(id)) menu.Enable(id, false);
  };
  if (full && !is_http_url(g_puzzle_url)) off(ID_PFE_GOTO_URL);
  // Pasting needs one row as its anchor and something to paste.
  if (n != 1 || g_pfe_paste_count == 0) {
    off(ID_PFE_PASTE_BEFORE);
    off(ID_PFE_PASTE_AFTER);
  }
  // The rows are sorted, so if the lowest is past the last case, all are. Pasting and "Save as New
  // Puzzle" can still apply to a single such row.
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
  // Copy, Cut and Delete take several rows; these entries work on one puzzle.
  if (n > 1) {
    for (int id : {ID_PFE_EDIT_INFO, ID_PFE_EDIT_URL, ID_PFE_SAVE_AFTER, ID_PFE_SAVE_BEFORE, ID_PFE_SAVE_NEW, ID_PFE_SAVE_TO})
      off(id);
  }
  // `PopupMenu` returns only after the menu closes, so a menu on the stack lives long enough.
  list->PopupMenu(&menu, event.GetPosition() + wxPoint(MENU_OFFSET, MENU_OFFSET));
  event.Skip();
}
