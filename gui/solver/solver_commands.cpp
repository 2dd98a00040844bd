// The solver window's commands: its buttons, menu, keys and clicks, and the
// right pane's trees.

#include <algorithm>
#include <cstdio>

#include "engine/engine.h"
#include "gui/bridge/bridge.h"
#include "gui/solver/solver_window_parts.h"

void D_POP::OnButton(wxCommandEvent& event) {
  const int id = event.GetId();
  switch (id) {
    case ID_SHS_PREV_PATH:
    case ID_SHS_NEXT_PATH:
      if (g_solver_busy) {
        ShowBusy();
        break;
      }
      if (!with_engine([id] { id == ID_SHS_PREV_PATH ? prev_path(0) : next_path(0); })) ShowBusy();
      break;
    case ID_SHS_PREV_STEP:
    case ID_SHS_NEXT_STEP: {
      std::printf(" ==> D_POP::OnButton id=%d\n", id == ID_SHS_PREV_STEP ? 1 : 2);
      std::fflush(stdout);
      const int r = id == ID_SHS_PREV_STEP ? gui_step_back() : gui_step_forward();
      if (r == ENGINE_BUSY) {
        ShowBusy();
        break;
      }
      g_request_b = REQB_REEVALUATE;
      g_stop_request = 1;
      // The engine tells the window only of steps it saves: the counter, the
      // bold line and the Solve label follow the step the board shows now.
      UpdateDisplay(SHS_UPDATE_LAST_STEP, 0);
      break;
    }
    case ID_SHS_TREE_BUTTON:
    case ID_SHS_TREE_BUTTON + 1:
    case ID_SHS_TREE_BUTTON + 2:
      g_logic_tree_current = id - ID_SHS_TREE_BUTTON;
      SelectLogicTree(g_logic_tree_current);
      apply_logic_selector(g_logic_tree_current);
      break;
    case ID_SHS_COLLAPSE:
    case ID_SHS_EXPAND: {
      PTree* t = m_trees[g_logic_tree_current];
      if (t) t->EnsureFilled();
      if (!t || !t->GetRootItem().IsOk()) break;
      if (id == ID_SHS_COLLAPSE) {
        t->CollapseAll();
      } else {
        t->ExpandAll();
        t->Expand(t->GetRootItem());
      }
      break;
    }
    case ID_SHS_PANE_BUTTON:
      ToggleRightPane();
      break;
    default:
      break;
  }
  SetFocus();
}

void D_POP::OnMenu(wxCommandEvent& event) {
  const bool on = event.IsChecked();
  switch (event.GetId()) {
    case ID_SHS_FIND_LAST_RESORT:
      g_shs_skip_unchecked = 0;
      ReadSettings(1);
      break;
    case ID_SHS_DONT_FIND:
      g_shs_skip_unchecked = 1;
      ReadSettings(1);
      break;
    case ID_SHS_PRINT:
      PrintSolution();
      break;
    case ID_SHS_SHOW_NOTATION:
      ReadSettings(1);
      UpdateDisplay(SHS_UPDATE_NOTATION, 0);
      break;
    case ID_SHS_SKIP_IDENTICAL:
      if (on) g_logic_opts.fetch_or(LOGIC_FINDER_LOOPS);
      else g_logic_opts.fetch_and(~(u32)LOGIC_FINDER_LOOPS);
      break;
    case ID_SHS_FAVOR_MULTI:
      if (on) g_logic_opts.fetch_or(LOGIC_RATE_COUNTS);
      else g_logic_opts.fetch_and(~(u32)LOGIC_RATE_COUNTS);
      break;
    case ID_SHS_PANE_MENU:
      ToggleRightPane();
      ReadSettings(1);
      break;
    case ID_SHS_FAVOR_SMALLER:
      g_shs_favor_smaller = on ? 1 : 0;
      ReadSettings(1);
      break;
    default:
      break;
  }
  event.Skip();
}

void D_POP::OnCharHook(wxKeyEvent& event) {
  // ESC reaches the window whichever control has the focus.
  if (event.GetKeyCode() == WXK_ESCAPE) {
    g_escape_flags.fetch_or(ESCAPE_SOLVER);
    return;
  }
  event.Skip();
}

void D_POP::OnKeyDown(wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  if (key == WXK_ESCAPE) {
    g_escape_flags.fetch_or(ESCAPE_SOLVER);
    return;
  }
  if (g_solver_busy) return;
  if (key != WXK_UP && key != WXK_DOWN) return;
  if (g_list_pick_pending) {
    g_request_b = REQB_REEVALUATE;
    event.Skip();
    return;
  }
  const int n = m_stepList->GetNumberOfLines();
  if (n <= 2) return;
  long col = 0, line = 0;
  m_stepList->PositionToXY(m_stepList->GetInsertionPoint(), &col, &line);
  line += key == WXK_UP ? -1 : 1;
  if (line < 0 || line >= n - 2) return;
  long pos = m_stepList->XYToPosition(col, line);
  if (pos < 0) pos = m_stepList->XYToPosition(0, line);
  m_stepList->SetInsertionPoint(pos);
  SelectListLine((int)pos);
}

