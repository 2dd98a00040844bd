// The solver window's step list, counters, labels and score, and the picks of
// its lines.
#include <wx/wx.h>

#include "engine/engine.h"
#include "gui/bridge/bridge.h"
#include "gui/solver/solver_window_parts.h"


static wxColour colour_of(ListColour c) {
  switch (c) {
    case LIST_RED: return wxColour(221, 0, 0);
    case LIST_GREEN: return wxColour(0, 102, 0);
    case LIST_BLUE: return wxColour(0, 0, 204);
    case LIST_GREY: return wxColour(80, 80, 80);
    default: return wxColour(0, 0, 0);
  }
}

static wxString list_text(const std::string& s) { return wxString(s.c_str(), wxConvISO8859_1, s.size()); }

void D_POP::UpdateDisplay(int type, int print) {
  if (!g_solver_open) return;
  m_snap = solver_snapshot_now();
  const SolverSnapshot& s = *m_snap;
  build_step_document(s, type, print, (g_defs.shs_options & SHS_DUMP_SINGLES) != 0, m_doc);
  m_stepCount->SetLabel(m_doc.step_counter);
  m_pathCount->SetLabel(m_doc.path_counter);
  if (type == SHS_UPDATE_STEP_SAVED) {
    m_listInsertionSaved = 0;
    UpdateSolveLabel(0);
  } else if (type != SHS_UPDATE_STEP_SHOWN) {
    m_listInsertionSaved = m_stepList->GetInsertionPoint();
    UpdateSolveLabel(s.step_shown);
  }
  m_stepList->Freeze();
  ShowSearchTime();
  if (s.found_count != m_foundShown) {
    m_foundLabel->SetLabel(found_label(s.found_count));
    m_foundShown = s.found_count;
  }
  // The whole text at once, then the styles over their ranges. The list is
  // emptied first: GTK keeps an equal text and its styles (the bold line of
  // the step shown before).
  m_stepList->ChangeValue(wxString());
  m_stepList->ChangeValue(list_text(m_doc.text));
  static wxFont list_font(9, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
  static wxFont bold_font(9, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, true);
  long at = 0;
  for (const ListPiece& p : m_doc.pieces) {
    const long end = at + (long)p.text.size();
    if (p.colour != LIST_BLACK || p.bold) {
      wxTextAttr a(colour_of(p.colour));
      if (p.bold) a.SetFont(bold_font);
      else if (p.font) a.SetFont(list_font);
      m_stepList->SetStyle(at, end, a);
    }
    at = end;
  }
  if (m_doc.apply < 0) {
    m_applyButton->Enable(false);
    m_applyButton->Refresh();
  } else if (m_doc.apply > 0) {
    m_applyButton->Enable(true);
  }
  if (m_doc.face >= 0 && m_doc.face != m_smileShown) {
    for (int i = 0; i < SMILE_FACES; i++) m_smileBitmaps[i]->Show(i == m_doc.face);
    m_smileShown = m_doc.face;
  }
  if (type != SHS_UPDATE_STEP_SHOWN && s.step_shown <= s.step_total) {
    const long pos = std::min(m_listInsertionSaved, m_stepList->GetLastPosition());
    m_stepList->SetInsertionPoint(pos);
    m_stepList->ShowPosition(pos);
  }
  m_stepList->Thaw();
  m_score->SetValue(m_doc.score_box);
  for (const DumpLine& d : m_doc.dump) dump_text(d.text.c_str(), d.newline);
}

void D_POP::ShowSearchTime() {
  if (g_shs_search_ms == m_timeShown) return;
  m_timeLabel->SetLabel(time_label(g_shs_search_ms));
  m_timeShown = g_shs_search_ms;
}

void D_POP::PrintSolution() {
  dump_text("\nSHS solver solution:\n", 1);
  UpdateDisplay(SHS_UPDATE_STEP_SHOWN, 1);
}

void D_POP::SelectListLine(int pos) {
  // The picks map the list last shown: the lines of its snapshot. The pick
  // and its pending word are set together under the lock, so the engine
  // sees both or neither, and the copy shown next is made there too.
  const ListPick pick = pick_for_position(m_doc, pos, m_snap->path_count);
  if (pick.kind == 1) {
    const int j = pick.index;
    if (g_solver_busy || !with_engine([j] {
          g_cur_path = j;
          g_list_pick_pending = 1;
          solver_snapshot_now();
        })) {
      ShowBusy();
      return;
    }
    g_redraw_request = 1;
    UpdateDisplay(SHS_UPDATE_LAST_STEP, 0);
    return;
  }
  if (!plan_step_goto(pick.index, g_shs_list_mark, m_snap->step_total).act) return;
  StepGoto go{};
  const bool ok = with_engine([&go, &pick] {
    go = plan_step_goto(pick.index, g_shs_list_mark, g_step_total);
    if (!go.act) return;
    step_goto(go.load);
    if (go.bump) g_step_shown += 1;
    step_copy_setbits();
    g_shs_list_mark = go.target;
    g_list_pick_pending = 1;
    solver_snapshot_now();
  });
  if (!ok) {
    ShowBusy();
    return;
  }
  if (!go.act) return;
  g_stop_request = 1;
  g_request_b = REQB_REEVALUATE;
  UpdateDisplay(SHS_UPDATE_LAST_STEP, 0);
}

void LTextCtrl::OnLeftUp(wxMouseEvent& event) {
  if (!g_solver_busy && GetId() == ID_SHS_STEP_LIST && !event.ControlDown() && !event.ShiftDown() &&
      !event.AltDown() && g_shs_live_window)
    g_shs_live_window->SelectListLine((int)GetInsertionPoint());
  event.Skip();
}
