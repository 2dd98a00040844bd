/*
 * Builds the navigator window from a table of controls and keeps it in step with the engine's
 * chaos settings in both directions. User events arrive in OnCommand or in the focus and Enter
 * handlers, which pass texts and button presses to the rules in nav_rules and store the other
 * choices directly. UpdateControls goes the other way and copies the settings into the controls.
 * Two conditions guard this traffic: g_nav_ready holds back events until construction is over, and
 * the live pointer together with g_nav_open decides whether an outside refresh reaches a window.
 * nav_install must run before the frame can make a navigator through its hook.
 */
#include "gui/navigator/navigator.h"

#include <gtk/gtk.h>
#include <wx/wx.h>
#include <wx/statline.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/set_names.h"
#include "engine/search/chaos_settings.h"
#include "gui/frame/frame.h"
#include "gui/frame/tool_placement.h"
#include "gui/commands/dispatcher.h"
#include "gui/navigator/nav_rules.h"

// Nonzero once every control exists and shows its setting. The handlers return early while it is
// 0, since creating controls can raise events when other controls they read are still null.
i32 g_nav_ready = 0;
// Set once the controls exist, cleared by the destructor: what a refresh
// from outside the window reaches.
static D_POP6* s_live_navigator = nullptr;

// Removes the theme's padding, which would make buttons and check boxes too large for the fixed
// pixel layout.
static const char NAV_CSS[] =
    "button { padding:0px; } checkbutton { padding:0px; } label { padding:0px; }";
static const wxColour SAVE_COLOUR(204, 221, 238);
static const float NAV_FONT_SCALE = 0.85f;

BEGIN_EVENT_TABLE(D_POP6, wxFrame)
  EVT_BUTTON(NAV_ID_RETRACE, D_POP6::OnCommand)
  EVT_BUTTON(NAV_ID_SCAN, D_POP6::OnCommand)
  EVT_BUTTON(NAV_ID_TRACE_RETRACE, D_POP6::OnCommand)
  EVT_BUTTON(NAV_ID_TMARKS, D_POP6::OnCommand)
  EVT_BUTTON(NAV_ID_SOLVE, D_POP6::OnCommand)
  EVT_BUTTON(NAV_ID_EXIT, D_POP6::OnCommand)
  EVT_RADIOBOX(NAV_ID_ORDER, D_POP6::OnCommand)
  EVT_RADIOBOX(NAV_ID_RANGE_ORDER, D_POP6::OnCommand)
  EVT_RADIOBOX(NAV_ID_RETRACE_MODE, D_POP6::OnCommand)
  EVT_RADIOBOX(NAV_ID_UNUSED, D_POP6::OnCommand)
  EVT_CHECKBOX(NAV_ID_FLAG, D_POP6::OnCommand)
  EVT_CHECKBOX(NAV_ID_USE_MARKS, D_POP6::OnCommand)
  EVT_RADIOBUTTON(NAV_ID_FLAG, D_POP6::OnCommand)
  EVT_TEXT(NAV_ID_TIME, D_POP6::OnCommand)
  EVT_TEXT(NAV_ID_MAX_SETS, D_POP6::OnCommand)
  EVT_TEXT(NAV_ID_MAX_PERMS, D_POP6::OnCommand)
  EVT_TEXT(NAV_ID_RETRACE_TIME, D_POP6::OnCommand)
  EVT_TEXT(NAV_ID_RETRACE_MAX_SETS, D_POP6::OnCommand)
  EVT_TEXT(NAV_ID_RETRACE_MAX_PERMS, D_POP6::OnCommand)
  EVT_TEXT(NAV_ID_CAND_1, D_POP6::OnCommand)
  EVT_TEXT(NAV_ID_CAND_N, D_POP6::OnCommand)
  EVT_CLOSE(D_POP6::OnClose)
  EVT_LEFT_DOWN(D_POP6::OnLeftDown)
  EVT_WINDOW_CREATE(D_POP6::OnWindowCreate)
  EVT_WINDOW_DESTROY(D_POP6::OnWindowDestroy)
END_EVENT_TABLE()

BEGIN_EVENT_TABLE(PTextCtrl, wxTextCtrl)
  EVT_KILL_FOCUS(PTextCtrl::OnKillFocus)
END_EVENT_TABLE()

BEGIN_EVENT_TABLE(D_POP6Evt, wxEvtHandler)
  EVT_LEFT_DOWN(D_POP6Evt::OnLeftDown)
