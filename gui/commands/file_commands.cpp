/*
 * Carries out the puzzle-file commands: puzzle_file_command maps an id to a handler that asks what
 * it needs, calls the engine and refreshes the combo box. Saves and inserts share one path:
 * ask_text, a cut to the byte limits, the engine call inside with_engine, then saved_at. A busy
 * engine makes with_engine return false and the command is dropped, while loading and choosing a
 * file go through engine_call_in_order and wait their turn. The dialogs take their texts from
 * file-level statics, so those must be set before ask_text is called. csel_number is the selected
 * line and g_cur_case the puzzle on the board; the two can differ.
 */
#include "gui/commands/file_commands.h"

#include <wx/textdlg.h>
#include <wx/wx.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/engine.h"
#include "gui/bridge/bridge.h"
#include "gui/frame/frame.h"
#include "engine/core/selection.h"
#include "gui/frame/control_state.h"
#include "gui/commands/dispatcher.h"
#include "gui/commands/file_picker.h"
#include "gui/commands/menu_table.h"

char g_msg_buf[MSG_BUF_SIZE];
char g_picked_path[PICKED_PATH_SIZE];
static wxString g_entry_message, g_entry_caption, g_entry_value;
// Characters the entry takes: what the answer keeps of them.
static unsigned long g_entry_max = CASE_NAME_CUT;

static const char* const g_resave_error_texts[3] = {
    "Can't resave this puzzle, please save as a new puzzle.",
    "The puzzle's file has changed, please save as a new puzzle.",
    "Can't resave this puzzle, please save as a new puzzle.",
};

// The explorer's aliases of the save commands.
enum : int { ALIAS_SAVE = 17921, ALIAS_APPEND = 17923, ALIAS_AFTER = 17919, ALIAS_BEFORE = 17920 };

// The default behind g_ask_entry_text. It reads message, caption, start value and length limit
// from the statics above, so a caller has to set all four first or the previous command's texts
// show up again.
static bool ask_with_dialog(wxWindow* parent, std::string* answer) {
  wxTextEntryDialog dialog(parent, g_entry_message, g_entry_caption, g_entry_value,
                           wxOK | wxCANCEL, wxDefaultPosition);
  // This limit counts characters, while the engine's buffers count bytes; an answer with accented
  // letters can still be too long in UTF-8, so the callers cut it again with utf8_cut.
  dialog.SetMaxLength(g_entry_max);
  if (dialog.ShowModal() != wxID_OK) return false;
  *answer = std::string(dialog.GetValue().utf8_str());
  return true;
}
bool (*g_ask_entry_text)(wxWindow* parent, std::string* answer) = ask_with_dialog;

// Reading text[n] is in range because a text of max bytes or fewer has already returned. Example:
// "aé" is the bytes 61 C3 A9; with max 2, text[2] is the continuation byte A9, so n drops to 1,
// where C3 starts a character, and the result is "a".
std::string utf8_cut(const std::string& text, size_t max) {
  if (text.size() <= max) return text;
  size_t n = max;
  // Never end inside a character: back off over continuation bytes.
  while (n > 0 && ((unsigned char)text[n] & 0xc0) == 0x80) n--;
  return text.substr(0, n);
}

// Brackets the question with block_key_input, so the block is lifted after Cancel as well as after
// OK. An early return between the two calls would leave the keys blocked.
static bool ask_text(wxWindow* parent, std::string* answer) {
  block_key_input(1);
  const bool ok = g_ask_entry_text(parent, answer);
  block_key_input(0);
  return ok;
}

// An index outside the list, such as the -1 that means no current puzzle, leaves the selection as
// it is.
static void select_in_list(int index) {
  if (g_puzzle_combo && index >= 0 && index < (int)g_puzzle_combo->GetCount())
    g_puzzle_combo->SetSelection(index);
}

// After a save or an insert at index: the list, the remembered last puzzle
// and the saved undo position follow.
static void saved_at(int index) {
  csel_number = index;
  g_cur_case = index;
  with_engine([] {
    g_undo_depth_saved = g_undo_depth.load();
    save_last(1);
  });
  // The refill has to come before the selection: select_in_list ignores an index past the last
  // line, and a puzzle just added may not have its line yet.
  fill_puzzle_list(0);
  select_in_list(g_cur_case);
  enable_resave_items(1);
}