// Find, Solve and Apply act on a grid with live candidates that is not
// solved, as a copy made under the engine lock counts it: one made now, or
// the engine's latest while it is busy.
static bool grid_has_work() {
  const auto grid = solver_snapshot_now();
  return grid->bit_count != 0 && grid->placed_count != NCELLS;
}

// "Apply Path" under the engine lock: the shown path applied, the step it
// leads to made the shown one (its grid, no logic yet), and the window told
// once the lock is let go.
static void apply_shown_path() {
  bool applied = false;
  if (have_path_to_show()) {
    load_path_display(0);
    StepPanel& next = g_step_panels[std::clamp(g_step_total, 0, (int)UNDO_SLOTS - 1)];
    next = StepPanel{};
    next.step = (i16)g_step_total;
    for (int k = 0; k < NCANDS; k++) {
      if ((g_grid[k] & 3) == GRID_LIVE) next.live++;
      else if ((g_grid[k] & 3) == GRID_PLACED) next.placed++;
    }
    g_step_panel = next;
    g_logic_name[0] = 0;
    applied = true;
  }
  g_shs_list_mark = -1;
  g_request_b = REQB_REEVALUATE;
  g_redraw_request = 1;
  wxTheApp->CallAfter([applied] {
    if (D_POP* w = g_shs_live_window) w->PathApplied(applied);
  });
}

void D_POP::PathApplied(bool applied) {
  m_doc.path_line_count = 0;
  if (applied) UpdateDisplay(SHS_UPDATE_PATH_SHOWN, 0);
}

void D_POP::OnLeftDown(wxMouseEvent& event) {
  wxObject* o = event.GetEventObject();
  if (o == m_exitButton) {
    g_solver_open = 0;
    g_stop_request = 1;
    g_finder_mode = 0;
    ReadSettings(0);
    Close(true);
    return;
  }
  if (o == m_saveButton) {
    if (g_logic_tree_current <= 1) PTree::CopySettings(g_logic_tree_current != 1, g_logic_tree_current);
  } else if (o == m_restoreButton) {
    if (g_logic_tree_current <= 1) PTree::CopySettings(g_logic_tree_current, TREE_DEFAULT);
  } else if (grid_has_work()) {
    if (o == m_solveButton || o == m_findButton) {
      if (!m_solveButton->IsEnabled() && o == m_solveButton) {
        event.Skip();
        return;
      }
      // The press does what the button shows: the engine may be busy with
      // work of its own (a path evaluated anew) while the window is idle,
      // and a Find asked for then runs after it.
      if (g_shs_button_state & SHS_BUTTONS_IDLE) {
        SetSearchRunning(0, 0);
        g_request_a = o == m_solveButton ? REQA_SOLVE : REQA_FIND;
        g_shs_search_started = 1;
      } else {
        SetSearchRunning(1, 1);
        g_stop_request = 1;
      }
    } else if (o == m_applyButton && m_applyButton->IsEnabled()) {
      // The button goes grey at once, so that a second press waits for the
      // next path; a press while the engine ends a pass is done when it
      // lets go of the lock.
      SetSearchRunning(1, 0);
      engine_call_in_order(apply_shown_path);
    }
  }
  event.Skip();
}

void D_POP::ToggleRightPane() {
  g_shs_pane_shown = !g_shs_pane_shown;
  if (g_shs_pane_shown) {
    for (auto* b : m_treeButtons) b->Show();
    m_restoreButton->Show();
    m_saveButton->Show();
    m_paneButton->SetBitmapLabel(toolbar_bitmap(BMP_PANE_OPEN));
  } else {
    m_paneButton->SetBitmapLabel(toolbar_bitmap(BMP_PANE_CLOSED));
  }
  const int width = g_shs_pane_shown ? SHS_WIDTH_PANE : SHS_WIDTH_NARROW;
  SetSizeHints(width, SHS_MIN_HEIGHT, width, SHS_MAX_HEIGHT);
  SetSize(width, GetSize().GetHeight());
  SelectLogicTree(g_logic_tree_current);
  ReadSettings(1);
}

void D_POP::SelectLogicTree(int n) {
  m_restoreButton->Enable(n != TREE_DEFAULT);
  m_saveButton->Enable(n != TREE_DEFAULT);
  for (int i = 0; i < 3; i++) {
    if (!m_trees[i] || !m_treeButtons[i]) continue;
    if (g_shs_pane_shown) {
      m_treeButtons[i]->SetBitmapLabel(toolbar_bitmap(i == n ? BMP_TREE_BUTTON_SELECTED + i : BMP_TREE_BUTTON + i));
      if (i == n) m_trees[i]->EnsureFilled();
      m_trees[i]->Show(i == n);
      m_treeButtons[i]->Refresh();
    } else {
      m_trees[i]->Hide();
      m_treeButtons[i]->Hide();
    }
  }
  if (!g_shs_pane_shown) {
    m_restoreButton->Hide();
    m_saveButton->Hide();
  }
}