END_EVENT_TABLE()

static const wxString ORDER_CHOICES[4] = {"Mode 0", "Mode 1", "Mode 2", "Mode 3"};
// The position in this list is the value stored in g_chaos_retrace_mode.
static const wxString RETRACE_CHOICES[4] = {"Get All Nodes", "Use 1st Node", "Auto 1 Node",
                                            "Auto N Node"};

// The controls in creation (and tab) order. A check box's or radio button's
// bit says which flag it mirrors. A label is a static text made right after
// its control, at x = label_x on the control's line.
enum ControlKind { TEXT, FIELD, CHECK, BUTTON, RADIOBOX, STATICBOX, SETFIELD, RADIO };
// A width or height of -1 leaves that measure to the toolkit. The bit counts only for CHECK and
// RADIO rows, and a null label makes no label.
struct ControlRow {
  ControlKind kind;
  int id;
  const char* text;
  int x, y, w, h;
  int bit;
  const char* label = nullptr;
  int label_x = 0;
};
// UpdateControls and the flag handler use the control pointers without a null test. So the table
// must keep a CHECK row for each bit 0 to 20, a RADIO row for bits 28 to 30, a FIELD row for each
// id from NAV_ID_TIME to NAV_ID_CAND_N, both SETFIELD rows and all three radio boxes. The texts
// "2" and "R11" are replaced by the real settings before construction ends.
static const ControlRow CONTROLS[] = {
    {TEXT, -1, "Search Limits:", 20, 20, -1, -1, 0},
    {FIELD, NAV_ID_TIME, "2", 55, 45, 50, 18, 0, "Time, ms.", 115},
    {CHECK, NAV_ID_FLAG, "", 25, 45, 18, -1, 0},
    {FIELD, NAV_ID_MAX_SETS, "2", 55, 67, 50, 18, 0, "Length, sets", 115},
    {CHECK, NAV_ID_FLAG, "", 25, 67, 18, -1, 1},
    {FIELD, NAV_ID_MAX_PERMS, "2", 55, 89, 50, 18, 0, "Logic Size, P", 115},
    {CHECK, NAV_ID_FLAG, "", 25, 89, 18, -1, 2},
    {BUTTON, NAV_ID_SCAN, "Scan Trace", 45, 146, 120, -1, 0},
    {BUTTON, NAV_ID_TRACE_RETRACE, "Trace + Retrace", 45, 191, 120, -1, 0},
    {BUTTON, NAV_ID_TMARKS, "T Marks", 200, 145, 60, -1, 0},
    {BUTTON, NAV_ID_SOLVE, "Solve", 200, 191, 60, -1, 0},
    {TEXT, -1, "Candidate Selector:", 20, 255, -1, -1, 0},
    {CHECK, NAV_ID_FLAG, "", 25, 280, 18, -1, 6, "Allow 1 cand.", 45},
    {CHECK, NAV_ID_FLAG, "", 115, 280, 18, -1, 7, "Use only p", 139},
    {FIELD, NAV_ID_CAND_1, "2", 195, 278, 45, 18, 0},
    {CHECK, NAV_ID_FLAG, "", 25, 302, 18, -1, 8, "Allow N cand.", 45},
    {CHECK, NAV_ID_FLAG, "", 115, 302, 18, -1, 9, "Use only p", 139},
    {FIELD, NAV_ID_CAND_N, "2", 195, 300, 45, 18, 0},
    {TEXT, -1, "Retrace Time Limits", 20, 350, -1, -1, 0},
    {FIELD, NAV_ID_RETRACE_TIME, "2", 55, 375, 50, 18, 0, "Time, ms.", 115},
    {CHECK, NAV_ID_FLAG, "", 25, 375, 18, -1, 3},
    {FIELD, NAV_ID_RETRACE_MAX_SETS, "2", 55, 397, 50, 18, 0, "Length, sets", 115},
    {CHECK, NAV_ID_FLAG, "", 25, 397, 18, -1, 4},
    {FIELD, NAV_ID_RETRACE_MAX_PERMS, "2", 55, 419, 50, 18, 0, "Logic size, kP", 115},
    {CHECK, NAV_ID_FLAG, "", 25, 419, 18, -1, 5},
    {RADIOBOX, NAV_ID_ORDER, "Order:", 200, 20, -1, -1, 0},
    {STATICBOX, -1, "Search Range", 285, 20, 100, 118, 0},
    {SETFIELD, NAV_ID_START_SET, "R11", 340, 40, 40, 18, 0},
    {TEXT, -1, "Start", 295, 45, 40, -1, 0},
    {SETFIELD, NAV_ID_END_SET, "R11", 340, 60, 40, 18, 0},
    {TEXT, -1, "End", 295, 65, 40, -1, 0},
    {CHECK, NAV_ID_FLAG, "", 345, 86, 18, -1, 17, "All Sets", 295},
    {CHECK, NAV_ID_FLAG, "", 345, 106, 18, -1, 13, "Nodes", 295},
    {RADIOBOX, NAV_ID_RANGE_ORDER, "Order:", 200, 350, -1, -1, 0},
    {RADIOBOX, NAV_ID_RETRACE_MODE, "Retrace:", 285, 350, -1, -1, 0},
    {CHECK, NAV_ID_USE_MARKS, "", 280, 140, 18, -1, NAV_USE_MARKS_BOX, "Use Marks", 300},
    {CHECK, NAV_ID_FLAG, "", 280, 158, 18, -1, 18, "Marks 2X", 300},
    {CHECK, NAV_ID_FLAG, "", 280, 186, 18, -1, 15, "Solve True", 300},
    {CHECK, NAV_ID_FLAG, "", 280, 204, 18, -1, 16, "Solve False", 300},
    {CHECK, NAV_ID_FLAG, "", 242, 255, 18, -1, 20, "Matrix", 262},
    {CHECK, NAV_ID_FLAG, "", 242, 273, 18, -1, 19, "Best Minimum", 262},
    {CHECK, NAV_ID_FLAG, "", 242, 291, 18, -1, 10, "No Duplicates", 262},
    {CHECK, NAV_ID_FLAG, "", 242, 309, 18, -1, 11, "Find Assign", 262},
    {CHECK, NAV_ID_FLAG, "", 242, 327, 18, -1, 14, "Do Recheck", 262},
    {RADIO, NAV_ID_FLAG, "", 25, 470, -1, -1, 28, "Best Length", 45},
    {RADIO, NAV_ID_FLAG, "", 25, 488, -1, -1, 29, "Best Perms", 45},
    {RADIO, NAV_ID_FLAG, "", 25, 506, -1, -1, 30, "Best Average", 45},
    {BUTTON, NAV_ID_EXIT, "Exit", 300, 510, 60, -1, 0},
    {BUTTON, NAV_ID_RETRACE, "Retrace", 150, 510, 100, -1, 0},
};