// Fills g_msg_buf with the prompt. When the solver window is open on a step other than 0, a note
// about the grid that will be saved takes the caption's place.
static void set_message(const char* caption) {
  if (g_solver_open && g_step_shown != 0)
    std::snprintf(g_msg_buf, sizeof g_msg_buf, "Note: puzzle will be saved from grid %d",
                  (int)g_step_shown);
  else
    std::snprintf(g_msg_buf, sizeof g_msg_buf, "%s", caption);
}

// Asks for a name, or for the address with ID_RESAVE_URL, and saves the puzzle at index; passing
// g_puzzle_count as index appends. The sample ids also swap the grid and the layout options for
// the time of the save.
static void save_through_dialog(wxWindow* parent, int id, int index, const char* caption) {
  const bool sample = id == ID_SAVE_PATTERN || id == ID_SAVE_PATTERN_NO_ELIMS;
  set_message(caption);
  if (sample) {
    size_t len = std::strlen(g_msg_buf);
    std::snprintf(g_msg_buf + len, sizeof g_msg_buf - len, "%s", "\n (Reload after saving to edit)");
  }
  g_entry_message = wxString::FromUTF8(g_msg_buf);
  g_entry_caption = wxString::FromUTF8(caption);
  // A resave with URL edits the address only; further down the name is taken unchanged from
  // g_case_name.
  if (id == ID_RESAVE_URL) g_entry_value = wxString::FromUTF8(g_puzzle_url);
  else g_entry_value = wxString::FromUTF8(g_pfe_kind == 2 ? g_logic_name : g_case_name);
  g_entry_max = id == ID_RESAVE_URL ? URL_CUT : CASE_NAME_CUT;
  u32 saved_layout = 0;
  if (sample) {
    // The slot is saved before grid_from_path_sets runs, so it holds the grid as the user had it.
    // If the engine is busy the command ends here, before the layout options are changed, and
    // nothing has to be put back.
    if (!with_engine([id] {
          grid_slot_save(SAMPLE_GRID_SLOT);
          grid_from_path_sets(id == ID_SAVE_PATTERN ? 'O' : 'P');
        }))
      return;
    saved_layout = g_layout_opts;
    // Clears one option bit and sets another, leaving the rest alone. The old word is restored at
    // the end of the function after OK and Cancel alike, so no return may be added in between.
    g_layout_opts = (saved_layout & ~(u32)LAYOUT_SOLVE_SINGLES) | LAYOUT_NO_ASSIGN_SINGLES;
  }
  std::string answer;
  if (ask_text(parent, &answer)) {
    const std::string text = utf8_cut(answer, ENTRY_TEXT_MAX);
    std::string name;
    bool stored = true;
    if (id == ID_RESAVE_URL) {
      const std::string url = utf8_cut(text, URL_CUT);
      // When the engine can't be had, stored becomes false and the save is skipped, so the puzzle
      // is not written with its old address.
      stored = with_engine([&url] {
        // The memcpy brings no terminating zero; the cleared buffer supplies it, which needs
        // PUZZLE_URL_SIZE to be larger than URL_CUT.
        std::memset(g_puzzle_url, 0, PUZZLE_URL_SIZE);
        std::memcpy(g_puzzle_url, url.data(), url.size());
      });
      name = g_case_name;
    } else {
      name = utf8_cut(text, CASE_NAME_CUT);
      // The mark adds 4 bytes: a name of 86 becomes 90 and stays within the 91 of CASE_NAME_CUT,
      // while one of 87 is saved without the mark.
      if (sample && name.size() <= SAMPLE_MARK_MAX) name += " (S)";
    }
    int ok = 0;
    if (stored) with_engine([&ok, index, &name] { ok = save_puzzle(index, name.c_str()); });
    if (ok) {
      saved_at(index);
      if (sample) with_engine([] { grid_slot_load(SAMPLE_GRID_SLOT); });
    }
  }
  if (sample) g_layout_opts = saved_layout;
}

