// The solver window "Zuzorozi Zizor Uderez": mode and solver selectors,
// search limits, truth filters, Find/Apply/Solve, the step list with its
// score, step and path navigation, its menu bar and the three logic selector
// trees. One instance at a time, made by the main window's solver command.
#pragma once
#include <wx/treectrl.h>
#include <wx/wx.h>

#include <atomic>

#include "engine/core/types.h"
#include "gui/solver/solver_model.h"

extern const wxEventType EVT_SHS_REFRESH;
extern const wxEventType EVT_SHS_RUN_STATE;
extern const wxEventType EVT_SHS_LINK_STATUS;

enum : int {
  ID_SHS_PREV_PATH = 3335,
  ID_SHS_NEXT_PATH = 3336,
  ID_SHS_PREV_STEP = 3337,
  ID_SHS_NEXT_STEP = 3338,
  ID_SHS_STEP_LIST = 3339,
  ID_SHS_SOLVER_RADIO = 3333,
  ID_SHS_FIND_LAST_RESORT = 3342,
  ID_SHS_DONT_FIND = 3343,
  ID_SHS_PRINT = 3344,
  ID_SHS_SHOW_NOTATION = 4444,
  ID_SHS_SKIP_IDENTICAL = 4445,
  ID_SHS_FAVOR_MULTI = 4447,
  ID_SHS_PANE_MENU = 4449,
  ID_SHS_TREE_BUTTON = 4460,
  ID_SHS_COLLAPSE = 4465,
  ID_SHS_EXPAND = 4466,
  ID_SHS_PANE_BUTTON = 4467,
  ID_SHS_UNUSED_BUTTON = 4468,
  // Bound to the menu handler; no item carries them.
  ID_SHS_UNUSED_MENU_A = 3341,
  ID_SHS_UNUSED_MENU_B = 4448,
  ID_SHS_FAVOR_SMALLER = 4469,
  ID_SHS_OPTION_BOX = 12290,
  ID_SHS_SIZE_BOX = 12292,
  ID_SHS_AUTO_BOX = 12294,
  ID_SHS_SETTING_FIRST = 12289,
  ID_SHS_SETTING_LAST = 12801,
  ID_SHS_TREE = 11111,
  SHS_WIDTH_PANE = 740,
  SHS_WIDTH_NARROW = 505,
  SHS_MIN_HEIGHT = 850,
  SHS_MAX_HEIGHT = 1350,
};

// Bits of g_shs_button_state.
enum : int { SHS_BUTTONS_IDLE = 1, SHS_BUTTONS_APPLY = 2 };

// A logic selector tree: a view of its SelectorTree model.
class PTree : public wxTreeCtrl {
 public:
  PTree(wxWindow* parent, int which);
  static void SetupImageList();
  static void LoadIcons();
  void Fill(int count, bool withImages, int which);
  // Fills a tree that has not been filled yet (a hidden tree waits).
  void EnsureFilled();
  // Pushes the model's icons and states into the items.
  void SetItemStates();
  void ReadState(int which);
  static void CopySettings(int target, int source);
  void OnBeginDrag(wxTreeEvent& event);
  void OnEndDrag(wxTreeEvent& event);
  void OnItemRightClick(wxTreeEvent& event);
  void OnMotion(wxMouseEvent& event);
  int NodeOf(const wxTreeItemId& item) const;

  int m_which;
  bool m_filled = false;
  SelectorTree m_model;
  std::vector<wxTreeItemId> m_items;  // by model node

 private:
  DECLARE_EVENT_TABLE()
};

class STextCtrl : public wxTextCtrl {
 public:
  STextCtrl(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos, const wxSize& size,
            long style);
  void OnKillFocus(wxFocusEvent& event);

 private:
  DECLARE_EVENT_TABLE()
};

class LTextCtrl : public wxTextCtrl {
 public:
  LTextCtrl(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos, const wxSize& size,
            long style);
  void OnLeftUp(wxMouseEvent& event);
  void OnKeyDown(wxKeyEvent& event);
  void OnKillFocus(wxFocusEvent& event);

 private:
  DECLARE_EVENT_TABLE()
};

class D_POP;

class D_POPEvt : public wxEvtHandler {
 public:
  explicit D_POPEvt(D_POP* owner) : m_owner(owner) {}
  void OnLeftDown(wxMouseEvent& event);
  D_POP* m_owner;

 private:
  DECLARE_EVENT_TABLE()
};

class D_POP : public wxFrame {
 public:
  D_POP(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
        long style, const wxString& name);
  ~D_POP() override;
  virtual void Redraw();