// LINE_SLACK lets controls with slightly different y count as one line: the candidate field at y
// 278 and the label before it at y 280 differ by 2, so they are kept apart.
enum : int { LABEL_GAP = 3, LINE_SLACK = 3, RADIO_HEIGHT = 18, CARET_ROOM = 4 };

// The widest text a field is expected to show: the limits of the numeric
// fields (and the larger start value of the retrace perm limit), a candidate
// code, a set name.
static const char* widest_text(int id) {
  switch (id) {
    case NAV_ID_RETRACE_MAX_PERMS: return "3500000";
    case NAV_ID_CAND_1:
    case NAV_ID_CAND_N: return "999";
    case NAV_ID_START_SET:
    case NAV_ID_END_SET: return "W99";
    default: return "99999";
  }
}

// Widens a field (never narrows it) so that its widest text shows whole.
static void fit_to_widest(wxTextCtrl* field, int id) {
  // A few pixels more for the caret after the last digit.
  const int need = field->GetSizeFromTextSize(field->GetTextExtent(widest_text(id))).x + CARET_ROOM;
  const wxSize now = field->GetSize();
  // The height stays as it was, so a widened field still fits its line.
  if (need > now.x) field->SetSize(need, now.y);
}

// The position argument is ignored. The order of the steps matters: the open flag is needed by the
// refresh inside VwXinit, and the font must be set before the controls are made, because they take
// it from their parent and the fields are measured with it.
D_POP6::D_POP6(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& position,
               const wxSize& size, long style, const wxString& name) {
  (void)position;
  g_nav_open = 1;
  Create(parent, id, title, wxPoint(111, 100), size, style, name);
  SetSize(444, 100, 400, 580);
  SetBackgroundColour(frame_colour_rgb());
  // The fixed layout was drawn for a small type: the toolkit's usual size
  // would cut labels.
  SetFont(GetFont().Scaled(NAV_FONT_SCALE));
  VwXinit();
  CentreWindow();
}

