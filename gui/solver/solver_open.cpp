// Opening the solver window, new or kept from its last close, and closing it.
#include <gtk/gtk.h>

#include <cstring>

#include "engine/engine.h"
#include "gui/bridge/bridge.h"
#include "gui/frame/frame.h"
#include "gui/frame/tool_placement.h"
#include "gui/frame/control_state.h"
#include "gui/commands/dispatcher.h"
#include "gui/solver/solver_window_parts.h"

// The window kept hidden after its close, for the next opening.
static D_POP* s_kept = nullptr;

// The state an opening starts from, new window or kept: the undo point and
// the finder mode of the settings.
void D_POP::BeginOpening() {
  g_shs_favor_smaller = 0;
  g_shs_search_started = 0;
  g_list_pick_pending = 0;
  g_shs_ready = 0;
  g_shs_list_mark = -1;
  m_manualState = -1;
  m_idleStarted = false;
  // An ESC of an earlier window has no question left to ask.
  g_escape_flags.fetch_and(~ESCAPE_SOLVER);
  m_constructing = true;
  if (!m_ahead) with_engine([] { undo_push(1, 1); });
  m_snap = solver_snapshot_now();
  g_finder_mode_max = 3;
  int mode = (g_defs.shs_truth_select >> 4) & 0xF;
  if (g_interface_level == 0) mode = 0;
  if (mode > g_finder_mode_max) mode = g_finder_mode_max;
  g_finder_mode = mode;
  g_defs.shs_options &= (u16)~SHS_DUMP_SINGLES;
  g_shs_active_options = g_defs.shs_mode_options[mode];
}

// Open from here on: the step history's start and the settings shown.
void D_POP::MarkOpen() {
  if (!m_ahead) {
    g_solver_open = 1;
    with_engine([] {
      step_set_top(0);
      step_save_if_enabled(0);
    });
  }
  WriteSettings(0);
  if (g_interface_level == 0) g_shs_pane_shown = 0;
  PTree::SetupImageList();
}

// The mode's controls, labels and menu tick as an opening shows them, and
// the window ready and idle.
void D_POP::ShowStartState() {
  if (!m_ahead) update_apply_button();
  SetAutoMode((g_defs.shs_options & SHS_AUTO) || g_interface_level == 0);
  UpdateLabels(0);
  // The simple interface has no " Favor " menu.
  if (GetMenuBar()->FindItem(ID_SHS_FAVOR_SMALLER))
    GetMenuBar()->Check(ID_SHS_FAVOR_SMALLER, g_shs_favor_smaller != 0);
  g_shs_ready = 1;
  g_shs_button_state = SHS_BUTTONS_IDLE;
  SetSearchRunning(1, m_snap->path_count != 0);
}

void D_POP::PlaceWindow() {
  const int W = wxSystemSettings::GetMetric(wxSYS_SCREEN_X), H = wxSystemSettings::GetMetric(wxSYS_SCREEN_Y);
  int x = g_defs.shs_frame_x, y = g_defs.shs_frame_y;
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  if (x > W - 40) x = W - 40;
  if (y > H - 40) y = H - 40;
  const int width = g_shs_pane_shown ? SHS_WIDTH_PANE : SHS_WIDTH_NARROW;
  SetSizeHints(width, SHS_MIN_HEIGHT, width, SHS_MAX_HEIGHT);
  SetSize(x, y, width, SHS_MIN_HEIGHT);
}

bool D_POP::CanReopen() const {
  return m_concluded && !m_adapted && !IsBeingDeleted() && m_builtLevel == g_interface_level &&
         m_builtColour == g_frame_colour;
}

