// The solver window's settings: controls to settings and back, the numeric
// fields with their clamps, auto and manual mode, and the per-solver labels.
#include <wx/wx.h>

#include <cstdio>

#include "engine/engine.h"
#include "gui/frame/frame.h"
#include "gui/commands/menu_table.h"
#include "gui/solver/solver_window_parts.h"

// Both the index of the fourth truth-type radio and the value of the low four bits of
// shs_truth_select that goes with it; only this choice lets the four family boxes be used.
enum : int { TRUTH_TYPE_SELECT = 3 };
// Bit layout of shs_options: the six option boxes take bits 2 to 7 (0xFC), the four truth families
// bits 8 to 11, and single flags bits 12 to 15.
enum : u16 {
  SHS_OPTION_BOXES = 0xFC,
  SHS_FAMILY_SHIFT = 8,
  SHS_SKIP_UNCHECKED = 0x1000,
  SHS_PANE_SHOWN = 0x2000,
  SHS_FAVOR_SMALLER = 0x4000,
  SHS_SHOW_NOTATION = 0x8000,
  // The part of the options remembered separately for each finder mode: the option boxes and the
  // four top flags. The family bits 8 to 11 and the two lowest bits are left out, so they stay
  // common to the modes.
  SHS_MODE_BITS = 0xF0FC,
};

static bool full_interface() { return g_interface_level != 0; }

// The simple interface forces mode 0. Otherwise only the upper end is limited: a stored 7 with a
// maximum of 3 gives 3, while a negative mode would pass through.
static int clamp_mode(int mode) {
  if (!full_interface()) return 0;
  return mode > g_finder_mode_max ? g_finder_mode_max : mode;
}

// An unknown id gives null. write_field accepts that, but field_value dereferences its argument,
// so a caller that reads must pass a known id.
STextCtrl* D_POP::Field(int fieldId) const {
  switch (fieldId) {
    case FIELD_MIN_TRUTHS: return m_minTruthsField;
    case FIELD_MAX_TRUTHS: return m_maxTruthsField;
    case FIELD_PERM_MIN: return m_permMinField;
    case FIELD_PERM_MAX: return m_permMaxField;
    case FIELD_STEP_CANDS: return m_stepCandsField;
    case FIELD_LINK_CANDS: return m_linkCandsField;
    case FIELD_DEFER: return m_deferField;
    case FIELD_PATH_LIMIT: return m_pathLimitField;
    default: return nullptr;
  }
}

// Stores a field's value (already clamped) into its setting.
static void store_field(int id, int v) {
  // Nothing is range-checked here, and the narrow casts would wrap: 300 stored as u8 becomes 44.
  // Callers therefore run clamp_field first.
  switch (id) {
    case FIELD_MIN_TRUTHS: g_defs.shs_min_truths = (u8)v; break;
    case FIELD_MAX_TRUTHS: g_defs.shs_max_truths = (u8)v; break;
    case FIELD_PERM_MIN: g_defs.shs_perm_min = (i16)v; break;
    case FIELD_PERM_MAX: g_defs.shs_perm_max = (i16)v; break;
    case FIELD_STEP_CANDS: g_defs.shs_new_cands_step = (u8)v; break;
    case FIELD_LINK_CANDS: g_defs.shs_new_cands_link = (u8)v; break;
    // This limit and the path limit below live twice, in the settings record and in a word for the
    // current run. Both are written together so that they cannot drift apart.
    case FIELD_DEFER:
      g_defs.shs_defer_size = (u8)v;
      g_shs_defer_limit = v;
      break;
    case FIELD_PATH_LIMIT:
      g_defs.shs_path_limit = (u8)v;
      g_shs_path_limit_run = v;
      break;
    default: break;
  }
}

static int field_value(STextCtrl* f) { return parse_field(f->GetValue().mb_str(wxConvLibc)); }

// ChangeValue sends no text event, so writing a setting into its field does not come back as a
// user's edit. The caret is put back where it was, or at the end if the new text is shorter: caret
// 3 with the new text "12" lands at 2.
static void write_field(STextCtrl* f, int v) {
  if (!f) return;
  const long at = f->GetInsertionPoint();
  f->ChangeValue(wxString::Format("%d", v));
  f->SetInsertionPoint(std::min(at, f->GetLastPosition()));
}

