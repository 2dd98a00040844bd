// The solver window's side of the engine protocol: the notices the engine
// posts, the run state they show, and the idle handler's status line.

#include <cstdio>

#include "engine/engine.h"
#include "gui/bridge/bridge.h"
#include "gui/solver/solver_window_parts.h"

// The engine posts to this handler, which lives for the rest of the run; it
// hands the event on only while a window is open, so a notice that races with
// the window's closing never reaches a destroyed window.
class ShsProxy : public wxEvtHandler {
 public:
  void OnEvent(wxCommandEvent& event) {
    D_POP* w = g_shs_live_window;
    if (!w || !g_solver_open) return;
    if (event.GetEventType() == EVT_SHS_REFRESH) w->OnRefreshEvent(event);
    else if (event.GetEventType() == EVT_SHS_RUN_STATE) w->OnRunStateEvent(event);
    else w->OnLinkStatusEvent(event);
  }
};
static std::atomic<ShsProxy*> s_proxy{nullptr};

// The payload words of the notices: a refresh carries its update kind with
// the print bit beside it; a run state carries two flags.
enum : int {
  REFRESH_PRINT_BIT = 0x40000000,
  REFRESH_PRINT_SHIFT = 30,
  RUN_STATE_DONE = 0x1,
  RUN_STATE_APPLY = 0x2,
};
static_assert(REFRESH_PRINT_BIT == 1 << REFRESH_PRINT_SHIFT);

void make_proxy() {
  if (s_proxy.load()) return;
  ShsProxy* p = new ShsProxy;
  for (wxEventType t : {EVT_SHS_REFRESH, EVT_SHS_RUN_STATE, EVT_SHS_LINK_STATUS})
    p->Connect(t, wxCommandEventHandler(ShsProxy::OnEvent));
  s_proxy = p;
}

void post_shs_event(wxEvtHandler* target, int kind, int payload, const char* text) {
  wxEventType type;
  switch (kind) {
    case SHS_REFRESH: type = EVT_SHS_REFRESH; break;
    case SHS_RUN_STATE: type = EVT_SHS_RUN_STATE; break;
    case SHS_LINK_STATUS: type = EVT_SHS_LINK_STATUS; break;
    default: return;
  }
  if (!target) return;
  wxCommandEvent event(type, 0);
  event.SetInt(payload);
  event.SetString(wxString::FromUTF8(text ? text : ""));
  wxPostEvent(target, event);
}

// The engine thread holds the lock; the GUI thread may read the engine's
// state while the engine waits for it or under its own try-lock.
static bool engine_readable_here() { return !wxThread::IsMain() || engine_state_held_here(); }

static std::shared_ptr<const SolverSnapshot> fresh_snapshot() {
  auto s = std::make_shared<SolverSnapshot>();
  take_solver_snapshot(*s);
  publish_solver_snapshot(s);
  return s;
}

std::shared_ptr<const SolverSnapshot> solver_snapshot_now() {
  if (engine_readable_here()) return fresh_snapshot();
  {
    EngineTryLock lock;
    if (lock.owns()) return fresh_snapshot();
  }
  if (auto s = latest_solver_snapshot()) return s;
  static const auto none = std::make_shared<const SolverSnapshot>();
  return none;
}

int shs_notify(int kind, int value, int flag) {
  // What the notice is about, copied before the engine goes on: the window
  // may handle it much later.
  if ((kind == SHS_REFRESH || kind == SHS_RUN_STATE) && engine_readable_here()) fresh_snapshot();
  int payload;
  switch (kind) {
    case SHS_REFRESH: payload = value | (flag ? REFRESH_PRINT_BIT : 0); break;
    case SHS_RUN_STATE:
      payload = (value != 0 ? RUN_STATE_DONE : 0) | (flag != 0 ? RUN_STATE_APPLY : 0);
      break;
    case SHS_LINK_STATUS: payload = value; break;
    default: return 0;
  }
  post_shs_event(s_proxy.load(), kind, payload, "");
  return 0;
}

void D_POP::OnRefreshEvent(wxCommandEvent& event) {
  const int p = event.GetInt();
  UpdateDisplay(p & ~REFRESH_PRINT_BIT, (p >> REFRESH_PRINT_SHIFT) & 1);
  event.Skip();
}

