// The solver window's construction and layout: the event tables, the controls
// and the parts built after the first paint, sizing and the interface level.
#include "gui/frame/resources.h"
#include "gui/solver/solver_window.h"

#include <gtk/gtk.h>
#include <wx/cshelp.h>
#include <wx/image.h>

#include <cstdio>
#include <cstring>

#include "engine/engine.h"
#include "gui/frame/frame.h"
#include "gui/solver/solver_window_parts.h"

// wxNewEventType hands out the next free number while the program starts, so these values can
// differ from build to build. Compare against the names, never store the numbers, and don't use
// them as case labels, since they aren't compile-time constants.
const wxEventType EVT_SHS_REFRESH = wxNewEventType();
const wxEventType EVT_SHS_RUN_STATE = wxNewEventType();
const wxEventType EVT_SHS_LINK_STATUS = wxNewEventType();

// The constructor sets this before it makes any control. Code that holds no window pointer of its
// own, such as LTextCtrl::OnKeyDown and the frame clock callback, finds the window through it and
// tests it for null first.
D_POP* g_shs_live_window = nullptr;
static wxBitmap g_shs_bitmaps[SMILE_FACES];
static const char* const g_smile_icon_names[SMILE_FACES] = {
    "bitmaps/smile1.ico", "bitmaps/smile2.ico", "bitmaps/smile3.ico",
    "bitmaps/smile4.ico", "bitmaps/smile5.ico", "bitmaps/smile6.ico"};
int g_logic_tree_current = 0;
int g_shs_pane_shown = 1;
// While this is zero, OnSize returns at once, because size events can arrive before the controls
// it moves exist.
int g_shs_ready = 0;
int g_finder_mode_max = 3;
int g_shs_button_state = 0;
int g_shs_search_started = 0;
int g_shs_auto_mode = 0;
int g_shs_favor_smaller = 0;
double g_shs_search_ticks = 0;
double g_shs_search_ms = 0;
// Copied into m_ahead at the start of the constructor. A window built ahead makes the same
// controls, but leaves g_solver_open alone and doesn't apply the logic selector.
bool g_shs_building_ahead = false;

// Mouse events don't travel from a child window to its parent, so a click on a button or on the
// step list wouldn't reach the frame's own EVT_LEFT_DOWN entry. CreateControls pushes one of these
// handlers onto each such child, and it passes the click to the owner with the event object
// unchanged, so the owner's handler decides whether to Skip it.
BEGIN_EVENT_TABLE(D_POPEvt, wxEvtHandler)
  EVT_LEFT_DOWN(D_POPEvt::OnLeftDown)
END_EVENT_TABLE()

void D_POPEvt::OnLeftDown(wxMouseEvent& event) { m_owner->OnLeftDown(event); }

BEGIN_EVENT_TABLE(STextCtrl, wxTextCtrl)
  EVT_KILL_FOCUS(STextCtrl::OnKillFocus)
END_EVENT_TABLE()

STextCtrl::STextCtrl(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                     const wxSize& size, long style)
    : wxTextCtrl(parent, id, value, pos, size, style, wxDefaultValidator, "text") {}

BEGIN_EVENT_TABLE(LTextCtrl, wxTextCtrl)
  EVT_LEFT_UP(LTextCtrl::OnLeftUp)
  EVT_KEY_DOWN(LTextCtrl::OnKeyDown)
  EVT_KILL_FOCUS(LTextCtrl::OnKillFocus)
END_EVENT_TABLE()

LTextCtrl::LTextCtrl(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                     const wxSize& size, long style)
    : wxTextCtrl(parent, id, value, pos, size, style, wxDefaultValidator, "text") {}

// Key events stay with the focused control, so the list hands its keys to the window itself. There
// is no Skip here: the text control does its own key handling, such as scrolling, only if
// D_POP::OnKeyDown skips the event.
void LTextCtrl::OnKeyDown(wxKeyEvent& event) {
  if (g_shs_live_window) g_shs_live_window->OnKeyDown(event);
}
// The Skip is needed: the native text control has focus work of its own to do, and swallowing a
// kill-focus event can leave it in a wrong state.
void LTextCtrl::OnKillFocus(wxFocusEvent& event) { event.Skip(); }