// Leaving a field is when its text is corrected: the clamped number is stored and written back, so
// the field shows the value in force. Before g_shs_ready is set the text may not yet reflect the
// settings, so nothing is stored. The event is skipped so that the toolkit's own focus handling
// still runs.
void STextCtrl::OnKillFocus(wxFocusEvent& event) {
  if (g_shs_ready) {
    const int id = GetId();
    const int v = clamp_field(id, field_value(this));
    store_field(id, v);
    write_field(this, v);
  }
  event.Skip();
}

// Controls to settings. Code 3 reads the truth sizes, 1 the options and radios, 12, 13, 18 and 19
// one numeric field each, and 0 does 3 and then 1 without touching the numeric fields. Other codes
// read nothing.
void D_POP::ReadSettings(int what) {
  EnsureManualBlock();
  if (what == 0) {
    ReadSettings(3);
    ReadSettings(1);
    return;
  }
  if (what == 3) {
    u32 sizes = 0;
    // Box n sets bit n and bit 0 stays unused: boxes 2 and 4 give 0x14. The mask is gathered in a
    // local and stored once, so another thread never sees half of it.
    for (int n = 1; n <= 8; n++)
      if (m_truthChecks[n]->GetValue()) sizes |= 1u << n;
    g_truth_sizes = sizes;
    return;
  }
  if (what == 12 || what == 13 || what == 18 || what == 19) {
    // Typed values are clamped at once, so the engine never reads one out of range.
    const int id = what == 12 ? FIELD_MIN_TRUTHS : what == 13 ? FIELD_MAX_TRUTHS : what == 18 ? FIELD_DEFER : FIELD_PATH_LIMIT;
    // Only the setting is clamped; the text stays as typed, so a number is not changed under the
    // caret. OnKillFocus rewrites it later.
    store_field(id, clamp_field(id, field_value(Field(id))));
    return;
  }
  if (what != 1) return;
  // The word is rebuilt from zero, so each flag that must survive has to be collected below, from
  // its control or its global. A new flag that is not added here is cleared by the next read.
  u16 o = 0;
  if (m_autoCheck->GetValue()) o |= SHS_AUTO;
  if (m_rank0Check->GetValue()) o |= SHS_RANK0_ONLY;
  // Option box i is bit 2 + i, from 0x04 for the first to 0x80 for the sixth.
  for (int i = 0; i < 6; i++)
    if (m_optionChecks[i]->GetValue()) o |= (u16)(1 << (2 + i));
  // The family boxes follow the size boxes in the same array, at 9 to 12. Box 10 is i = 1 and sets
  // 0x200.
  for (int i = 0; i < 4; i++)
    if (m_truthChecks[9 + i]->GetValue()) o |= (u16)(1 << (SHS_FAMILY_SHIFT + i));
  if (g_shs_skip_unchecked) o |= SHS_SKIP_UNCHECKED;
  if (g_shs_pane_shown) o |= SHS_PANE_SHOWN;
  if (g_shs_favor_smaller) o |= SHS_FAVOR_SMALLER;
  if (GetMenuBar() && GetMenuBar()->IsChecked(ID_SHS_SHOW_NOTATION)) o |= SHS_SHOW_NOTATION;
  g_defs.shs_options = o;
  // g_finder_mode still holds the mode from before a radio click, and the boxes still show that
  // mode's options. They must be saved under it before the new mode is read below, or switching
  // would copy one mode's options onto another. The mask keeps the index within the four entries.
  g_defs.shs_mode_options[clamp_mode(g_finder_mode) & 3] = o & SHS_MODE_BITS;
  int select = 0;
  for (int i = 0; i < 4; i++)
    if (m_radios[i]->GetValue()) {
      select = i;
      break;
    }
  const bool families = m_radios[TRUTH_TYPE_SELECT]->GetValue();
  for (int i = 0; i < 4; i++) {
    m_truthChecks[9 + i]->Enable(families);
    m_truthChecks[9 + i]->Refresh();
  }
  int mode = 0;
  for (int m = 0; m < 4; m++)
    if (m_radios[4 + m]->GetValue()) {
      mode = m;
      break;
    }
  if (!full_interface()) mode = 0;
  g_finder_mode = mode;
  // The truth type goes in the low four bits and the mode in the next four: type 3 with mode 2 is
  // stored as 0x23.
  g_defs.shs_truth_select = (u16)(select | (mode << 4));
  // The active options now come from the newly chosen mode, while the boxes keep showing the
  // former one until WriteSettings(1) refreshes them.
  g_shs_active_options = g_defs.shs_mode_options[mode];
  UpdateTruthControls(0);
}