void D_POP::OnRunStateEvent(wxCommandEvent& event) {
  const int p = event.GetInt();
  // The engine's end notice: a FIND saves no final step of its own, so the
  // list, the counters and the found count show the run's outcome here.
  if (p & RUN_STATE_DONE) UpdateDisplay(SHS_UPDATE_PATH_SHOWN, 0);
  SetSearchRunning(p & RUN_STATE_DONE, p & RUN_STATE_APPLY);
  event.Skip();
}

void D_POP::OnLinkStatusEvent(wxCommandEvent& event) {
  ShowLinkingStatus(event.GetInt());
  event.Skip();
}

void D_POP::SetSearchRunning(int done, int apply) {
  if (done) {
    // Only a running stopwatch adds: a stop press and the engine's end notice
    // count the interval once.
    if (!(g_shs_button_state & SHS_BUTTONS_IDLE)) {
      g_shs_search_ticks += (double)tick_elapsed_gui();
      g_shs_search_ms = ticks_to_ms(g_shs_search_ticks, g_ticks_per_ms);
    }
    // The step list came before this end notice: the time of the run that
    // just ended shows now.
    ShowSearchTime();
    if (!g_shs_auto_mode) g_show_first_path = 1;
    g_shs_button_state |= SHS_BUTTONS_IDLE;
    m_findButton->SetBackgroundColour(wxColour(200, 224, 204));
    set_label(m_findButton, "Find in grid");
    char text[64];
    if (m_snap->step_shown != 0) std::snprintf(text, sizeof text, "Solve from step %d", m_snap->step_shown);
    else std::snprintf(text, sizeof text, "Solve Puzzle ...");
    set_label(m_solveButton, text);
    m_solveButton->SetBackgroundColour(wxColour(204, 221, 238));
  } else {
    g_shs_button_state &= ~SHS_BUTTONS_IDLE;
    m_findButton->SetBackgroundColour(wxColour(238, 187, 187));
    set_label(m_findButton, "Stop ..");
    if (g_defs.shs_options & SHS_AUTO) {
      m_solveButton->SetBackgroundColour(wxColour(238, 187, 187));
      set_label(m_solveButton, "Stop ..");
    }
    g_shs_search_ticks = 0;
    tick_start_gui();
  }
  if (apply) {
    g_shs_button_state |= SHS_BUTTONS_APPLY;
    m_applyButton->Enable(true);
  } else {
    g_shs_button_state &= ~SHS_BUTTONS_APPLY;
    m_applyButton->Enable(false);
  }
  m_applyButton->Refresh();
}

void D_POP::UpdateSolveLabel(int step) {
  char text[64];
  if (m_snap->step_shown != 0) std::snprintf(text, sizeof text, "Solve From step %d", step + 1);
  else std::snprintf(text, sizeof text, "Solve Puzzle ...");
  set_label(m_solveButton, text);
}

void D_POP::ShowLinkingStatus(int step) {
  if (!g_solver_open) return;
  if (step == -1) {
    m_stepList->SetBackgroundColour(wxColour(244, 240, 236));
    m_linkingText->SetForegroundColour(wxColour(224, 224, 224));
    g_engine_busy = 0;
  } else {
    m_linkingText->SetLabel("Linking Step ...");
    g_engine_busy = 1;
    m_stepList->SetBackgroundColour(wxColour(216, 216, 216));
    m_linkingText->SetForegroundColour(wxColour(224, 0, 0));
  }
  m_stepList->Refresh();
  m_linkingText->Refresh();
}

void D_POP::OnIdle(wxIdleEvent& event) {
  if (m_concluded) {
    event.Skip();
    return;
  }
  if (!m_idleStarted) {
    m_statusSeen = g_finder_status_count.load();
    m_idleStarted = true;
  } else if (g_finder_status_count.load() != m_statusSeen) {
    char line[FINDER_STATUS_SIZE];
    m_statusSeen = finder_status_copy(line, sizeof line);
    m_statusBar->SetStatusText(wxString(line, wxConvLibc), 0);
  }
  // Only an ESC pressed in this window asks: the board's ESC is the engine's.
  if (g_escape_flags.fetch_and(~ESCAPE_SOLVER) & ESCAPE_SOLVER) {
    if (wxMessageBox("Do you want to close the Solver window?", "Confirm", wxYES_NO | wxICON_QUESTION, this) ==
        wxYES)
      Close(true);
  }
  event.Skip();
}

void D_POP::ShowBusy() {
  // The open window's bar shows it; a closed one shows nothing.
  D_POP* w = g_shs_live_window;
  if (w && w->m_statusBar) w->m_statusBar->SetStatusText("Engine busy", 0);
}
