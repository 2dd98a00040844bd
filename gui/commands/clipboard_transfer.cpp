/*
 * Carries text between the engine's buffers and the system clipboard, and runs the dialogs that
 * name a picture or pick a case by number. For a copy the engine fills g_clip_buf inside
 * with_engine, and the text goes to the clipboard afterwards; a paste goes the other way into
 * g_paste_buf. The copies clear the buffer's first byte beforehand, so a buffer still empty means
 * that nothing was produced. Picture saves retry while the engine is busy and advance the image
 * index that default_image_name puts into the next name.
 */
#include "gui/commands/clipboard_transfer.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>
#include <wx/utils.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/path_store.h"
#include "engine/files/clip_export.h"
#include "engine/files/defs_file.h"
#include "engine/files/puzzle_file.h"
#include "engine/host.h"
#include "engine/files/image_export.h"
#include "engine/render/view_handover.h"
#include "gui/bridge/bridge.h"
#include "gui/frame/frame.h"
#include "gui/frame/control_state.h"

// Stands in until the board input's own block lands: the key handlers do not
// fill the mailbox yet, so there is nothing more to block.

static void focus_frame() {
  if (g_main_frame) g_main_frame->SetFocus();
}

// The other two entry modes are cleared before truth entry is set, and the remaining option bits
// keep their values.
static void truth_entry_mode() {
  g_logic_opts.fetch_and(~(u32)(LOGIC_CAND_ENTRY | LOGIC_COVER_GROUPS));
  g_logic_opts.fetch_or(LOGIC_TRUTH_ENTRY);
}

// g_clip_buf onto the clipboard; false when the clipboard refused.
static bool put_clip_buf(int colour_fail) {
  (void)colour_fail;
  if (!wxTheClipboard->Open()) {
    log_text("Can't open clipboard\n", 3);
    return false;
  }
  // strnlen stops at CLIP_BUF_SIZE even when the buffer holds no terminator.
  wxString text = wxString::FromUTF8(g_clip_buf, strnlen(g_clip_buf, CLIP_BUF_SIZE));
  wxTheClipboard->Clear();
  // The clipboard takes ownership of the data object, so it must not be deleted here.
  bool ok = wxTheClipboard->SetData(new wxTextDataObject(text));
  // Flush asks the system to keep the text available after the program exits.
  wxTheClipboard->Flush();
  wxTheClipboard->Close();
  if (!ok) log_text("Can't open clipboard\n", 3);
  return ok;
}

int copy_puzzle_to_clipboard(int mode) {
  // with_engine's result is not looked at: a busy engine leaves this byte 0, and the copy ends in
  // the failure message below.
  g_clip_buf[0] = 0;
  with_engine([mode] { copy_grid_text(mode); });
  if (!g_clip_buf[0]) {
    log_text("Clipboard failed 1\n", 3);
  } else if (put_clip_buf(3)) {
    log_text(mode == 1 ? "Copy 81 digit puzzle\n" : mode == 2 ? "Copy PM grid\n" : "Copy PM grid & puzzle\n", 0);
  }
  focus_frame();
  return 0;
}

void copy_logic_to_clipboard(int type) {
  g_clip_buf[0] = 0;
  with_engine([type] {
    switch (type) {
      case 1:
      case 2:
        // With no path the buffer stays empty and the call reports a failure.
        if (g_path_count) copy_set_solution(g_cur_path, nullptr, 0, type == 2);
        break;
      case 3: copy_set_matrix(); break;
      case 5:
      case 6:
      // Types 5 to 7 become diagram styles 0 to 2.
      case 7: copy_logic_diagram(type - 5); break;
      default: break;
    }
  });
  if (!g_clip_buf[0]) {
    log_text("Clipboard failed 2\n", 3);
  } else if (put_clip_buf(3)) {
    if (type == 1) log_text("Copy set solution\n", 1);
    else if (type == 3) log_text("Copy set matrix\n", 1);
    else if (type >= 5 && type <= 7) log_text("Copy logic diagram\n", 1);
  }
  focus_frame();
}

// The clipboard stays open through the dialog, so each return after a successful open has to close
// it. Text that is too long, a busy engine or Cancel returns 0 and leaves the entry mode alone;
// the other ways out switch to truth entry. The text is in g_paste_buf before the user answers, so
// only a non-zero result says that it was accepted.
int paste_from_clipboard() {
  if (!wxTheClipboard->Open()) {
    truth_entry_mode();
    focus_frame();
    return 0;
  }
  int result = 0;
  if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT)) {
    wxTextDataObject data;
    wxTheClipboard->GetData(data);
    // The buffer belongs to the string: keep the string alive while it is read.
    const wxString text = data.GetText();
    wxScopedCharBuffer utf8 = text.utf8_str();
    size_t n = utf8.length();
    // The limit counts UTF-8 bytes without the terminator: 2998 bytes are taken and fill 2999 in
    // the buffer.
    if (n > PASTE_TEXT_MAX) {
      log_text("Clipobard: Too long\n", 3);
      focus_frame();
      wxTheClipboard->Close();
      return 0;
    }
    // The lock covers just the copy, not the dialog that follows.
    bool copied = with_engine([&] {
      std::memcpy(g_paste_buf, utf8.data(), n);
      g_paste_buf[n] = 0;
    });
    if (!copied) {
      focus_frame();
      wxTheClipboard->Close();
      return 0;
    }
    wxMessageDialog box(g_main_frame, data.GetText(), "Data", wxOK | wxCANCEL);
    if (box.ShowModal() != wxID_OK) {
      log_text("Cancel\n", 1);
      focus_frame();
      wxTheClipboard->Close();
      return 0;
    }
    // One more than the length, so an accepted empty text gives 1 and differs from 0; 81 digits
    // give 82.
    result = (int)n + 1;
  }
  truth_entry_mode();
  focus_frame();
  wxTheClipboard->Close();
  return result;
}