// A field's value in the settings.
static int field_setting(int id) {
  switch (id) {
    case FIELD_MIN_TRUTHS: return g_defs.shs_min_truths;
    case FIELD_MAX_TRUTHS: return g_defs.shs_max_truths;
    case FIELD_PERM_MIN: return g_defs.shs_perm_min;
    case FIELD_PERM_MAX: return g_defs.shs_perm_max;
    // The two candidate counts are stored as unsigned bytes but read back as signed, so a stored
    // -1, held as 255, shows as -1 again.
    case FIELD_STEP_CANDS: return (i8)g_defs.shs_new_cands_step;
    case FIELD_LINK_CANDS: return (i8)g_defs.shs_new_cands_link;
    case FIELD_DEFER: return g_defs.shs_defer_size;
    case FIELD_PATH_LIMIT: return g_defs.shs_path_limit;
    default: return 0;
  }
}

// Until the manual block is built there is no radio to ask, and the stored truth type answers
// instead.
bool D_POP::TruthTypesChosen() const {
  if (m_radios[TRUTH_TYPE_SELECT]) return m_radios[TRUTH_TYPE_SELECT]->GetValue();
  return (g_defs.shs_truth_select & 0xF) == TRUTH_TYPE_SELECT;
}

// The part of WriteSettings that concerns the manual block, with the same codes. With no block
// built there is nothing to fill.
void D_POP::WriteManualSettings(int what) {
  if (!m_manualBuilt) return;
  if (what == 0)
    for (int id : {FIELD_MIN_TRUTHS, FIELD_MAX_TRUTHS, FIELD_PERM_MIN, FIELD_PERM_MAX, FIELD_STEP_CANDS,
                   FIELD_LINK_CANDS})
      write_field(Field(id), field_setting(id));
  if (what == 0 || what == 3)
    for (int n = 1; n <= 8; n++) m_truthChecks[n]->SetValue((g_truth_sizes.load() >> n) & 1);
  if (what == 0 || what == 1) {
    for (int i = 0; i < 4; i++) m_radios[i]->SetValue(false);
    const int select = g_defs.shs_truth_select & 0xF;
    // The stored type has four bits but there are only four radios: a value from 4 to 15 leaves
    // them all off.
    if (select <= 3) m_radios[select]->SetValue(true);
    const u16 o = g_defs.shs_options;
    m_rank0Check->SetValue(o & SHS_RANK0_ONLY);
    for (int i = 0; i < 4; i++) m_truthChecks[9 + i]->SetValue((o >> (SHS_FAMILY_SHIFT + i)) & 1);
    // This reads the auto box and the radio just set, not the record, so both must be up to date
    // before this line.
    const bool families = !m_autoCheck->GetValue() && m_radios[TRUTH_TYPE_SELECT]->GetValue() && full_interface();
    for (int i = 0; i < 4; i++) {
      m_truthChecks[9 + i]->Enable(families);
      m_truthChecks[9 + i]->Refresh();
    }
  }
}