static void insert_through_dialog(wxWindow* parent, bool after) {
  const char* caption = after ? "Insert Puzzle After." : "Insert Puzzle Before";
  set_message(caption);
  g_entry_message = wxString::FromUTF8(g_msg_buf);
  g_entry_caption = caption;
  g_entry_value = wxString::FromUTF8(g_case_name);
  g_entry_max = CASE_NAME_CUT;
  std::string answer;
  if (!ask_text(parent, &answer)) return;
  const int sel = csel_number;
  if (sel < 0) return;
  const int index = after ? sel + 1 : sel;
  const std::string name = utf8_cut(utf8_cut(answer, ENTRY_TEXT_MAX), CASE_NAME_CUT);
  int ok = 0;
  with_engine([&ok, index, &name] { ok = insert_puzzle(index, name.c_str()); });
  if (ok) saved_at(index);
}

static void resave(wxWindow* parent, int id) {
  const int cur = g_cur_case;
  if (cur < 0 || cur >= g_puzzle_count) return;
  int r = 0;
  if (!with_engine([&r, cur] { r = verify_puzzle_index(nullptr, cur); })) return;
  if (r < 0) {
    // The negated result picks the text: -1 gives text 1, the changed file, and -2 gives text 2.
    // Anything lower falls back to text 0, which keeps k inside the table.
    const int k = -r <= 2 ? -r : 0;
    wxMessageBox(g_resave_error_texts[k], "Delete Puzzle", wxOK | wxICON_EXCLAMATION, parent);
    enable_resave_items(0);
    return;
  }
  // A plain resave asks nothing and changes neither name nor position, so the list needs no
  // refill; only the saved undo position moves, and only if the save worked.
  if (id == ID_RESAVE) {
    int ok = 0;
    with_engine([&ok, cur] {
      ok = save_puzzle(cur, g_case_name);
      if (ok) g_undo_depth_saved = g_undo_depth.load();
    });
    return;
  }
  save_through_dialog(parent, id, cur,
                      id == ID_RESAVE_NOTES ? "Resave Puzzle and Edit" : "Resave Puzzle with URL");
}

static void delete_selected(wxWindow* parent) {
  const int sel = csel_number;
  if (sel < 0 || sel >= g_puzzle_count) return;
  const bool current = sel == g_cur_case;
  const char* text = current ? "Deleting the current puzzle from file!\nPuzzle can be resaved "
                               "elsewhere.\nDelete?"
                             : "Delete ?";
  const long style = current ? wxOK | wxCANCEL | wxICON_EXCLAMATION : wxOK | wxCANCEL;
  wxMessageDialog ask(parent, text, "Delete Puzzle", style);
  if (ask.ShowModal() != wxID_OK) return;
  int ok = 0;
  if (!with_engine([&ok, sel] { ok = delete_puzzle(sel); })) return;
  if (!ok) return;
  const int before = g_cur_case;
  // The puzzles behind a deleted one move up by one. With 7 current, deleting 3 makes it 6,
  // deleting 9 changes nothing, and deleting 7 itself leaves -1, no current puzzle, with nothing
  // to resave over.
  if (sel < g_cur_case) {
    g_cur_case = g_cur_case - 1;
  } else if (sel == g_cur_case) {
    g_cur_case = -1;
    enable_resave_items(0);
  }
  if (g_cur_case != before) with_engine([] { save_last(0); });
  fill_puzzle_list(0);
  select_in_list(sel);
}

// mods: those of the key or click that started the load; any of them held
// asks for the case number when the puzzle starts.
static void load_selected(int mods) {
  const int sel = csel_number;
  // The list's lines but the last are the file's puzzles; the engine's count
  // is checked again under its lock, where a load may have changed it.
  if (sel < 0 || !g_puzzle_combo || sel + 1 >= (int)g_puzzle_combo->GetCount()) return;
  // A search stops at once; the load waits for the lock.
  g_stop_request = 1;
  // sel and mods are captured by value because the call may run after this function has returned.
  engine_call_in_order([sel, mods] {
    if (sel >= g_puzzle_count) return;
    g_load_mods = mods;
    G_RELOAD = 1;
    enable_resave_items(1);
    g_restart = 1;
    g_stop_request = 1;
    g_cur_case = sel;
    fill_puzzle_list(1);
  });
}