// The construction's steps on the controls that are there: every value,
// label, colour, place and shown state a new window starts with. The manual
// block and the trees stay as built; the trees fill again from their arrays.
void D_POP::Reopen() {
  m_concluded = false;
  m_ahead = false;
  g_shs_live_window = this;
  m_statusBar->SetStatusText("", 0);
  m_doc = StepDocument();
  BeginOpening();
  const bool simple = g_interface_level == 0;

  for (int i = 0; i < 6; i++) {
    set_label(m_optionLabels[i], "---");
    tip(m_optionChecks[i], option_tips[i][0], option_tips[i][1]);
  }
  m_score->ChangeValue("SCORE :");
  for (STextCtrl* f : {m_minTruthsField, m_maxTruthsField, m_permMinField, m_permMaxField, m_stepCandsField,
                       m_linkCandsField, m_deferField, m_pathLimitField})
    if (f) f->SetInsertionPoint(0);
  set_label(m_foundLabel, "Found:");
  set_label(m_timeLabel, "Time:");
  m_foundShown = -1;
  m_timeShown = -1;
  set_label(m_linkingText, "Linking Step --");
  m_linkingText->SetForegroundColour(wxColour(224, 224, 224));
  for (int i = 0; i < SMILE_FACES; i++) m_smileBitmaps[i]->Show(i == 0);
  m_smileShown = 0;

  m_applyButton->Disable();
  m_stepList->SetBackgroundColour(wxColour(236, 240, 244));
  m_stepList->Clear();
  m_stepList->AppendText(first_list_line(*m_snap));
  set_label(m_stepCount, step_count_text());
  set_label(m_pathCount, path_count_text(*m_snap));
  m_menuBar->Check(ID_SHS_PRINT, false);
  if (m_menuBar->GetMenuCount() == 3) m_menuBar->EnableTop(1, g_finder_mode == FINDER_NATIVE);

  MarkOpen();
  const wxColour frame = rgb_of((int)m_builtColour);
  for (int i = 0; i < 3; i++) {
    PTree* t = m_trees[i];
    t->DeleteAllItems();
    t->m_filled = false;
    t->SetBackgroundColour(frame);
    t->Hide();
  }
  PlaceWindow();
  EnableLogicTrees(g_finder_mode == FINDER_NATIVE);
  for (wxWindow* w : {(wxWindow*)m_treeButtons[0], (wxWindow*)m_treeButtons[1], (wxWindow*)m_treeButtons[2],
                      (wxWindow*)m_saveButton, (wxWindow*)m_restoreButton})
    w->Show();
  g_logic_tree_current = simple ? TREE_DEFAULT : TREE_USER1;
  SelectLogicTree(g_logic_tree_current);
  apply_logic_selector(g_logic_tree_current);
  m_paneButton->SetBitmapLabel(toolbar_bitmap(g_shs_pane_shown ? BMP_PANE_OPEN : BMP_PANE_CLOSED));

  ShowStartState();
  m_constructing = false;
  SetClientSize(SHS_WIDTH_PANE, 810);
  g_solver_open = 1;
  Refresh(true);
  // As in a new window, the first focus comes from the places of the
  // controls; the TAB chain follows after the show.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_container_unset_focus_chain(GTK_CONTAINER(m_wxwindow));
  G_GNUC_END_IGNORE_DEPRECATIONS
  m_dirtyTabOrder = true;
}

void D_POP::OnClose(wxCloseEvent& event) {
  // No notice may reach the window once closing has begun.
  g_solver_open = 0;
  if (!g_shs_search_started && gui_undo_restore(1, 1) == ENGINE_BUSY) ShowBusy();
  wxWindow* parent = GetParent();
  if (m_adapted || IsIconized() || !parent || parent->IsBeingDeleted()) {
    Destroy();
  } else {
    // Kept for the next opening, which then costs no construction.
    Conclude();
    Hide();
    // A new window has no focus widget until it shows.
    gtk_window_set_focus(GTK_WINDOW(GetHandle()), nullptr);
    if (s_kept && s_kept != this) s_kept->Destroy();
    s_kept = this;
  }
  (void)event;
}

void D_POP::Conclude() {
  if (m_concluded) return;
  m_concluded = true;
  g_solver_open = 0;
  g_engine_busy = 0;
  g_stop_request = 1;
  g_finder_mode = 0;
  if (!IsIconized()) {
    wxPoint p = GetPosition();
    g_defs.shs_frame_x = (i16)p.x;
    g_defs.shs_frame_y = (i16)p.y;
  }
  save_defs();
  if (!(g_shs_button_state & SHS_BUTTONS_IDLE)) g_stop_request = 1;
  LetGoOfLiveWords();
  if (g_solver_window == this) g_solver_window = nullptr;
  update_apply_button();
}

void D_POP::LetGoOfLiveWords() {
  if (g_shs_live_window != this) return;
  g_shs_live_window = nullptr;
  g_shs_ready = 0;
}

void D_POP::PutAway() {
  m_concluded = true;
  LetGoOfLiveWords();
}

D_POP::~D_POP() {
  Conclude();
  // Each pushed handler comes off the control it was pushed on.
  for (int i = 0; i < 7; i++) {
    if (m_pushedOn[i] && m_pushed[i]) {
      m_pushedOn[i]->PopEventHandler();
      delete m_pushed[i];
    }
    m_pushed[i] = nullptr;
  }
  if (s_kept == this) s_kept = nullptr;
}

static void refresh_settings_hook() {
  if (g_shs_live_window) g_shs_live_window->RefreshSettings();
}
static void interface_level_hook() {
  if (g_shs_live_window) g_shs_live_window->ApplyInterfaceLevel();
}

void discard_kept_solver_window() {
  D_POP* w = s_kept;
  s_kept = nullptr;
  if (w) w->Destroy();
}