  // Opening and closing, for the makers in solver_open.cpp.
  // A closed window is kept hidden when it can open again as a new one
  // would: Reopen gives its controls the state the construction gives them.
  bool CanReopen() const;
  void Reopen();
  // A window built ahead, kept as a closed one is.
  void PutAway();
  // The parts the opening left hidden, built once it has been painted.
  void BuildHiddenParts();
  void BuildHiddenPartsAfterPaint();
  // The hooks' entry points.
  void RefreshSettings() { WriteSettings(0); }
  void ApplyInterfaceLevel();
  // Engine protocol: the notices the proxy hands on, and what they show.
  void OnRefreshEvent(wxCommandEvent& event);
  void OnRunStateEvent(wxCommandEvent& event);
  void OnLinkStatusEvent(wxCommandEvent& event);
  void SetSearchRunning(int done, int apply);
  void ShowLinkingStatus(int step);
  void UpdateDisplay(int type, int print);
  // The list after "Apply Path" ran.
  void PathApplied(bool applied);
  // Status-bar notice of a refused engine call.
  void ShowBusy();
  // The step list's picks and keys, and the clicks its pushed handlers pass on.
  void SelectListLine(int pos);
  void OnKeyDown(wxKeyEvent& event);
  void OnLeftDown(wxMouseEvent& event);

  // The controls, for the trees' settings copy and for the tests and
  // benchmarks that read and drive them. A field is null until the manual
  // block is built.
  STextCtrl* Field(int fieldId) const;
  PTree* LogicTree(int n) const { return n >= 0 && n < 3 ? m_trees[n] : nullptr; }
  wxStaticBitmap* SmileFace(int n) const { return n >= 0 && n < SMILE_FACES ? m_smileBitmaps[n] : nullptr; }
  LTextCtrl* StepList() const { return m_stepList; }
  wxTextCtrl* ScoreField() const { return m_score; }
  wxStaticText* StepCount() const { return m_stepCount; }
  wxStaticText* PathCount() const { return m_pathCount; }
  wxStaticText* FoundLabel() const { return m_foundLabel; }
  wxStaticText* TimeLabel() const { return m_timeLabel; }
  wxButton* FindButton() const { return m_findButton; }
  wxCheckBox* AutoCheck() const { return m_autoCheck; }
  wxCheckBox* Rank0Check() const { return m_rank0Check; }
  wxCheckBox* OptionCheck(int n) const { return n >= 0 && n < 6 ? m_optionChecks[n] : nullptr; }
  // The step list last built.
  const StepDocument& Document() const { return m_doc; }

 private:
  enum : int { MANUAL_LABELS = 27 };

  void CreateControls();
  // Places the window at its saved position, with the pane's width.
  void PlaceWindow();
  void BeginOpening();
  void MarkOpen();
  void ShowStartState();
  // The closing work of the destructor, done once, when the window closes.
  void Conclude();
  // The live window's words no longer name this window.
  void LetGoOfLiveWords();
  // The manual block: built with the window when it shows, otherwise after
  // the first paint, or at once when a control is read or written first.
  void BuildManualBlock();
  void BuildDeferField();
  void BuildPathLimitField();
  void EnsureManualBlock();
  wxStaticText* ManualLabel(const char* text, int x, int y, int w, int h, int style1);
  void UpdateSolveLabel(int step);
  // Settings.
  void ReadSettings(int what);
  void WriteSettings(int what);
  void UpdateTruthControls(int unused);
  void SetAutoMode(int on);
  void EnableManualControls(int show);
  void ShowManualBlock(bool show);
  void WriteManualSettings(int what);
  // The "Use Truth Types" choice, from its radio button or, before the
  // manual block is built, from the setting it will show.
  bool TruthTypesChosen() const;
  void EnableLogicTrees(int enable);
  void LayoutStepList();
  void UpdateLabels(int repaint);
  // The "Time:" label from g_shs_search_ms, when it changed.
  void ShowSearchTime();
  void PrintSolution();
  void ToggleRightPane();
  void SelectLogicTree(int n);
  // Event handlers.
  virtual void OnSize(wxSizeEvent& event);
  void OnIdle(wxIdleEvent& event);
  void OnSettingControl(wxCommandEvent& event);
  void OnButton(wxCommandEvent& event);
  void OnMenu(wxCommandEvent& event);
  void OnCharHook(wxKeyEvent& event);
  void OnClose(wxCloseEvent& event);
  void OnWindowCreate(wxWindowCreateEvent& event) { event.Skip(); }
  void OnWindowDestroy(wxWindowDestroyEvent& event) { event.Skip(); }