// Settings to controls, the reverse of ReadSettings. Code 0 refreshes everything and 1 the options
// and radios; 3 reaches only the size boxes through WriteManualSettings. The menu ticks at the end
// are refreshed for every code.
void D_POP::WriteSettings(int what) {
  EnsureManualBlock();
  wxMenuBar* bar = GetMenuBar();
  if (what == 0) {
    // Clamping comes first, so the fields and the run's own limits below are filled from values
    // already in range.
    clamp_solver_defs(g_defs);
    for (int id : {FIELD_DEFER, FIELD_PATH_LIMIT}) write_field(Field(id), field_setting(id));
    g_shs_defer_limit = g_defs.shs_defer_size;
    g_shs_path_limit_run = g_defs.shs_path_limit;
  }
  if (what == 0 || what == 1) {
    const int mode = clamp_mode((g_defs.shs_truth_select >> 4) & 0xF);
    g_finder_mode = mode;
    for (int m = 0; m < 4; m++) m_radios[4 + m]->SetValue(false);
    m_radios[4 + mode]->SetValue(true);
    g_shs_active_options = g_defs.shs_mode_options[mode];
    const u16 o = g_defs.shs_options;
    m_autoCheck->SetValue(o & SHS_AUTO);
    // The option boxes show the current mode's own options, whereas the auto box, the notation
    // tick and the flags below come from the common shs_options.
    for (int i = 0; i < 6; i++) m_optionChecks[i]->SetValue((g_shs_active_options.load() >> (2 + i)) & 1);
    if (bar) bar->Check(ID_SHS_SHOW_NOTATION, (o & SHS_SHOW_NOTATION) != 0);
    g_shs_skip_unchecked = (o & SHS_SKIP_UNCHECKED) ? 1 : 0;
    g_shs_pane_shown = (o & SHS_PANE_SHOWN) ? 1 : 0;
    g_shs_favor_smaller = (o & SHS_FAVOR_SMALLER) ? 1 : 0;
    // The simple interface's menu bar lacks these items, and wxMenuBar expects an id it is given
    // to exist, hence the lookup first.
    if (bar && bar->FindItem(ID_SHS_PANE_MENU)) {
      bar->Enable(ID_SHS_PANE_MENU, g_shs_pane_shown != 0);
      bar->Check(g_shs_skip_unchecked ? ID_SHS_DONT_FIND : ID_SHS_FIND_LAST_RESORT, true);
      bar->Check(ID_SHS_FAVOR_SMALLER, g_shs_favor_smaller != 0);
    }
  }
  // After the auto box: it decides whether the families are enabled.
  WriteManualSettings(what);
  // Needs the mode, the active options, the auto box and the truth-type radio, all settled by the
  // steps above.
  if (what == 0) UpdateTruthControls(0);
  if (bar) {
    if (bar->FindItem(ID_SHS_SKIP_IDENTICAL))
      bar->Check(ID_SHS_SKIP_IDENTICAL, (g_logic_opts.load() & LOGIC_FINDER_LOOPS) != 0);
    if (bar->FindItem(ID_SHS_FAVOR_MULTI))
      bar->Check(ID_SHS_FAVOR_MULTI, (g_logic_opts.load() & LOGIC_RATE_COUNTS) != 0);
  }
  if (g_logic_restored && full_interface()) SetAutoMode(g_defs.shs_options & SHS_AUTO);
}

// A change is first read into the settings and then written back to the controls, so dependent
// controls follow. Events that arrive before the window is ready are passed on without touching
// the settings.
void D_POP::OnSettingControl(wxCommandEvent& event) {
  if (!g_shs_ready) {
    event.Skip();
    return;
  }
  const u16 before = g_defs.shs_options;
  const int id = event.GetId();
  if (id == ID_SHS_SOLVER_RADIO) {
    const u16 select = g_defs.shs_truth_select;
    ReadSettings(1);
    WriteSettings(1);
    // Compares the mode bits only: going from 0x03 to 0x23 changes the labels, while going from
    // 0x21 to 0x23 changes just the truth type and leaves them.
    if ((select & 0x70) != (g_defs.shs_truth_select & 0x70)) {
      UpdateLabels(1);
      UpdateTruthControls(0);
    }
  } else if (id >= ID_SHS_SETTING_FIRST && id <= ID_SHS_SETTING_LAST) {
    int n = -1;
    switch (id) {
      case ID_SHS_OPTION_BOX: n = 1; break;
      case ID_SHS_SIZE_BOX: n = 3; break;
      case FIELD_MIN_TRUTHS: n = 12; break;
      case FIELD_MAX_TRUTHS: n = 13; break;
      case FIELD_PERM_MIN: n = 14; break;
      case FIELD_DEFER: n = 18; break;
      case FIELD_PATH_LIMIT: n = 19; break;
      default: break;
    }
    if (n >= 0) {
      ReadSettings(n);
      WriteSettings(n);
    }
    // Only the auto bit is replaced here; SetAutoMode then moves and shows the controls to match.
    // The simple interface ignores the box, since it runs in auto mode regardless.
    if (id == ID_SHS_AUTO_BOX && full_interface()) {
      g_defs.shs_options = (u16)((g_defs.shs_options & ~SHS_AUTO) | (m_autoCheck->GetValue() ? (int)SHS_AUTO : 0));
      SetAutoMode(g_defs.shs_options & SHS_AUTO);
    }
  }
  // The exclusive or leaves the bit set only if this event flipped it, so the display is rebuilt
  // for that change and not for every setting.
  if ((before ^ g_defs.shs_options) & SHS_DUMP_SINGLES) UpdateDisplay(SHS_UPDATE_DUMP_SINGLES, 0);
  event.Skip();
}