// The three tree buttons use ID_SHS_TREE_BUTTON and the two IDs after it, so those must stay free
// for them. The two range entries at the end catch check boxes and text controls by ID: one whose
// ID lies within the range, ends included, reaches OnSettingControl with no entry of its own.
// EVT_CHAR_HOOK sees a key before the focused child does, unlike EVT_KEY_DOWN.
BEGIN_EVENT_TABLE(D_POP, wxFrame)
  EVT_BUTTON(ID_SHS_PREV_PATH, D_POP::OnButton)
  EVT_BUTTON(ID_SHS_NEXT_PATH, D_POP::OnButton)
  EVT_BUTTON(ID_SHS_PREV_STEP, D_POP::OnButton)
  EVT_BUTTON(ID_SHS_NEXT_STEP, D_POP::OnButton)
  EVT_BUTTON(ID_SHS_COLLAPSE, D_POP::OnButton)
  EVT_BUTTON(ID_SHS_EXPAND, D_POP::OnButton)
  EVT_BUTTON(ID_SHS_TREE_BUTTON, D_POP::OnButton)
  EVT_BUTTON(ID_SHS_TREE_BUTTON + 1, D_POP::OnButton)
  EVT_BUTTON(ID_SHS_TREE_BUTTON + 2, D_POP::OnButton)
  EVT_BUTTON(ID_SHS_UNUSED_BUTTON, D_POP::OnButton)
  EVT_BUTTON(ID_SHS_PANE_BUTTON, D_POP::OnButton)
  EVT_RADIOBUTTON(ID_SHS_SOLVER_RADIO, D_POP::OnSettingControl)
  EVT_KEY_DOWN(D_POP::OnKeyDown)
  EVT_CHAR_HOOK(D_POP::OnCharHook)
  EVT_CLOSE(D_POP::OnClose)
  EVT_LEFT_DOWN(D_POP::OnLeftDown)
  EVT_WINDOW_CREATE(D_POP::OnWindowCreate)
  EVT_WINDOW_DESTROY(D_POP::OnWindowDestroy)
  EVT_SIZE(D_POP::OnSize)
  EVT_MENU(ID_SHS_SHOW_NOTATION, D_POP::OnMenu)
  EVT_MENU(ID_SHS_SKIP_IDENTICAL, D_POP::OnMenu)
  EVT_MENU(ID_SHS_UNUSED_MENU_A, D_POP::OnMenu)
  EVT_MENU(ID_SHS_FAVOR_MULTI, D_POP::OnMenu)
  EVT_MENU(ID_SHS_PRINT, D_POP::OnMenu)
  EVT_MENU(ID_SHS_UNUSED_MENU_B, D_POP::OnMenu)
  EVT_MENU(ID_SHS_FIND_LAST_RESORT, D_POP::OnMenu)
  EVT_MENU(ID_SHS_DONT_FIND, D_POP::OnMenu)
  EVT_MENU(ID_SHS_FAVOR_SMALLER, D_POP::OnMenu)
  EVT_IDLE(D_POP::OnIdle)
  EVT_MENU(ID_SHS_PANE_MENU, D_POP::OnMenu)
  EVT_COMMAND_RANGE(ID_SHS_SETTING_FIRST, ID_SHS_SETTING_LAST, wxEVT_CHECKBOX, D_POP::OnSettingControl)
  EVT_COMMAND_RANGE(ID_SHS_SETTING_FIRST, ID_SHS_SETTING_LAST, wxEVT_TEXT, D_POP::OnSettingControl)
END_EVENT_TABLE()

void set_label(wxWindow* w, const wxString& text) {
  // Setting a label costs a new layout and repaint even when the text is the same, so an unchanged
  // text is left alone. This makes the function cheap to call on every refresh.
  if (w->GetLabel() != text) w->SetLabel(text);
}

// Red sits in the lowest byte, then green, then blue, which is the reverse of the usual web
// notation. For example 0xC0A080 gives red 128, green 160, blue 192. Bits above the 24th are
// ignored and the colour is fully opaque.
wxColour rgb_of(int c) { return wxColour(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF, 255); }

// An index out of range, an empty slot or a bitmap that failed to load gives wxNullBitmap, so
// callers can pass the result on without a test. The result is a reference to a shared bitmap, not
// a copy.
const wxBitmap& toolbar_bitmap(int n) {
  if (n >= 0 && n < BITMAP_COUNT && g_toolbar_bitmaps[n] && g_toolbar_bitmaps[n]->IsOk())
    return *g_toolbar_bitmaps[n];
  return wxNullBitmap;
}

// wxImage can decode an ICO file only once a handler for it is registered. The lookup keeps a
// second window from registering another one. wxImage owns the handler from then on, so nothing
// here deletes it.
void ensure_ico_handler() {
  if (!wxImage::FindHandler(wxBITMAP_TYPE_ICO)) wxImage::AddHandler(new wxICOHandler);
}

// The window's static texts. Each one inherits the window's font, and
// wxStaticText reads its default look for that, which styles a label from
// scratch: the look is read once a window (labels differ only in text).
static wxVisualAttributes s_label_look;
// CreateControls clears this before it makes the first label, so each new window reads the look
// afresh.
static bool s_label_look_read = false;

class ShsLabel : public wxStaticText {
 public:
  // The control is made by Create in the body, not by the base class constructor. While a base
  // constructor runs, virtual calls still go to the base version, so the cached
  // GetDefaultAttributes below would be passed over at the very moment it's meant to help.
  ShsLabel(wxWindow* p, const char* text, const wxPoint& pos, const wxSize& size, long style) {
    Create(p, wxID_ANY, text, pos, size, style);
  }
  // The first label to ask pays for the real lookup and later ones get the stored copy. The cache
  // is shared by every ShsLabel, so it holds only as long as these labels have the same font and
  // style.
  wxVisualAttributes GetDefaultAttributes() const override {
    if (!s_label_look_read) {
      s_label_look = wxStaticText::GetDefaultAttributes();
      s_label_look_read = true;
    }
    return s_label_look;
  }
};

// A non-zero style1 keeps the given size when the text changes later. With zero the label resizes
// to fit its text, which suits the callers that pass -1 as the height.
static wxStaticText* label(wxWindow* p, const char* text, int x, int y, int w, int h, int style1) {
  return new ShsLabel(p, text, wxPoint(x, y), wxSize(w, h), style1 ? wxST_NO_AUTORESIZE : 0);
}

// The radio buttons have no text of their own and so one size, which the
// first of a window measures: measuring styles a radio button from scratch.
static wxSize s_radio_size;

// These buttons share one ID, so a handler can't tell them apart by ID and needs the event's
// object or the buttons' states. A style of wxRB_GROUP starts a new group, and the buttons made
// after it with style 0 join that group.
static wxRadioButton* radio(wxWindow* p, const wxPoint& pos, long style) {
  wxRadioButton* r = new wxRadioButton(p, ID_SHS_SOLVER_RADIO, "", pos,
                                       s_radio_size.IsFullySpecified() ? s_radio_size : wxDefaultSize, style);
  if (!s_radio_size.IsFullySpecified()) s_radio_size = r->GetSize();
  return r;
}

// Records the label so that the block's labels can be handled together by index. Once the array is
// full, a label is still made but no longer recorded. BuildManualBlock makes 27 of them, so
// MANUAL_LABELS has to be at least that for the record to be complete.
wxStaticText* D_POP::ManualLabel(const char* text, int x, int y, int w, int h, int style1) {
  wxStaticText* t = label(this, text, x, y, w, h, style1);
  if (m_manualLabelCount < MANUAL_LABELS) m_manualLabels[m_manualLabelCount++] = t;
  return t;
}