  wxStatusBar* m_statusBar = nullptr;
  wxMenuBar* m_menuBar = nullptr;
  wxMenu* m_settingsMenu = nullptr;
  // The " Favor " menu, which only the full interface shows.
  wxMenu* m_favorMenu = nullptr;
  wxMenu* m_printMenu = nullptr;
  wxStaticText* m_autoLabel = nullptr;
  wxStaticText* m_modeLabel = nullptr;
  wxStaticText* m_foundLabel = nullptr;
  wxStaticText* m_timeLabel = nullptr;
  wxStaticBitmap* m_smileBitmaps[SMILE_FACES] = {};
  wxStaticText* m_stepCount = nullptr;
  wxStaticText* m_pathCount = nullptr;
  wxStaticText* m_stepLabel = nullptr;
  wxStaticText* m_pathLabel = nullptr;
  wxTextCtrl* m_score = nullptr;
  wxBitmapButton* m_collapseButton = nullptr;
  wxBitmapButton* m_expandButton = nullptr;
  LTextCtrl* m_stepList = nullptr;
  wxButton* m_exitButton = nullptr;
  wxButton* m_findButton = nullptr;
  wxButton* m_applyButton = nullptr;
  wxButton* m_solveButton = nullptr;
  wxButton* m_saveButton = nullptr;
  wxButton* m_restoreButton = nullptr;
  wxBitmapButton* m_prevStepButton = nullptr;
  wxBitmapButton* m_nextStepButton = nullptr;
  wxBitmapButton* m_prevPathButton = nullptr;
  wxBitmapButton* m_nextPathButton = nullptr;
  wxBitmapButton* m_paneButton = nullptr;
  wxCheckBox* m_truthChecks[13] = {};
  wxCheckBox* m_autoCheck = nullptr;
  wxCheckBox* m_rank0Check = nullptr;
  wxCheckBox* m_optionChecks[6] = {};
  wxStaticText* m_optionLabels[6] = {};
  wxStaticText* m_linkingText = nullptr;
  wxRadioButton* m_radios[8] = {};
  wxStaticText* m_solverLabels[4] = {};
  // The manual block's fields and labels; the permutation solver's labels
  // are [m_permLabelsFirst, m_permLabelsEnd) of m_manualLabels.
  STextCtrl* m_minTruthsField = nullptr;
  STextCtrl* m_maxTruthsField = nullptr;
  STextCtrl* m_permMinField = nullptr;
  STextCtrl* m_permMaxField = nullptr;
  STextCtrl* m_stepCandsField = nullptr;
  STextCtrl* m_linkCandsField = nullptr;
  STextCtrl* m_deferField = nullptr;
  STextCtrl* m_pathLimitField = nullptr;
  wxStaticText* m_manualLabels[MANUAL_LABELS] = {};
  int m_manualLabelCount = 0;
  int m_permLabelsFirst = 5;
  int m_permLabelsEnd = 10;
  wxStaticText* m_findNLabel = nullptr;
  // What the permutation controls last showed (-1: nothing yet).
  int m_manualState = -1;
  // The logic selector trees and the buttons that pick one.
  PTree* m_trees[3] = {};
  wxBitmapButton* m_treeButtons[3] = {};
  // The engine's state the window shows, and the last step list built of
  // it, for picks.
  std::shared_ptr<const SolverSnapshot> m_snap = std::make_shared<SolverSnapshot>();
  StepDocument m_doc;
  bool m_manualBuilt = false;
  bool m_constructing = false;
  // Kept hidden after a close; Conclude has run.
  bool m_concluded = false;
  // The interface level changed the controls after construction.
  bool m_adapted = false;
  // Built hidden before the first opening (build_solver_window_ahead): the
  // construction leaves the engine and the open state alone.
  bool m_ahead = false;
  // The idle handler's first run of an opening reads the status count;
  // later ones show the finder's line when the count moved on from it.
  bool m_idleStarted = false;
  int m_statusSeen = 0;
  // What the found and time labels and the faces show now (none: -1), so
  // that a display changes them only when their value changes; and where the
  // step list's caret was.
  int m_foundShown = -1;
  double m_timeShown = -1;
  int m_smileShown = 0;
  long m_listInsertionSaved = 0;
  // What the construction was made for.
  int m_builtLevel = 0;
  u32 m_builtColour = 0;
  D_POPEvt* m_pushed[7] = {};
  wxWindow* m_pushedOn[7] = {};

  DECLARE_EVENT_TABLE()
};

// The maker behind the main window's solver command: builds and shows it.
wxWindow* make_solver_window(wxWindow* parent);
// Destroys the window kept hidden after its close, so that the next opening
// builds a new one.
void discard_kept_solver_window();
// Builds the window hidden and keeps it for the first opening, which then
// costs what a later one does. Nothing shows; the settings, the engine and
// the solver state stay as they were. False when the engine was busy and
// nothing was built: a later call tries again.
bool build_solver_window_ahead(wxWindow* parent);
// Fills the frame's hooks that make the solver window.
void solver_install();
// Posts a notice of kind SHS_REFRESH, SHS_RUN_STATE or SHS_LINK_STATUS with
// payload to target; other kinds post nothing.
void post_shs_event(wxEvtHandler* target, int kind, int payload, const char* text);

// Window state the other modules and the tests read.
extern D_POP* g_shs_live_window;
extern int g_logic_tree_current;
extern int g_shs_pane_shown;
extern int g_shs_ready;
extern int g_shs_button_state;
extern int g_shs_search_started;
extern int g_shs_auto_mode;
extern int g_shs_favor_smaller;
extern int g_finder_mode_max;
extern double g_shs_search_ticks;
extern double g_shs_search_ms;