// truth_enables makes the whole decision from the interface, auto box, mode, options and truth
// type; this method only applies it. The solve button is outside the manual block and is set even
// when the block does not exist.
void D_POP::UpdateTruthControls(int unused) {
  (void)unused;
  EnsureManualBlock();
  const TruthEnables e = truth_enables(full_interface(), m_autoCheck->GetValue(), g_finder_mode,
                                       g_shs_active_options.load(), TruthTypesChosen());
  m_solveButton->Enable(e.solve);
  if (!m_manualBuilt) return;
  m_minTruthsField->Enable(e.min_max);
  m_maxTruthsField->Enable(e.min_max);
  m_permMinField->Enable(e.perm_fields);
  m_permMaxField->Enable(e.perm_fields);
  m_stepCandsField->Enable(e.step_cands);
  m_linkCandsField->Enable(e.link_cands);
  m_rank0Check->Enable(e.manual_boxes);
  for (int i = 0; i < 4; i++) m_radios[i]->Enable(e.manual_boxes);
  for (int n = 1; n <= 8; n++) m_truthChecks[n]->Enable(e.manual_boxes);
  for (int i = 0; i < 4; i++) m_truthChecks[9 + i]->Enable(e.families);
}

// Switches the layout but does not store the setting; callers pass the SHS_AUTO bit, so any
// nonzero value counts as on. Manual mode moves the list, the linking text and the buttons down by
// 130 pixels to make room for the manual block.
void D_POP::SetAutoMode(int on) {
  EnsureManualBlock();
  // Must precede LayoutStepList, which takes the list's position from this word.
  g_shs_auto_mode = on != 0;
  if (g_shs_ready) {
    LayoutStepList();
  } else if (on) {
    // Fixed sizes used before the window is ready. Both layouts end at the same height: 125 + 615
    // and 255 + 485 are 740.
    m_stepList->SetSize(m_stepList->GetPosition().x, 125, m_stepList->GetSize().GetWidth(), 615);
  } else {
    m_stepList->SetSize(m_stepList->GetPosition().x, 255, m_stepList->GetSize().GetWidth(), 485);
  }
  UpdateTruthControls(0);
  m_linkingText->Move(m_linkingText->GetPosition().x, on ? 107 : 237);
  for (wxButton* b : {m_findButton, m_applyButton, m_solveButton}) {
    b->Move(b->GetPosition().x, on ? 95 : 225);
    b->Refresh();
  }
  EnableManualControls(!on && g_finder_mode == FINDER_PERMUTATION);
  ShowManualBlock(!on);
}

void D_POP::ShowManualBlock(bool show) {
  if (!m_manualBuilt) return;
  m_rank0Check->Show(show);
  m_minTruthsField->Show(show);
  m_maxTruthsField->Show(show);
  // The labels in this range belong to the permutation fields and are left to
  // EnableManualControls. Showing them here would bring them up in modes that do not use them.
  for (int i = 0; i < m_manualLabelCount; i++)
    if (i < m_permLabelsFirst || i >= m_permLabelsEnd) m_manualLabels[i]->Show(show);
  for (int n = 1; n <= 8; n++) m_truthChecks[n]->Show(show);
  for (int i = 0; i < 4; i++) m_radios[i]->Show(show);
  for (int i = 0; i < 4; i++) m_truthChecks[9 + i]->Show(show);
}

// Shows or hides the permutation fields and their labels. The last state is remembered to skip
// repeated work; BeginOpening resets it to -1, which matches neither 0 nor 1, so the first call of
// an opening takes effect. Without a built block no state is recorded, and a later call can still
// act.
void D_POP::EnableManualControls(int show) {
  EnsureManualBlock();
  if (!m_manualBuilt || show == m_manualState) return;
  for (int i = m_permLabelsFirst; i < m_permLabelsEnd && i < m_manualLabelCount; i++)
    m_manualLabels[i]->Show(show != 0);
  for (STextCtrl* f : {m_permMinField, m_permMaxField, m_stepCandsField, m_linkCandsField}) f->Show(show != 0);
  m_manualState = show;
}

void D_POP::EnableLogicTrees(int enable) {
  for (PTree* t : m_trees) {
    if (!t) continue;
    t->Enable(enable != 0);
    t->SetBackgroundColour(enable ? frame_colour_rgb() : wxColour(204, 204, 204));
  }
}