D_POP6::~D_POP6() {
  g_nav_open = 0;
  g_nav_ready = 0;
  // Each pointer is cleared only while it still names this window, so one that already names
  // another navigator is left alone.
  if (g_nav_frame == this) g_nav_frame = nullptr;
  if (s_live_navigator == this) s_live_navigator = nullptr;
}

D_POP6* D_POP6::Live() { return s_live_navigator; }

wxTextCtrl* D_POP6::TextField(int id) const {
  if (id == NAV_ID_START_SET) return m_startField;
  if (id == NAV_ID_END_SET) return m_endField;
  // The numeric ids are consecutive, so the id gives the index: 2014 is field 0, 2016 is field 2
  // and 2021 is field 7.
  if (id >= NAV_ID_TIME && id <= NAV_ID_CAND_N) return m_numericFields[id - NAV_ID_TIME];
  return nullptr;
}

wxRadioBox* D_POP6::RadioBox(int id) const {
  switch (id) {
    case NAV_ID_ORDER: return m_orderBox;
    case NAV_ID_RANGE_ORDER: return m_rangeOrderBox;
    case NAV_ID_RETRACE_MODE: return m_retraceBox;
    default: return nullptr;
  }
}

// Bit 12 gives the "Use Marks" box, although its state is kept in g_chaos_opts and not in the flag
// word.
wxCheckBox* D_POP6::FlagBox(int bit) const {
  return bit >= 0 && bit < NAV_FLAG_BOXES ? m_flagBoxes[bit] : nullptr;
}

wxRadioButton* D_POP6::BestButton(int bit) const {
  const int i = bit - NAV_FIRST_RADIO_BIT;
  return i >= 0 && i < NAV_RADIO_BUTTONS ? m_radioButtons[i] : nullptr;
}