// A null text leaves that part unset: the solver radio buttons, for example, pass null for the
// help text and get only a tooltip.
void tip(wxWindow* w, const char* t, const char* h) {
  if (t) w->SetToolTip(wxString::FromUTF8(t));
  if (h) w->SetHelpText(wxString::FromUTF8(h));
}

// The length limit comes from the field's ID, so a new field needs an ID that field_max_length
// knows how to answer for.
static STextCtrl* field(wxWindow* p, int id, int x, int y, int w, const char* t, const char* h) {
  STextCtrl* f = new STextCtrl(p, id, "xs", wxPoint(x, y), wxSize(w, 20), 0);
  f->SetMaxLength(field_max_length(id));
  tip(f, t, h);
  return f;
}

// Makes a new menu at each call, because ApplyInterfaceLevel deletes the old one when the level
// drops to 0 and needs another when it rises again. The two radio items stand next to each other
// with separators around them, which makes them one group, and the first of a group starts out
// checked.
wxMenu* make_favor_menu() {
  wxMenu* m = new wxMenu;
  m->Append(ID_SHS_PANE_MENU, "Logic Selector (right pane)", "Show right panel logic selector, favors logic.");
  m->AppendSeparator();
  m->AppendCheckItem(ID_SHS_FAVOR_MULTI, "Favor Multi-Elimination Logic",
                     "Choose multi-elimination paths over single elimination ones.");
  m->AppendCheckItem(ID_SHS_FAVOR_SMALLER, "Favor Smaller Logic", "Smaller logic will override user set ordering.");
  m->AppendSeparator();
  m->AppendRadioItem(ID_SHS_DONT_FIND, "Unchecked Items: Don't Find ",
                     "Uncheck items are skipped, Can cause degenerate logic in grids.");
  m->AppendRadioItem(ID_SHS_FIND_LAST_RESORT, "Unchecked Items: Find as Last Resort",
                     "Unchecked Items are rated very low and reported last.");
  m->AppendSeparator();
  return m;
}

static const int option_y[6] = {8, 25, 42, 59, 59, 76};
const char* const option_tips[6][2] = {
    {"Try to find ALS like logic first.",
     "Spend more time looking for ALS type logic and allow ALS solutions to be longer (more truths) than other "
     "solutions for a particular grid.\n"},
    {"Find more logic examples if available.",
     "Return more solutions for each step. when solving the puzzle, the solver will have more paths to choose "
     "from. When using the [Find In Grid] button, the solver will return more paths to the grid edit buffer.\n"},
    {"Allow Logic with Cannibalistic Eliminations.",
     "Cannibal eliminations (elimination of candidates from truths) are normally rejected. WHen this option is "
     "set, the solver will not reject cannibal eliminations.\n"},
    {" Find more paths, longer by up to 2 truths", " Find more paths, longer by up to 2 truths"},
    {"", "."},
    {"", "."},
};

wxString first_list_line(const SolverSnapshot& s) { return wxString::FromUTF8(first_list_text(s.logic_name)); }
wxString step_count_text() { return wxString::Format("*%d of %d", g_undo_depth.load(), g_undo_span.load()); }
// cur_path counts from 0 and the text from 1, so path 2 of 5 reads "3 of 5". The min covers the
// empty case: with no paths, cur_path 0 would give 1, and the text reads "0 of 0" instead.
wxString path_count_text(const SolverSnapshot& s) {
  return wxString::Format("%d of %d", std::min(s.cur_path + 1, s.path_count), s.path_count);
}

D_POP::D_POP(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
             long style, const wxString& name) {
  (void)title;
  (void)name;
  m_ahead = g_shs_building_ahead;
  // The close box is taken out of the caller's style and a resizable border is put in, whatever
  // the caller asked for. The title and name arguments aren't used, and CreateControls replaces
  // the title given here.
  Create(parent, id, "Zuzorozi Zizor Uderez", pos, size, (style & ~wxCLOSE_BOX) | wxRESIZE_BORDER,
         "Zuzorozi Zizor Uderez");
  g_shs_live_window = this;
  // The level and colour the window was built with are kept. CreateControls paints the bitmap
  // buttons and trees from m_builtColour, so it has to be set before that call.
  m_builtLevel = g_interface_level;
  m_builtColour = g_frame_colour;
  SetBackgroundColour(rgb_of((int)m_builtColour));
  m_statusBar = new wxStatusBar(this, wxID_ANY, wxSTB_SIZEGRIP, "");
  // A negative width makes a field variable, so this single field takes the whole bar.
  int widths[1] = {-1};
  m_statusBar->SetFieldsCount(1, widths);
  SetStatusBar(m_statusBar);
  m_statusBar->SetThemeEnabled(false);
  m_statusBar->SetFont(wxFont(9, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false,
                              "DejaVu Sans Mono"));
  CreateControls();
  SetClientSize(SHS_WIDTH_PANE, 810);
  // A window built ahead isn't open yet. Redraw sets the flag for it later.
  if (!m_ahead) g_solver_open = 1;
  Refresh(true);
}