static void set_hooks() {
  make_proxy();
  g_solver_refresh_settings = refresh_settings_hook;
  g_solver_apply_interface_level = interface_level_hook;
  g_solver_discard_kept = discard_kept_solver_window;
}

// What the construction sets besides its controls; an opening sets it anew.
// Made and restored under the engine lock: the engine reads and writes the
// settings record and the words among these.
struct SolverState {
  DefsRecord defs = g_defs;
  i32 finder_mode = g_finder_mode, skip_unchecked = g_shs_skip_unchecked, defer = g_shs_defer_limit,
      path_limit = g_shs_path_limit_run, escape = g_escape_flags, first_path = g_show_first_path,
      pick = g_list_pick_pending, mark = g_shs_list_mark;
  u32 options = g_shs_active_options, sizes = g_truth_sizes;
  int mode_max = g_finder_mode_max, pane = g_shs_pane_shown, favor = g_shs_favor_smaller, automode = g_shs_auto_mode,
      started = g_shs_search_started, ready = g_shs_ready, buttons = g_shs_button_state, tree = g_logic_tree_current;
  void Restore() const {
    g_defs = defs;
    g_finder_mode = finder_mode;
    g_shs_skip_unchecked = skip_unchecked;
    g_shs_defer_limit = defer;
    g_shs_path_limit_run = path_limit;
    g_escape_flags = escape;
    g_show_first_path = first_path;
    g_list_pick_pending = pick;
    g_shs_list_mark = mark;
    g_shs_active_options = options;
    g_truth_sizes = sizes;
    g_finder_mode_max = mode_max;
    g_shs_pane_shown = pane;
    g_shs_favor_smaller = favor;
    g_shs_auto_mode = automode;
    g_shs_search_started = started;
    g_shs_ready = ready;
    g_shs_button_state = buttons;
    g_logic_tree_current = tree;
  }
};

bool build_solver_window_ahead(wxWindow* parent) {
  if (s_kept || g_shs_live_window || g_solver_open || !parent || parent->IsBeingDeleted()) return true;
  D_POP* w = nullptr;
  {
    // The construction writes the settings and the solver's words, and the
    // state is put back after it: the engine must not run in between, or
    // its own writes there would be undone. A busy engine: a later idle.
    EngineTryLock lock;
    if (!lock.owns()) return false;
    set_hooks();
    const SolverState before;
    g_shs_building_ahead = true;
    w = new D_POP(parent, wxID_ANY, "", wxDefaultPosition, wxDefaultSize,
                  wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU | 0x20, "");
    g_shs_building_ahead = false;
    close_on_outside_destroy(w);
    w->BuildHiddenParts();
    w->PutAway();
    before.Restore();
  }
  // The toolkit's work of a first show that needs no mapping: the windows
  // of the controls made on the server, their styles and sizes.
  for (wxWindow* c : w->GetChildren())
    if (c->IsShown() && c->GetHandle()) gtk_widget_realize(c->GetHandle());
  GtkRequisition size;
  gtk_widget_get_preferred_size(w->GetHandle(), &size, nullptr);
  // A drawing of the window into a server picture no one sees loads the
  // fonts, glyphs and theme images of its first paint.
  GtkWidget* top = w->GetHandle();
  if (GdkWindow* gw = gtk_widget_get_window(top)) {
    GtkAllocation all = {0, 0, size.width, size.height};
    gtk_widget_size_allocate(top, &all);
    cairo_surface_t* picture = gdk_window_create_similar_surface(gw, CAIRO_CONTENT_COLOR, size.width, size.height);
    cairo_t* cr = cairo_create(picture);
    gtk_widget_draw(top, cr);
    cairo_destroy(cr);
    cairo_surface_destroy(picture);
  }
  s_kept = w;
  return true;
}

void solver_install() {
  g_make_solver_window = make_solver_window;
  g_build_solver_ahead = build_solver_window_ahead;
  g_solver_notify = shs_notify;
}

wxWindow* make_solver_window(wxWindow* parent) {
  set_hooks();
  D_POP* w = s_kept;
  s_kept = nullptr;
  if (w && (w->GetParent() != parent || !w->CanReopen())) {
    w->Destroy();
    w = nullptr;
  }
  if (w) {
    w->Reopen();
  } else {
    w = new D_POP(parent, wxID_ANY, "", wxDefaultPosition, wxDefaultSize,
                  wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU | 0x20, "");
    close_on_outside_destroy(w);
  }
  // The engine tells the run's first window of the board's path after its
  // next paint of the board, a poll or more after this: the window shows
  // what that notice shows from its first paint.
  static bool told = false;
  if (!told) w->UpdateDisplay(SHS_UPDATE_PATH_SHOWN, 0);
  told = true;
  w->Show();
  w->BuildHiddenPartsAfterPaint();
  g_solver_raised = 1;
  return w;
}