// A puzzle named "Ab cd" with image index 7 gives "Ab_c007". Names shorter than four characters
// are padded with '_'.
std::string default_image_name() {
  const char* name = nullptr;
  int sel = csel_number;
  // csel_number can equal the puzzle count, as fill_puzzle_list sets it in mode 13; that line has
  // no name, and the result starts with "____".
  if (sel >= 0 && sel < g_puzzle_count && sel < MAX_PUZZLES) name = g_case_names[sel];
  // Four code points of the name; only safe ASCII characters stay.
  wxString w = name ? wxString::FromUTF8(name) : wxString();
  std::string out;
  for (size_t i = 0; i < 4; i++) {
    wxUniChar c = i < w.length() ? w[i] : wxUniChar(' ');
    unsigned v = (unsigned)c.GetValue();
    bool safe = (v >= 'A' && v <= 'Z') || (v >= 'a' && v <= 'z') || (v >= '0' && v <= '9') ||
                v == '_' || v == '-';
    out += safe ? (char)v : '_';
  }
  char index[8];
  std::snprintf(index, sizeof index, "%03d", (int)g_defs.g_image_index);
  return out + index;
}

// copy_frame_region, waiting a little for an engine that is between two
// looks at its mailbox (a paint holds the lock for a few milliseconds).
static int copy_region_when_free(int type, const char* name) {
  // A negative result means try again; 0 or more ends the loop, and the callers count only 1 as
  // written. With 50 tries and 49 sleeps of 4 ms, the sleeps add up to 196 ms at most.
  int r = -1;
  for (int i = 0; i < IMAGE_LOCK_TRIES && r < 0; i++) {
    if (i) wxMilliSleep(IMAGE_LOCK_WAIT_MS);
    r = copy_frame_region(type, name);
  }
  if (r < 0) show_engine_busy();
  return r;
}

void save_grid_image(wxWindow* window, int flags) {
  int type = flags & IMAGE_TYPE_MASK;
  // The first frame of a movie moves the mode from 1 to 2 and restarts the index. This must come
  // before the name is built, so that the first frame is numbered 000.
  if ((flags & IMAGE_MOVIE_FRAME) && g_movie_mode == 1) {
    g_movie_mode = 2;
    g_defs.g_image_index = 0;
  }
  std::string name = default_image_name();
  if (flags & IMAGE_MOVIE_FRAME) {
    // A frame not written has been logged by the export.
    if (copy_region_when_free(type, name.c_str()) != 1) return;
    log_text("Save frame\n", 2);
    g_defs.g_image_index = (u16)(g_defs.g_image_index + 1);
    return;
  }
  // Key input stays blocked while the dialog is up; OK and Cancel both reach the unblocking call
  // at the end.
  block_key_input(1);
  wxTextEntryDialog dialog(window, "Image name:", "Save Image", wxString::FromUTF8(name.c_str()),
                           wxOK | wxCANCEL);
  // This limit counts characters, not bytes: 199 two-byte characters make 398 bytes, hence the cut
  // below.
  dialog.SetMaxLength(IMAGE_NAME_MAX);
  if (dialog.ShowModal() == wxID_OK) {
    const wxString value = dialog.GetValue();
    wxScopedCharBuffer utf8 = value.utf8_str();
    // At most 199 bytes, never splitting a character.
    size_t n = utf8.length();
    if (n > IMAGE_NAME_MAX) {
      // If a two-byte character sits at bytes 198 and 199, n steps back from 199 to 198 and the
      // whole character is dropped.
      n = IMAGE_NAME_MAX;
      while (n > 0 && ((unsigned char)utf8.data()[n] & 0xC0) == 0x80) n--;
    }
    std::string entered(utf8.data(), n);
    if (copy_region_when_free(type, entered.c_str()) == 1)
      g_defs.g_image_index = (u16)(g_defs.g_image_index + 1);
  }
  block_key_input(0);
}

void load_case_dialog(int arg) {
  (void)arg;
  // Called from the engine thread, this makes the engine wait until the dialog is closed.
  run_on_gui([]() {
    block_key_input(1);
    wxTextEntryDialog dialog(nullptr, "Load Case Number:", "Load Case Number", "0", wxOK | wxCANCEL);
    dialog.SetMaxLength(CASE_NUMBER_DIGITS);
    if (dialog.ShowModal() == wxID_OK) {
      long n = std::strtol(dialog.GetValue().utf8_str().data(), nullptr, 10);
      // The user counts from 1 and the program from 0: 5 becomes 4. Text that is no number, and
      // values outside 1 to 1000000, give 0, the first case, as does a number past the end of the
      // list.
      int k = n >= 1 && n <= CASE_NUMBER_LAST ? (int)(n - 1) : 0;
      if (k >= g_puzzle_count) k = 0;
      // All three words are set before fill_puzzle_list, which marks and selects the line that
      // g_cur_case names.
      case_num = k;
      g_cur_case = k;
      csel_number = k;
      char line[48];
      std::snprintf(line, sizeof line, "loading case %d\n", k + 1);
      log_text(line, 1);
      fill_puzzle_list(0);
    }
    block_key_input(0);
  });
}