// Makes the controls in the order TAB visits them, so moving a block of this code changes the
// keyboard order. Controls that the simple level doesn't use are mostly made and then hidden, so
// their pointers are valid and ApplyInterfaceLevel can show them later.
void D_POP::CreateControls() {
  // Both caches are measured again for each window, since the theme or font settings may have
  // changed since the last one.
  s_label_look_read = false;
  s_radio_size = wxDefaultSize;
  SetTitle("Dezoza Ridiz Logic Solver");
  BeginOpening();
  // Set on the window before any child is made, because children take over their parent's font
  // when they are created. The font is static but local, so it's built at the first call, when the
  // toolkit is running.
  static wxFont font(9, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
  SetFont(font);
  const bool simple = g_interface_level == 0;

  // Top band.
  m_autoCheck = new wxCheckBox(this, ID_SHS_AUTO_BOX, "", wxPoint(16, 84), wxSize(18, 18));
  m_autoLabel = label(this, "Auto", 36, 83, 30, 18, 1);
  m_autoLabel->SetForegroundColour(wxColour(208, 0, 0));
  m_modeLabel = label(this, "Mode", 66, 83, 35, 18, 1);
  tip(m_autoCheck, "Use auto settings, required for the SOLVE button.",
      "Select between auto and manual modes. The manual mode allows a number of prameters to be set by the user "
      "such as maximum path length, type of truths used, etc.");
  if (simple) {
    m_autoCheck->Hide();
    m_autoLabel->Hide();
    m_modeLabel->Hide();
  }
  static const struct {
    int mode, y;
    const char* text;
    const char* tip;
  } solvers[4] = {
      {0, 8, "D.O.D. Ozivir Erariv",
       "A best-shot implementation of the permutation solver. Fast, simple, powerful. Uncheck Auto mode for more "
       "settings."},
      {3, 28, "Permutation Solver",
       "Solve or find logic with full permutation solver. Uncheck Auto mode for more settings."},
      {2, 48, "Use stepped Perms",
       "Solve or find logic using stepped permutations, trial. Uncheck Auto mode for more settings."},
      {1, 68, "Use ranked Perms",
       "Solve or find logic using ranked permutations, trial. Uncheck Auto mode for more settings."},
  };
  // The table is in screen order, but the arrays are indexed by mode. The second row has mode 3,
  // so its button goes to m_radios[7] at y 28 and its text to m_solverLabels[3] at y 29. Slots 0
  // to 3 of m_radios belong to the truth type buttons of the manual block.
  for (int i = 0; i < 4; i++) {
    const auto& s = solvers[i];
    m_radios[4 + s.mode] = radio(this, wxPoint(185, s.y), i == 0 ? wxRB_GROUP : 0);
    m_solverLabels[s.mode] = label(this, s.text, 207, s.y + 1, 130, -1, 0);
    tip(m_radios[4 + s.mode], s.tip, nullptr);
  }
  // The simple level also falls under this test. The block after it then hides the whole set, so
  // hiding this pair twice does no harm.
  if (g_interface_level <= 2) {
    m_radios[4 + FINDER_PERMUTATION]->Hide();
    m_solverLabels[FINDER_PERMUTATION]->Hide();
  }
  if (simple)
    for (int m = 0; m < 4; m++) {
      m_radios[4 + m]->Hide();
      m_solverLabels[m]->Hide();
    }
  for (int i = 0; i < 6; i++) {
    m_optionChecks[i] = new wxCheckBox(this, ID_SHS_OPTION_BOX, "", wxPoint(343, option_y[i]), wxSize(18, 18));
    m_optionLabels[i] = label(this, "---", 363, option_y[i], 135, 15, 1);
    tip(m_optionChecks[i], option_tips[i][0], option_tips[i][1]);
  }
  label(this, "Score:", 6, 7, 50, 18, 1);
  m_score = new wxTextCtrl(this, wxID_ANY, "SCORE :", wxPoint(20, 24), wxSize(150, 20), wxTE_WORDWRAP);
  m_score->SetMaxLength(sizeof(StepDocument::score));
  m_foundLabel = label(this, "Found:", 30, 46, 100, 18, 1);
  m_foundLabel->SetForegroundColour(wxColour(96, 96, 96));
  m_timeLabel = label(this, "Time:", 30, 61, 100, 18, 1);
  m_timeLabel->SetForegroundColour(wxColour(96, 96, 96));
  m_linkingText = label(this, "Linking Step --", 30, 100, 100, 18, 1);
  m_linkingText->SetForegroundColour(wxColour(224, 224, 224));

  ensure_ico_handler();
  for (int i = 0; i < SMILE_FACES; i++) {
    // Read once a run: the faces do not change.
    if (!g_shs_bitmaps[i].IsOk()) {
      wxImage img;
      // When the file can't be read, a 16 by 16 bitmap takes its place. That counts as a valid
      // bitmap, so the next window doesn't try the file again.
      if (load_image_file(img, g_smile_icon_names[i], wxBITMAP_TYPE_ICO))
        g_shs_bitmaps[i] = wxBitmap(img.Scale(16, 16, wxIMAGE_QUALITY_NORMAL));
      else
        g_shs_bitmaps[i] = wxBitmap(16, 16);
    }
    // The faces lie on top of each other at one point and only the first starts visible. Changing
    // the face means showing one and hiding another.
    m_smileBitmaps[i] = new wxStaticBitmap(this, wxID_ANY, g_shs_bitmaps[i], wxPoint(160, 44), wxSize(16, 16));
    if (i != 0) m_smileBitmaps[i]->Hide();
  }
  m_score->SetHelpText(
      "The puzzle solution score shows three values. 1) The total number of truths used, not including singles. "
      "2)The most truths for any one step. 3) An average of the 3 longest steps ");

  // Manual block: the auto mode hides it, and then it is built after the
  // first paint. The two fields the step list covers in the auto mode are
  // made here, below the step list, as they always were.
  m_manualLabelCount = 0;
  m_manualBuilt = false;
  // BuildManualBlock tests m_deferField and m_pathLimitField for null to see whether they were
  // made already, so they must be cleared before it runs. The others stay null until the block is
  // built, so code that uses them has to check for that first.
  m_minTruthsField = m_maxTruthsField = m_permMinField = m_permMaxField = nullptr;
  m_stepCandsField = m_linkCandsField = m_deferField = m_pathLimitField = nullptr;
  m_findNLabel = nullptr;
  m_rank0Check = nullptr;
  for (int i = 0; i < 4; i++) m_radios[i] = nullptr;
  // Slot 0 isn't used: 1 to 8 are the truth sizes and 9 to 12 the rows, columns, cells and boxes.
  for (int k = 1; k < 13; k++) m_truthChecks[k] = nullptr;
  if ((g_defs.shs_options & SHS_AUTO) || simple) {
    BuildDeferField();
    BuildPathLimitField();
  } else {
    BuildManualBlock();
  }

  // Command buttons and the step list.
  auto command = [this](const char* text, int x, int y, int w, wxColour bg, const char* t, const char* h) {
    // The event table has no entry for these buttons, which take any free ID. A press reaches the
    // window as a left click, through the D_POPEvt handlers pushed further down.
    wxButton* b = new wxButton(this, wxID_ANY, "", wxPoint(x, y), wxSize(w, 24));
    b->SetLabel(text);
    b->SetBackgroundColour(bg);
    tip(b, t, h);
    return b;
  };
  m_findButton = command("Find in Grid", 130, 225, 80, wxColour(200, 224, 204), "Find logic for the current grid.",
                         "This button will find one or more solutions to the grid that is selected in the solution "
                         "list window. Multiple solutions are put in the edit buffer and can be viewed using the "
                         "Path Number buttons at the bottom of the window.");
  m_applyButton = command("Apply Path", 230, 225, 70, wxColour(220, 220, 200),
                          "Apply eliminations and assignments from the current logic path.",
                          "This button applies eliminations and assignments from the current logic path to the "
                          "grid, and moves to the next step. If there are multiple paths in the edit buffer, only "
                          "the currently visible one is applied.");
  // There is no path to apply until one has been found.
  m_applyButton->Disable();
  m_solveButton = command("Solve Puzzle ...", 320, 225, 120, wxColour(204, 221, 238),
                          "Solve the puzzle from the currently selected grid.",
                          "This button will solve the puzzle from the currently selected step in the solution list "
                          "window. This button is disabled in the manual mode.");
  static const char* save_tip = "Copy Selected User Settings to Un-Selected User Settings.";
  m_saveButton = command("Save", 540, 751, 70, wxColour(200, 224, 204), save_tip, save_tip);
  static const char* restore_tip = "Copy Default Settings to Selected User Settings.";
  m_restoreButton = command("Restore", 630, 100, 70, wxColour(204, 221, 238), restore_tip, restore_tip);
  m_stepList = new LTextCtrl(this, ID_SHS_STEP_LIST, "", wxPoint(10, 255), wxSize(477, 485),
                             wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH);
  m_stepList->SetBackgroundColour(wxColour(236, 240, 244));
  m_stepList->Clear();
  m_stepList->AppendText(first_list_line(*m_snap));

  m_exitButton = new wxButton(this, wxID_ANY, "", wxPoint(435, 770), wxSize(50, 24));
  m_exitButton->SetLabel("EXIT");
  m_stepLabel = label(this, "Solution Step", 25, 755, 90, 20, 1);
  const wxColour frame = rgb_of((int)m_builtColour);
  // A negative pressed index leaves the button without a pressed image. The lambda holds the frame
  // colour by reference, so it mustn't outlive this method.
  auto bitmap_button = [this, &frame](int id, int x, int y, int w, int normal, int pressed, const char* t) {
    wxBitmapButton* b = new wxBitmapButton(this, id, toolbar_bitmap(normal), wxPoint(x, y), wxSize(w, 24));
    if (pressed >= 0) b->SetBitmapPressed(toolbar_bitmap(pressed));
    b->SetBitmapDisabled(toolbar_bitmap(BMP_DISABLED));
    b->SetBackgroundColour(frame);
    if (t) b->SetToolTip(t);
    return b;
  };
  m_prevStepButton = bitmap_button(ID_SHS_PREV_STEP, 116, 751, 24, BMP_PATH_PREV, BMP_PATH_PREV_SELECTED,
                                   "Select the previous solution step in the list");
  m_nextStepButton = bitmap_button(ID_SHS_NEXT_STEP, 140, 751, 24, BMP_PATH_NEXT, BMP_PATH_NEXT_SELECTED,
                                   "Select the next solution step in the list");
  // The step buttons were made with the path images, and these calls put the up and down images in
  // their place.
  m_prevStepButton->SetBitmapLabel(toolbar_bitmap(BMP_STEP_UP));
  m_nextStepButton->SetBitmapLabel(toolbar_bitmap(BMP_STEP_DOWN));
  m_prevStepButton->SetBitmapPressed(toolbar_bitmap(BMP_STEP_UP_PRESSED));
  m_nextStepButton->SetBitmapPressed(toolbar_bitmap(BMP_STEP_DOWN_PRESSED));
  m_stepCount = label(this, step_count_text().utf8_str(), 171, 755, 60, 20, 1);
  m_pathLabel = label(this, "Path No.", 255, 755, 60, 20, 1);
  m_prevPathButton = bitmap_button(ID_SHS_PREV_PATH, 325, 751, 24, BMP_PATH_PREV, BMP_PATH_PREV_SELECTED,
                                   "Select the previous solution path for this grid");
  m_nextPathButton = bitmap_button(ID_SHS_NEXT_PATH, 349, 751, 24, BMP_PATH_NEXT, BMP_PATH_NEXT_SELECTED,
                                   "Select the next solution path for this grid");
  m_pathCount = label(this, path_count_text(*m_snap).utf8_str(), 380, 755, 60, 20, 1);
  wxWindow* pushed_on[7] = {m_findButton, m_applyButton, m_solveButton, m_saveButton, m_restoreButton,
                            m_stepList, m_exitButton};
  // A pushed handler sees events before the control itself. wxWidgets requires it to be taken off
  // again before the control is destroyed, so m_pushed and m_pushedOn keep each handler with its
  // control at the same index.
  for (int i = 0; i < 7; i++) {
    m_pushed[i] = new D_POPEvt(this);
    m_pushedOn[i] = pushed_on[i];
    pushed_on[i]->PushEventHandler(m_pushed[i]);
  }

  // Menus.
  m_settingsMenu = new wxMenu;
  m_settingsMenu->AppendCheckItem(ID_SHS_SHOW_NOTATION, "Show Logic Notation With Eliminations",
                                  "Show logic notation underneath the selected elimination in the solution window.");
  m_settingsMenu->AppendCheckItem(ID_SHS_SKIP_IDENTICAL, "Skip Identical Box/Line Constraints",
                                  "Skip Box constraints that are identical to row or column constraints.");
  m_favorMenu = make_favor_menu();
  m_printMenu = new wxMenu;
  m_printMenu->AppendCheckItem(ID_SHS_PRINT, "Print Solution to <xdump.txt>",
                               "Print the current contents of the solver to file <xdump.txt>");
  m_menuBar = new wxMenuBar;
  m_menuBar->Append(m_settingsMenu, " Settings ");
  m_menuBar->Append(m_favorMenu, " Favor ");
  m_menuBar->Append(m_printMenu, " Print ");
  // Index 1 is the Favor menu. From here on the number of menus tells whether it's there: 3 with
  // it, 2 without. Both the next test and ApplyInterfaceLevel rely on that, so a further menu
  // would mean changing them too.
  if (simple) m_menuBar->Remove(1);
  SetMenuBar(m_menuBar);
  // EnableTop works only on a menu bar that is attached to a frame, so it has to come after
  // SetMenuBar.
  if (m_menuBar->GetMenuCount() == 3) m_menuBar->EnableTop(1, g_finder_mode == FINDER_NATIVE);

  MarkOpen();
  // A tree is filled when it shows (SelectLogicTree) or after the first paint.
  for (int i = 0; i < 3; i++) {
    m_trees[i] = new PTree(this, i);
    m_trees[i]->SetBackgroundColour(frame);
    m_trees[i]->Hide();
  }

  PlaceWindow();
  EnableLogicTrees(g_finder_mode == FINDER_NATIVE);

  static const char* const tree_tips[3] = {
      "User 1: 1st of 2 user expandable logic selector trees.\n Left click: expand-collapse branches\n Right click: "
      "select-deselect items\n Colors: Blue:find, Red:priority, Gray:off\n R-Click parent icon to select/deselect all "
      "in branch\n Multi-color parent icon = multiple states in branch\n To select a single item: Deselect parent "
      "then select item(s)",
      "User 2: 2nd of 2 user expandable logic selector trees.\n Left click: expand-collapse branches\n Right click: "
      "select-deselect items\n Colors: Blue:find, Red:priority, Gray:off\n R-Click parent icon to select/deselect all "
      "in branch\n Multi-color parent icon = multiple states in branch\n To select a single item: Deselect parent "
      "then select item(s)",
      "Default: Default system Sudoku logic tree\n All items are permanently selected.\n Default color Blue: always "
      "on. It will find all logic"};
  // The buttons stand 60 pixels apart, at x 495, 555 and 615. Button ID, bitmap number and tree
  // index all rise together with i, so the three bitmaps must be consecutive in the toolbar list.
  for (int i = 0; i < 3; i++) {
    m_treeButtons[i] = new wxBitmapButton(this, ID_SHS_TREE_BUTTON + i, toolbar_bitmap(BMP_TREE_BUTTON + i),
                                          wxPoint(495 + 60 * i, 11), wxSize(50, 24));
    m_treeButtons[i]->SetToolTip(tree_tips[i]);
  }
  g_logic_tree_current = simple ? TREE_DEFAULT : TREE_USER1;
  SelectLogicTree(g_logic_tree_current);
  // A window built ahead only shows the tree. Applying its selection would change the solver's
  // settings while the window isn't open.
  if (!m_ahead) apply_logic_selector(g_logic_tree_current);

  m_paneButton = new wxBitmapButton(this, ID_SHS_PANE_BUTTON,
                                    toolbar_bitmap(g_shs_pane_shown ? BMP_PANE_OPEN : BMP_PANE_CLOSED),
                                    wxPoint(473, 96), wxSize(20, 24));
  if (simple) m_paneButton->Hide();
  m_collapseButton = bitmap_button(ID_SHS_COLLAPSE, 675, 11, 24, BMP_COLLAPSE, BMP_COLLAPSE + 1,
                                   "Collapse the Logic Tree");
  m_expandButton = bitmap_button(ID_SHS_EXPAND, 699, 11, 24, BMP_EXPAND, BMP_EXPAND + 1, "Expand the Logic Tree");

  {
    // Read once a run, as the faces.
    static wxIcon icon;
    // The flag is separate from the icon because a failed load leaves the icon invalid. Without
    // it, every new window would try the missing file again.
    static bool tried = false;
    if (!tried) {
      tried = true;
      wxImage img;
      if (load_image_file(img, "bitmaps/shs.ico", wxBITMAP_TYPE_ICO)) icon.CopyFromBitmap(wxBitmap(img));
      else icon = wxIcon();
    }
    if (icon.IsOk()) SetIcon(icon);
  }
  ShowStartState();
  Refresh(true);
  // This comes last: until it's cleared, EnsureManualBlock returns at once, so nothing can build
  // the manual block while the controls around it are still being made.
  m_constructing = false;
}

// The first paint hands the hidden parts to the event loop; without a frame
// clock they go there at once.
static void after_first_paint(GdkFrameClock* clock, gpointer) {
  // The signal fires after every frame, so the callback removes itself first and runs once. The
  // null data must match what g_signal_connect was given, or the handler wouldn't be found.
  g_signal_handlers_disconnect_by_func(clock, (gpointer)after_first_paint, nullptr);
  // The window is looked up now, not carried along from the time of connecting. CallAfter puts the
  // building in the event queue, so it doesn't run inside the frame clock's signal.
  if (g_shs_live_window) g_shs_live_window->CallAfter(&D_POP::BuildHiddenParts);
}

void D_POP::BuildHiddenPartsAfterPaint() {
  GtkWidget* widget = GetHandle();
  // GTK gives a widget a frame clock only once it's realized, so a null here is normal for a
  // window not yet on screen.
  GdkFrameClock* clock = widget ? gtk_widget_get_frame_clock(widget) : nullptr;
  if (clock) g_signal_connect(clock, "after-paint", G_CALLBACK(after_first_paint), nullptr);
  else CallAfter(&D_POP::BuildHiddenParts);
}

// Builds the manual block in its order of old, between the top band and the
// command buttons: when the block comes after the first paint, its controls
// move back to their place in the child list, so that TAB visits them as
// before. The auto mode hides all of it.
void D_POP::BuildManualBlock() {
  // Collects the controls in the order they are made, for the TAB order step at the end. A control
  // that isn't passed through keep would stay at the end of the child list when the block is built
  // late.
  std::vector<wxWindow*> made;
  auto keep = [&made](auto* w) {
    made.push_back(w);
    return w;
  };
  keep(ManualLabel("Allow", 27, 109, 40, 18, 1));
  m_minTruthsField = keep(field(this, FIELD_MIN_TRUTHS, 65, 106, 35,
                                " Require at least this many truths in logic paths.",
                                "Require at least this many truths in logic paths."));
  keep(ManualLabel(" to ", 99, 109, 30, 18, 1));
  m_maxTruthsField = keep(field(this, FIELD_MAX_TRUTHS, 118, 106, 35,
                                "Allow no more than this many truths in logic paths.",
                                "Allow no more than this many truths in logic paths."));
  keep(ManualLabel("Truths", 155, 109, 40, 18, 1));
  keep(ManualLabel("Defer>", 22, 131, 50, 18, 1));
  // In the auto mode and at the simple level CreateControls has made these two fields already.
  // They are still passed to keep, so that they end up between their neighbours.
  if (!m_deferField) BuildDeferField();
  keep(m_deferField);
  if (!m_pathLimitField) BuildPathLimitField();
  keep(m_pathLimitField);
  m_findNLabel = keep(ManualLabel("Find N", 155, 131, 60, 18, 1));
  // This and m_permLabelsEnd mark the permutation labels as a half-open range in m_manualLabels.
  // Five labels come before it and five belong to it, so the range runs from 5 up to, but not
  // including, 10. A label added between the two marks joins the range.
  m_permLabelsFirst = m_manualLabelCount;
  keep(ManualLabel("P:min", 26, 153, 40, 18, 1));
  static const char* pmin_tip = "Adaptive mode, don't go below Pmin permutations. More=more.";
  m_permMinField = keep(field(this, FIELD_PERM_MIN, 65, 150, 35, pmin_tip, pmin_tip));
  keep(ManualLabel(" to ", 99, 153, 30, 18, 1));
  static const char* pmax_tip = "Maximum number of permutations. More=more.";
  m_permMaxField = keep(field(this, FIELD_PERM_MAX, 118, 150, 50, pmax_tip, pmax_tip));
  keep(ManualLabel(" Max", 168, 153, 60, 18, 1));
  keep(ManualLabel("Links", 26, 175, 40, 18, 1));
  static const char* step_tip = "The number of new candidates at each step.";
  m_stepCandsField = keep(field(this, FIELD_STEP_CANDS, 65, 172, 35, step_tip, step_tip));
  static const char* link_tip = "Number of new candidates to search for next link.";
  m_linkCandsField = keep(field(this, FIELD_LINK_CANDS, 118, 172, 35, link_tip, link_tip));
  keep(ManualLabel("Forward", 156, 175, 60, 18, 1));
  m_permLabelsEnd = m_manualLabelCount;
  m_rank0Check = keep(new wxCheckBox(this, ID_SHS_OPTION_BOX, "", wxPoint(25, 199), wxSize(18, 18)));
  static const char* rank0_tip =
      "Report only rank 0 logic like  fish, continous loops, naked hidden multiples, doubly linked ALS chains, and "
      "complex rank logic.";
  tip(m_rank0Check, rank0_tip, rank0_tip);
  keep(ManualLabel("Report only rank 0 logic", 45, 199, 150, 18, 1));
  static const char* const truth_types[4] = {"All Truth Types", "Single Digit", "Cell Truths Only", "Use Truth Types"};
  for (int i = 0; i < 4; i++) {
    // The first button starts a group of its own. Without wxRB_GROUP these would join the solver
    // buttons, and choosing a truth type would clear the chosen solver.
    m_radios[i] = keep(radio(this, wxPoint(200, 93 + 15 * i), i == 0 ? wxRB_GROUP : 0));
    keep(ManualLabel(truth_types[i], 222, 94 + 15 * i, 100, -1, 0));
  }
  static const char* const families[4] = {"Rows", "Columns", "Cells", "Boxes"};
  for (int i = 0; i < 4; i++) {
    m_truthChecks[9 + i] =
        keep(new wxCheckBox(this, ID_SHS_OPTION_BOX, "", wxPoint(221, 153 + 15 * i), wxSize(18, 18)));
    keep(ManualLabel(families[i], 241, 153 + 15 * i, 120, 18, 1));
  }
  static const char* const radio_help[4] = {
      "Allow any kind of truths in the logic paths.", "Find only single digit solutions.",
      "Allow only truths in cells. This will produce mostly ALS type solutions.",
      "Allow user to select truths by type."};
  for (int i = 0; i < 4; i++) m_radios[i]->SetHelpText(radio_help[i]);
  // The size boxes run down in steps of 15 pixels, from y 93 for size 1 to y 198 for size 8, and
  // have their own ID, unlike the family boxes above.
  for (int k = 1; k <= 8; k++) {
    m_truthChecks[k] =
        keep(new wxCheckBox(this, ID_SHS_SIZE_BOX, "", wxPoint(350, 93 + 15 * (k - 1)), wxSize(18, 18)));
    char text[32];
    std::snprintf(text, sizeof text, k == 1 ? "%d Cand. Truth" : "%d Cand. Truths", k);
    keep(ManualLabel(text, 370, 93 + 15 * (k - 1), 120, 18, 1));
  }
  m_truthChecks[1]->SetHelpText("This checkbox allows truths with 1 candidate, required to manually find singles.");
  m_truthChecks[2]->SetHelpText(
      "This checkbox allows truths with 2 candidates, includes bi-value and bi-local truths.");
  for (int k = 3; k <= 8; k++)
    m_truthChecks[k]->SetHelpText(wxString::Format("This checkbox allows truths with %d candidates.", k));
  m_manualBuilt = true;
  // Each control is moved to just before the Find button, so the order of making is kept: first A,
  // then A B, then A B C. When CreateControls itself calls this method the button isn't made yet.
  // The controls are then in place already, and the test relies on the pointer being null until
  // that point.
  if (m_findButton)
    for (wxWindow* w : made) w->MoveBeforeInTabOrder(m_findButton);
}

void D_POP::BuildDeferField() {
  static const char* defer_tip = "Defer refining larger paths until first display (when clicked). Faster search.";
  m_deferField = field(this, FIELD_DEFER, 65, 128, 35, defer_tip, defer_tip);
}

void D_POP::BuildPathLimitField() {
  static const char* limit_tip = "Limit total search to this many paths (size in Truths).";
  m_pathLimitField = field(this, FIELD_PATH_LIMIT, 118, 128, 35, limit_tip, limit_tip);
}

// The manual block built late takes the state the opening gave the others.
void D_POP::EnsureManualBlock() {
  // Does nothing if the block is there already, so it can be called whenever the block is needed,
  // before or after the first paint.
  if (m_manualBuilt || m_constructing) return;
  BuildManualBlock();
  // These steps write to the block's controls, so they can only follow BuildManualBlock. New
  // controls start out visible, and in the auto mode ShowManualBlock hides them again.
  WriteManualSettings(0);
  UpdateTruthControls(0);
  ShowManualBlock(!g_shs_auto_mode);
  m_manualState = -1;
  // The controls can be used only with the permutation solver and with Auto unchecked.
  EnableManualControls(g_finder_mode == FINDER_PERMUTATION && !m_autoCheck->GetValue());
  m_findNLabel->SetLabel(g_finder_mode == FINDER_NATIVE ? "Find N" : "N/node");
}

void D_POP::BuildHiddenParts() {
  // The call waited in the event queue, and another window may have become the live one in the
  // meantime. In that case this one builds nothing.
  if (g_shs_live_window != this) return;
  EnsureManualBlock();
  for (PTree* t : m_trees)
    if (t) t->EnsureFilled();
}

void D_POP::Redraw() {
  // For a window that was built ahead, this is the step that marks the solver as open.
  g_solver_open = 1;
  Refresh(true);
}

void D_POP::OnSize(wxSizeEvent& event) {
  if (!g_shs_ready) return;
  // The bottom rows keep a fixed distance from the lower edge and their x positions. At a client
  // height of 850 the buttons land at y 751 and the labels at 755, the values the step and path
  // controls were made with. The 4 pixels between them line the text up with the 24 pixel buttons.
  // The trees get a height of 703.
  const int h = GetClientSize().GetHeight();
  for (wxWindow* w : {(wxWindow*)m_saveButton, (wxWindow*)m_restoreButton, (wxWindow*)m_exitButton,
                      (wxWindow*)m_prevStepButton, (wxWindow*)m_nextStepButton, (wxWindow*)m_prevPathButton,
                      (wxWindow*)m_nextPathButton})
    w->Move(w->GetPosition().x, h - 99);
  for (wxWindow* w : {(wxWindow*)m_stepCount, (wxWindow*)m_pathCount, (wxWindow*)m_stepLabel, (wxWindow*)m_pathLabel})
    w->Move(w->GetPosition().x, h - 95);
  LayoutStepList();
  for (PTree* t : m_trees)
    if (t) t->SetSize(t->GetSize().GetWidth(), h - 147);
  (void)event;
}

void D_POP::ApplyInterfaceLevel() {
  m_adapted = true;
  const int L = g_interface_level;
  if (L != 0) {
    m_paneButton->Show();
    m_autoCheck->Show();
    // Two menus mean that Favor is missing. The test keeps a change between two higher levels from
    // adding it twice.
    if (m_menuBar->GetMenuCount() == 2) {
      m_favorMenu = make_favor_menu();
      m_menuBar->Insert(1, m_favorMenu, " Favor ");
    }
  } else {
    // At level 0 the Auto box is hidden and the user couldn't leave the manual mode, so the window
    // goes back to auto before the box disappears.
    SetAutoMode(1);
    m_autoCheck->Hide();
    // Remove takes the menu off the bar and hands its ownership to the caller, hence the delete.
    // The count test covers a window that is at the simple level already.
    if (m_menuBar->GetMenuCount() == 3) delete m_menuBar->Remove(1);
    m_paneButton->Hide();
    g_finder_mode = 0;
  }
  const bool full = L != 0;
  m_autoLabel->Show(full);
  m_modeLabel->Show(full);
  for (int m = 0; m < 3; m++) {
    m_radios[4 + m]->Show(full);
    m_solverLabels[m]->Show(full);
  }
  // The permutation solver needs level 3 or higher, the same limit as in CreateControls, so its
  // button is left out of the loop above.
  m_radios[4 + FINDER_PERMUTATION]->Show(L > 2);
  m_solverLabels[FINDER_PERMUTATION]->Show(full);
}