static void choose_puzzle_file() {
  wxString picked;
  {
    // The inner block destroys the picker before the confirmation opens; only the path outlives
    // it.
    SudokuFileDialog dialog(nullptr, wxString::FromUTF8(g_puzzle_dir),
                            wxString::FromUTF8(g_puzzle_file));
    if (dialog.ShowModal() != wxID_OK || dialog.m_selectedPath.empty()) return;
    picked = dialog.m_selectedPath;
  }
  wxMessageDialog confirm(nullptr, "Use this puzzle file?", "Confirm", wxYES_NO | wxICON_QUESTION);
  if (confirm.ShowModal() != wxID_YES) return;
  wxCharBuffer mb = picked.mb_str();
  std::snprintf(g_picked_path, sizeof g_picked_path, "%s", mb.data() ? mb.data() : "");
  const size_t dir_len = std::strlen(g_puzzle_dir);
  const bool named = dir_len > 0;
  std::string name;
  if (named) {
    const char* rest = g_picked_path;
    // A path under the puzzle directory is kept relative to it: with "/data/sud",
    // "/data/sud/a/b.sud" becomes "a/b.sud". The test for '/' keeps "/data/sud2/c.sud" whole,
    // although it starts with the same letters.
    if (std::strncmp(rest, g_puzzle_dir, dir_len) == 0 && rest[dir_len] == '/') rest += dir_len + 1;
    const size_t len = std::strlen(rest);
    // Equal length is refused too, since the terminating zero needs a byte; the memcpy below
    // copies it by taking size() + 1.
    if (len >= PUZZLE_FILE_SIZE) {
      log_text("Select Puzzle File: the file's path is too long\n", 3);
      return;
    }
    name.assign(rest, len);
  }
  // The current file changes: a busy engine makes the choice wait, in order,
  // rather than lose it.
  engine_call_in_order([named, name] {
    if (named) std::memcpy(g_puzzle_file, name.c_str(), name.size() + 1);
    set_frame_title(g_puzzle_dir, g_puzzle_file, g_cur_case);
    fill_puzzle_list(2);
    if (g_puzzle_combo) g_puzzle_combo->SetBackgroundColour(wxColour(238, 238, 238));
    g_cur_case = 0;
    csel_number = 0;
    select_in_list(0);
    if (g_puzzle_combo) g_puzzle_combo->Refresh();
  });
}

void puzzle_file_command(wxWindow* parent, int id, int from_explorer) {
  (void)from_explorer;
  g_msg_buf[0] = 0;
  switch (id) {
    case ID_STORE_DIAGRAM: with_engine([] { save_diagram(); }); break;
    case ID_RETRIEVE_DIAGRAM: with_engine([] { recompare_diagram(); }); break;
    case ID_LOAD_PUZZLE: case ID_LOAD_PUZZLE_ALT: load_selected(g_key_mods); break;
    // The load button's own press.
    case ID_BUTTON_LOAD_FILE: load_selected(g_button_mods); break;
    case ID_SELECT_PUZZLE_FILE: choose_puzzle_file(); break;
    case ID_SAVE_PATTERN:
      save_through_dialog(parent, id, g_puzzle_count, "Save as Sample");
      break;
    case ID_SAVE_PATTERN_NO_ELIMS:
      save_through_dialog(parent, id, g_puzzle_count, "Save as Sample");
      break;
    case PUZZLE_COMBO_ID:
      if (g_puzzle_combo) csel_number = g_puzzle_combo->GetSelection();
      break;
    case ID_SAVE_TO_SELECTED: case ALIAS_SAVE:
      save_through_dialog(parent, ID_SAVE_TO_SELECTED, csel_number, "Save Puzzle to Selected");
      break;
    case ID_SAVE_AS_NEW: case ALIAS_APPEND:
      save_through_dialog(parent, ID_SAVE_AS_NEW, g_puzzle_count, "Save as New Puzzle");
      break;
    case ID_SAVE_AFTER: case ALIAS_AFTER:
      if (csel_number == g_puzzle_count - 1)
        save_through_dialog(parent, ID_SAVE_AFTER, g_puzzle_count, "Insert Puzzle After.");
      else
        insert_through_dialog(parent, true);
      break;
    case ID_SAVE_BEFORE: case ALIAS_BEFORE: insert_through_dialog(parent, false); break;
    case ID_DELETE_PUZZLE: delete_selected(parent); break;
    case ID_RESAVE: case ID_RESAVE_NOTES: case ID_RESAVE_URL: resave(parent, id); break;
    default: break;
  }
  colour_puzzle_list_text();
  EngineTryLock lock;
  // Runs for every id, unknown ones included. If the engine is busy and this is not a call being
  // served for it, the selections stay.
  if (lock.owns() || g_serving_engine_call) clear_selections(3);
}