// Keeps 110 pixels free below the list in both layouts: with a client height of 810 it runs from
// 125 for 575 pixels or from 255 for 445, ending at 700 either way.
void D_POP::LayoutStepList() {
  const int h = GetClientSize().GetHeight();
  const bool top = g_shs_auto_mode || !full_interface();
  m_stepList->SetSize(m_stepList->GetPosition().x, top ? 125 : 255, m_stepList->GetSize().GetWidth(),
                      top ? h - 235 : h - 365);
}

// Takes the mode from the settings again, then fits the option boxes, tips, path limit label,
// logic menu, trees and permutation fields to it. Call it after the stored mode has changed.
void D_POP::UpdateLabels(int repaint) {
  EnsureManualBlock();
  const int mode = clamp_mode((g_defs.shs_truth_select >> 4) & 0xF);
  g_finder_mode = mode;
  g_shs_active_options = g_defs.shs_mode_options[mode];
  // The position in a row ties a text to its option bit: "Set max link width" at index 4 stands
  // for bit 6. A null entry hides that box, so texts cannot be moved up to close a gap.
  static const char* const labels[3][6] = {
      {"Tougher Puzzles", "Find More Logic", "Find Bigger Logic", nullptr, nullptr, nullptr},
      {"Group box/line links", "Allow internal loops", "Allow overlap truths", "Use more truths", nullptr, nullptr},
      {"Allow complex links", "Use complex search", "Use internal Loops", nullptr, "Set max link width",
       "Set next link widths"},
  };
  static const char* const tips[3][6][2] = {
      {{"Use this for more difficult puzzles, about SER > 9.", "Use this for more difficult puzzles about SER > 9."},
       {"Search for more paths, up to 100, for each node, if present.", nullptr},
       {"Search for paths longer than smallest path found. usually up to +3 truths",
        "Find and use longer paths even when a shorter path solves the grid, if the longer paths with more "
        "eliminations or assignments."},
       {nullptr, nullptr}, {nullptr, nullptr}, {nullptr, nullptr}},
      {{"Allow grouping logically equivalent box/line (row/col) links. (default off)", nullptr},
       {"Allow internal looping, visiting prior candidates. (default off)", nullptr},
       {"Allow overlapping truth sets (strong links). (default off)", nullptr},
       {nullptr, nullptr}, {nullptr, nullptr}, {nullptr, nullptr}},
      {{"Allow more complex linking. More possible solutions but slower.", nullptr},
       {"Allow complex search, uses more permuations but very slow.", nullptr},
       {"Allow internal loops, more possible solutions but slower.", nullptr},
       {nullptr, nullptr},
       {"Set and select max number of candidates in connections.", "Set and Select max number of candidates in connections."},
       {"Set and select max number forward paths to search.", "Set and Select max number forward paths to search."}},
  };
  // Four modes share three columns: any mode that is neither native nor permutation uses the
  // middle one.
  const int column = mode == FINDER_NATIVE ? 0 : mode == FINDER_PERMUTATION ? 2 : 1;
  for (int i = 4; i < 6; i++) {
    m_optionChecks[i]->Show();
    m_optionLabels[i]->Show();
  }
  for (int i = 0; i < 6; i++) {
    const char* text = labels[column][i];
    m_optionChecks[i]->Show(text != nullptr);
    m_optionLabels[i]->Show(text != nullptr);
    if (!text) continue;
    m_optionLabels[i]->SetLabel(text);
    m_optionLabels[i]->SetForegroundColour(*wxBLACK);
    const char* t = tips[column][i][0];
    if (t) {
      m_optionChecks[i]->SetToolTip(t);
      // The second string of a pair is the help text; where it is null the tooltip serves for
      // both.
      m_optionChecks[i]->SetHelpText(tips[column][i][1] ? tips[column][i][1] : t);
    }
  }
  // The same limit counts the whole search in the native finder but each starting point in the
  // others, so the tip and the field's label change with the mode.
  const char* limit_tip = column == 0 ? "Limit total search to this many paths/size (size in Truths)."
                                      : "Limit search to this many paths/node (starting point).";
  m_pathLimitField->SetToolTip(limit_tip);
  m_pathLimitField->SetHelpText(limit_tip);
  if (m_findNLabel) m_findNLabel->SetLabel(column == 0 ? "Find N" : "N/node");
  if (m_menuBar && m_menuBar->GetMenuCount() == 3) m_menuBar->EnableTop(1, mode == FINDER_NATIVE);
  EnableLogicTrees(mode == FINDER_NATIVE);
  EnableManualControls(mode == FINDER_PERMUTATION && !m_autoCheck->GetValue());
  if (repaint) Refresh();
}