// Makes the controls row by row, then fills them from the settings and only then lets events
// through. Within a row the control comes first and its label after it, because the label's place
// depends on the control's real size.
void D_POP6::VwXinit() {
  SetTitle("QUELT Chaotic Search Navigator");
  new wxStaticLine(this, wxID_ANY, wxPoint(0, 0), wxSize(400, -1), wxLI_HORIZONTAL);
  g_nav_ready = 0;
  bool first_radio = true;
  // The table's places hold where the toolkit's sizes fit them; a control
  // that would cover the label before it on its line, and a label that would
  // lie under its own control, move right.
  wxRect last_label;
  for (const ControlRow& row : CONTROLS) {
    int x = row.x;
    // With the label "Allow 1 cand." ending at x 120, the check box meant for 115 on the same line
    // moves to 123. The test against the label's left edge spares controls that belong to the left
    // of it, such as the check box at 25 made after the label at 115.
    if (last_label.width > 0 && std::abs(row.y - last_label.y) <= LINE_SLACK && x > last_label.x &&
        x < last_label.GetRight() + LABEL_GAP)
      x = last_label.GetRight() + LABEL_GAP;
    const wxPoint at(x, row.y);
    // The radio buttons stand 18 pixels apart, so this height keeps one from lying over the next.
    const wxSize size(row.w, row.kind == RADIO ? RADIO_HEIGHT : row.h);
    const wxString text = wxString::FromUTF8(row.text);
    wxWindow* made = nullptr;
    switch (row.kind) {
      case TEXT:
        made = new wxStaticText(this, wxID_ANY, text, at, size, wxST_NO_AUTORESIZE);
        break;
      case FIELD: {
        // Without wxTE_PROCESS_ENTER the control would not send the Enter event bound below.
        wxTextCtrl* f = new wxTextCtrl(this, row.id, text, at, size, wxTE_PROCESS_ENTER);
        f->SetMaxLength(nav_field_max_length(row.id));
        fit_to_widest(f, row.id);
        // Bound on the field itself because focus events do not travel up to the parent window, so
        // a row in the frame's event table would not see them.
        f->Bind(wxEVT_KILL_FOCUS, &D_POP6::OnFieldCommit, this);
        f->Bind(wxEVT_TEXT_ENTER, &D_POP6::OnFieldCommit, this);
        m_numericFields[row.id - NAV_ID_TIME] = f;
        made = f;
        break;
      }
      case SETFIELD: {
        // A set name is not followed while it is typed: the frame's table has no text event for
        // these ids, and the class takes the name when the field loses focus.
        PTextCtrl* f = new PTextCtrl(this, row.id, text, at, size);
        f->SetMaxLength(nav_field_max_length(row.id));
        fit_to_widest(f, row.id);
        (row.id == NAV_ID_START_SET ? m_startField : m_endField) = f;
        made = f;
        break;
      }
      case CHECK: {
        wxCheckBox* box = new wxCheckBox(this, row.id, "", at, size);
        // The creation state; UpdateControls sets the real one.
        if (row.bit <= 9) box->SetValue(true);
        m_flagBoxes[row.bit] = box;
        made = box;
        break;
      }
      case RADIO:
        // wxRB_GROUP on the first button opens the group and the later ones join it, so only one
        // of the three can be on.
        made = m_radioButtons[row.bit - NAV_FIRST_RADIO_BIT] =
            new wxRadioButton(this, row.id, "", at, size, first_radio ? wxRB_GROUP : 0);
        first_radio = false;
        break;
      case BUTTON: {
        wxButton* b = new wxButton(this, row.id, "", at, size);
        b->SetLabel(text);
        if (row.id == NAV_ID_SOLVE) m_solveButton = b;
        made = b;
        break;
      }
      case RADIOBOX: {
        // Both order boxes share one list. Four choices match the two bits that UpdateControls
        // takes from each order setting.
        const wxString* choices = row.id == NAV_ID_RETRACE_MODE ? RETRACE_CHOICES : ORDER_CHOICES;
        wxRadioBox* box = new wxRadioBox(this, row.id, text, at, wxDefaultSize, 4, choices, 1,
                                         wxRA_SPECIFY_COLS, wxDefaultValidator, "rB");
        box->SetSelection(0);
        if (row.id == NAV_ID_ORDER) m_orderBox = box;
        else if (row.id == NAV_ID_RANGE_ORDER) m_rangeOrderBox = box;
        else m_retraceBox = box;
        made = box;
        break;
      }
      case STATICBOX:
        made = new wxStaticBox(this, wxID_ANY, text, at, size);
        break;
    }
    // Plain texts count as labels too, so a control following one on its line is also pushed clear
    // of it.
    if (made && made->IsKindOf(wxCLASSINFO(wxStaticText))) last_label = made->GetRect();
    if (row.label) {
      int label_x = row.label_x;
      // A field at 55 that was widened to 65 pixels ends at 119, so its label moves from 115 to
      // 122. Labels placed left of their control, such as "All Sets" at 295 before the box at 345,
      // stay where the table puts them.
      if (made && label_x > x) label_x = std::max(label_x, made->GetRect().GetRight() + LABEL_GAP);
      wxStaticText* label = new wxStaticText(this, wxID_ANY, wxString::FromUTF8(row.label),
                                             wxPoint(label_x, row.y), wxDefaultSize, wxST_NO_AUTORESIZE);
      last_label = label->GetRect();
    }
  }
  SetBackgroundColour(frame_colour_rgb());
  // Must come before the refresh, which finds the window through this pointer and would otherwise
  // leave the creation values on show.
  s_live_navigator = this;
  nav_update_controls();
  Refresh(true);
  // Set last, so that nothing raised while the controls were made or filled is taken for user
  // input.
  g_nav_ready = 1;
}

// Changes only the look of the button. What a press does is decided by nav_run_command from the
// engine's state, not by this label.
void D_POP6::ShowSolveFace(int face) {
  if (!m_solveButton) return;
  if (face == NAV_FACE_SAVE) {
    m_solveButton->SetLabel("Save");
    m_solveButton->SetBackgroundColour(SAVE_COLOUR);
  } else {
    m_solveButton->SetLabel("Solve");
    m_solveButton->SetBackgroundColour(frame_colour_rgb());
  }
}

// Shows text in a field without moving its caret (past the end at most).
static void show_keeping_caret(wxTextCtrl* field, const char* text) {
  const long caret = field->GetInsertionPoint();
  // ChangeValue sends no text event, so showing a value does not come back through OnCommand. It
  // may move the caret, hence the restore: with "1234" replaced by "999" a caret at 4 goes to 3.
  field->ChangeValue(text);
  field->SetInsertionPoint(std::min(caret, field->GetLastPosition()));
}

// Stores the field's text as its setting and puts the limit in the field when the value was too
// large: 75000 as a time becomes 60000 in both. The id must be that of a numeric field, as it is
// used as an index unchecked.
void D_POP6::ApplyField(wxTextCtrl* field, int id) {
  const wxCharBuffer text = field->GetValue().utf8_str();
  m_fieldDirty[id - NAV_ID_TIME] = false;
  // A buffer without data is passed as an empty text, which the rule reads as 0.
  const i32 limit = nav_apply_field(id, text.data() ? text.data() : "");
  if (limit >= 0) {
    // The setting holds the limit: the field shows it, the caret stays.
    char shown[16];
    std::snprintf(shown, sizeof shown, "%d", limit);
    show_keeping_caret(field, shown);
  }
  field->Refresh(true);
}

void D_POP6::OnFieldCommit(wxEvent& event) {
  // The toolkit must still see the event, since a text control relies on its own focus handling.
  event.Skip();
  if (!g_nav_ready) return;
  const int id = event.GetId();
  if (id < NAV_ID_TIME || id > NAV_ID_CAND_N) return;
  wxTextCtrl* field = m_numericFields[id - NAV_ID_TIME];
  // Only a field edited since it was last applied or refreshed is stored. Otherwise merely passing
  // through an empty candidate field, which means "no candidate", would store code 0. It also
  // means that leaving a field after Enter does not apply it twice.
  if (field && m_fieldDirty[id - NAV_ID_TIME]) ApplyField(field, id);
}

// Takes the events of all buttons, boxes and numeric fields. Each one first puts the Solve button
// back to its plain face, and only a command may then change it to "Save".
void D_POP6::OnCommand(wxCommandEvent& event) {
  if (!g_nav_ready) return;
  ShowSolveFace(NAV_FACE_SOLVE);
  const int id = event.GetId();
  switch (id) {
    case NAV_ID_RETRACE:
    case NAV_ID_SCAN:
    case NAV_ID_TRACE_RETRACE:
    case NAV_ID_TMARKS:
    case NAV_ID_SOLVE:
      // A Solve press that starts a search returns the "Save" face. A second press while it runs
      // only asks it to stop, and one after it has finished switches the mode to the summary; both
      // return the "Solve" face.
      ShowSolveFace(nav_run_command(id));
      return;
    case NAV_ID_EXIT:
      // From here on nav_update_controls leaves the window alone, although the live pointer stays
      // set until the destructor runs.
      g_nav_open = 0;
      Close(true);
      return;
    case NAV_ID_ORDER:
    case NAV_ID_USE_MARKS: {
      // Order and "Use Marks" share one setting, so a change to either rebuilds it from both
      // controls; bits outside these two parts become 0.
      const int marks = m_flagBoxes[NAV_USE_MARKS_BOX]->GetValue() ? (int)CHAOS_OPT_USE_MARKS : 0;
      g_chaos_opts = (u32)(m_orderBox->GetSelection() & CHAOS_OPT_ORDER) | (u32)marks;
      return;
    }
    case NAV_ID_RANGE_ORDER:
      g_chaos_range_order = (u8)m_rangeOrderBox->GetSelection();
      return;
    case NAV_ID_RETRACE_MODE:
      g_chaos_retrace_mode = (u8)m_retraceBox->GetSelection();
      return;
    case NAV_ID_FLAG: {
      // All flag boxes and the three radio buttons share one id, so the event does not tell which
      // bit changed and the whole word is built anew. With only bit 0 and "Best Perms", bit 29,
      // on, it becomes 0x20000001.
      bool boxes[NAV_FLAG_BOXES], radios[NAV_RADIO_BUTTONS];
      for (int i = 0; i < NAV_FLAG_BOXES; i++) boxes[i] = m_flagBoxes[i]->GetValue();
      for (int i = 0; i < NAV_RADIO_BUTTONS; i++) radios[i] = m_radioButtons[i]->GetValue();
      g_chaos_flags = nav_flags_from_boxes(boxes, radios);
      return;
    }
  }
  if (id >= NAV_ID_TIME && id <= NAV_ID_CAND_N) {
    wxTextCtrl* field = m_numericFields[id - NAV_ID_TIME];
    if (!field) return;
    // Marked before the test, so that unfinished text is still applied on Enter or loss of focus.
    // In a candidate field "4" is applied at once, "45" waits because two digits are no finished
    // code, and "456" is applied again.
    m_fieldDirty[id - NAV_ID_TIME] = true;
    const wxCharBuffer text = field->GetValue().utf8_str();
    if (nav_field_complete(id, text.data() ? text.data() : "")) ApplyField(field, id);
  }
}

// Stores the typed set name and then shows the set in force. A name that is not accepted leaves
// the setting as it was, so the field returns to the earlier name.
void PTextCtrl::OnKillFocus(wxFocusEvent& event) {
  event.Skip();
  if (!g_nav_ready) return;
  const int id = event.GetId();
  if (id != NAV_ID_START_SET && id != NAV_ID_END_SET) return;
  char text[1024];
  const wxCharBuffer utf8 = GetValue().utf8_str();
  std::snprintf(text, sizeof text, "%s", utf8.data() ? utf8.data() : "");
  const int set = nav_apply_set_name(id, text);
  ChangeValue(truth_name(set));
}

// Copies the settings into the controls. The setters used here send no events, so nothing is
// written back to the engine. Text typed but not yet applied is lost, and its edited mark is
// cleared with it.
void D_POP6::UpdateControls() {
  const u32 opts = g_chaos_opts;
  const u32 flags = g_chaos_flags;
  m_orderBox->SetSelection((int)(opts & CHAOS_OPT_ORDER));
  m_rangeOrderBox->SetSelection(g_chaos_range_order & 3);
  m_retraceBox->SetSelection(nav_retrace_choice(g_chaos_retrace_mode));
  for (int i = 0; i < NAV_FLAG_BOXES; i++) m_flagBoxes[i]->SetValue((flags >> i) & 1);
  // Must follow the loop, which has just set this box from bit 12 of the flag word; its real state
  // is in the options word.
  m_flagBoxes[NAV_USE_MARKS_BOX]->SetValue((opts & CHAOS_OPT_USE_MARKS) != 0);
  // A radio group keeps one button on: a word with none of the three bits
  // shows the buttons as they are.
  for (int i = 0; i < NAV_RADIO_BUTTONS; i++)
    if ((flags >> (NAV_FIRST_RADIO_BIT + i)) & 1) m_radioButtons[i]->SetValue(true);
  m_startField->ChangeValue(truth_name(g_chaos_start_set));
  m_endField->ChangeValue(truth_name(g_chaos_end_set));
  for (int i = 0; i < NAV_FIELD_COUNT; i++) {
    char text[24];
    nav_field_text(NAV_ID_TIME + i, text, sizeof text);
    show_keeping_caret(m_numericFields[i], text);
    m_fieldDirty[i] = false;
  }
}

// Does nothing without an open navigator, so it may be called at any time after a setting changes.
void nav_update_controls() {
  if (g_nav_open && s_live_navigator) s_live_navigator->UpdateControls();
}

// The constructor already builds and fills the window and sets its title, so only showing is left.
// g_nav_frame is not set here; the window is handed to the caller.
wxWindow* make_navigator(wxWindow* parent) {
  D_POP6* nav = new D_POP6(parent, wxID_ANY, "", wxDefaultPosition, wxDefaultSize,
                           NAV_FRAME_STYLE, "dialogBox");
  show_tool_window(nav, true);
  return nav;
}

static void load_nav_style_sheet() {
  GtkCssProvider* provider = gtk_css_provider_new();
  GError* error = nullptr;
  if (!gtk_css_provider_load_from_data(provider, NAV_CSS, -1, &error)) {
    g_log(nullptr, G_LOG_LEVEL_WARNING, "CSS load failed: %s", error ? error->message : "");
    if (error) g_error_free(error);
  } else if (GdkScreen* screen = gdk_screen_get_default()) {
    // Added for the whole screen, so the padding rule reaches the buttons, check boxes and labels
    // of all the program's windows, not just the navigator's.
    gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(provider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  }
  // The screen holds its own reference to the provider, so giving up this one does not remove the
  // style.
  g_object_unref(provider);
}

// Call it once the display is open: without a default screen the style sheet is not applied, and a
// later call does not try again. Repeated calls only store the same hooks.
void nav_install() {
  static bool styled = false;
  if (!styled) {
    load_nav_style_sheet();
    styled = true;
  }
  g_make_navigator = make_navigator;
  g_nav_update_controls = nav_update_controls;
}
