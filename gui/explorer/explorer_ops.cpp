/*
 * Carries out the explorer's menu commands on puzzles inside a file and on files and directories
 * in the tree. Tree commands resolve the clicked item with `FindMenuEntry`, check it with `lstat`,
 * ask the user where needed, change the disk and end in `RefreshTrees`, with `m_newEntry` naming a
 * new or renamed entry. `CopyFile` and `PasteFile` share `m_copybuf`, `m_copybufName` and
 * `m_copybufState`: a copy is a snapshot in the clipboard directory, a cut only a marked path.
 * Puzzle commands run through `with_engine_after_waiting` and then update the pane's case count.
 */
#include <sys/stat.h>
#include <unistd.h>
#include <wx/progdlg.h>
#include <wx/textdlg.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "engine/engine.h"
#include "gui/bridge/bridge.h"
#include "gui/frame/control_state.h"
#include "gui/commands/dispatcher.h"
#include "gui/explorer/explorer.h"

static bool ask_text_dialog(wxWindow* parent, const wxString& message, const wxString& caption, const wxString& value,
                            std::string* answer) {
  // Has to be paired with the call after `ShowModal`, which is reached for OK and Cancel alike.
  block_key_input(1);
  wxTextEntryDialog dialog(parent, message, caption, value, wxOK | wxCANCEL);
  // A name and its ".sud": the answers keep no more.
  dialog.SetMaxLength(PFE_NAME_MAX + 4);
  const bool ok = dialog.ShowModal() == wxID_OK;
  block_key_input(0);
  // Written only on OK, so after a cancel the caller's string is unchanged.
  if (ok) *answer = std::string(dialog.GetValue().utf8_str());
  return ok;
}
// The name prompts go through this pointer, so assigning another function replaces the dialog for
// all of them.
bool (*g_pfe_ask_text)(wxWindow*, const wxString&, const wxString&, const wxString&, std::string*) = ask_text_dialog;

static int ask_ok_box(wxWindow* parent, const wxString& text, const wxString& caption) {
  return wxMessageBox(text, caption, wxOK | wxCANCEL | wxICON_EXCLAMATION, parent) == wxOK ? 1 : 0;
}
int (*g_pfe_ask_ok)(wxWindow*, const wxString&, const wxString&) = ask_ok_box;

static int ask_erase() { return g_pfe_ask_ok(g_pfe_frame, "Erase ?", "Confirm"); }

// The comma expression installs `ask_erase` during static initialization; the bool only gives the
// assignment a place to run.
static const bool s_erase_hook = (g_pfe_ask_erase = ask_erase, true);

// `snprintf` returns the length it needed, so a cut path gives false. "/home/u" needs 13
// characters plus the terminator, so a size of 14 is the smallest that passes.
bool pfe_clip_dir(char* out, size_t size) {
  return std::snprintf(out, size, "%s/_temp", g_home_dir) < (int)size;
}

// ---- Progress of big copies and deletes --------------------------------------

// While a directory tree of more than PFE_PROGRESS_MIN entries is copied,
// moved across file systems or deleted, a modal progress dialog counts its
// entries and lets the toolkit repaint the windows at least every
// PFE_PROGRESS_MS. A move within one file system is a rename and shows none.
enum : int { PFE_PROGRESS_MIN = 100, PFE_PROGRESS_MS = 30, PFE_PROGRESS_COUNT_MAX = 1000000 };

// Null until the first step of a walk; `WalkProgress` destroys the dialog and resets this.
static wxProgressDialog* s_progress = nullptr;
static const char* s_progress_title = "";
static std::chrono::steady_clock::time_point s_progress_last;
static int s_progress_total = 0;

// Called during a walk with the number of entries done. The first call creates the dialog, and
// later calls within `PFE_PROGRESS_MS` of the last update return at once to keep the walk fast.
static void progress_step(int done) {
  const auto now = std::chrono::steady_clock::now();
  if (!s_progress) {
    s_progress = new wxProgressDialog(s_progress_title, wxString::Format("%d files", s_progress_total),
                                      s_progress_total, g_pfe_frame,
                                      wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_ELAPSED_TIME);
  } else if (now - s_progress_last < std::chrono::milliseconds(PFE_PROGRESS_MS)) {
    return;
  }
  s_progress_last = now;
  // With `wxPD_AUTO_HIDE` the dialog closes itself on reaching its maximum, so the value stops one
  // short: of 150 entries, 150 is shown as 149. `WalkProgress` alone ends the dialog.
  s_progress->Update(std::min(done, s_progress_total - 1));
}

// Installs the progress callback for its own lifetime, so early returns also remove it. It has to
// be created before the walk starts.
struct WalkProgress {
  // Marks the object that installed the callback, so one created while another is running does not
  // remove it.
  bool active = false;
  WalkProgress(const std::string& path, bool dir, const char* title) {
    if (!dir || g_pfe_walk_progress) return;
    s_progress_total = pfe_count_entries(path.c_str(), PFE_PROGRESS_COUNT_MAX);
    // 100 entries show no dialog, 101 do.
    if (s_progress_total <= PFE_PROGRESS_MIN) return;
    // Only the pointer is kept, so the title must outlive the walk; callers pass literals.
    s_progress_title = title;
    g_pfe_walk_progress = progress_step;
    active = true;
  }
  ~WalkProgress() {
    if (!active) return;
    // Unhooked before the dialog goes, so no step can reach a destroyed window.
    g_pfe_walk_progress = nullptr;
    if (s_progress) s_progress->Destroy();
    s_progress = nullptr;
  }
};

// ---- Cases ------------------------------------------------------------------

static void after_case_change() {
  const int p = g_pfe_pane_state[2] == 1 ? 1 : 0;
  // `LoadCase`, the list menu and a fill without refresh read this count, so it has to follow each
  // change to the file.
  g_pfe_pane_case_count[p] = g_puzzle_count;
}

void D_POP5::CopyCases() {
  std::vector<int> rows = SelectedRows();
  if (rows.empty()) return;
  // `rows` is captured by reference, which relies on the call finishing before it returns.
  // `NewFile` depends on the same when it reads `ok`.
  with_engine_after_waiting([&rows] { pfe_copy_cases(rows, g_pfe_two_panes == 0); });
}

// Kind 2 asks about a whole file, any other kind about puzzles in one. Nonzero means go ahead.
int confirm_delete(int kind) {
  if (kind == 2)
    return g_pfe_ask_ok(g_pfe_frame,
                        "This file contains the current puzzle ...\n\nThe current puzzle will remain in the edit "
                        "buffer.              \n\nDelete?",
                        "Delete File");
  return g_pfe_ask_ok(g_pfe_frame,
                      "Deleting the current puzzle from this file ...\n\nThe current puzzle will remain in the edit "
                      "buffer.        \n\nDelete?",
                      "Delete Puzzle(s)");
}

// The question is asked before the engine is taken, so it does not wait while the dialog is open.
void D_POP5::DeleteCases() {
  std::vector<int> rows = SelectedRows();
  if (rows.empty()) return;
  // Deleting the loaded case asks first.
  if (is_last_file() && g_cur_case >= 0 && std::find(rows.begin(), rows.end(), (int)g_cur_case) != rows.end() &&
      !confirm_delete(1))
    return;
  with_engine_after_waiting([&rows] {
    // A fill resets the comparison of the two panes, so it is made afresh before the file changes.
    pfe_check_same_file();
    // A result of -2 leaves the remembered count as it was.
    if (pfe_delete_rows(rows) != -2) after_case_change();
  });
}

void D_POP5::PasteCases(int after) {
  std::vector<int> rows = SelectedRows();
  with_engine_after_waiting([&rows, after] {
    pfe_check_same_file();
    // Only a positive result updates the count. An empty selection is not turned away here but
    // passed on to `pfe_paste_rows`.
    if (pfe_paste_rows(rows, after) > 0) after_case_change();
  });
}

// ---- Tree clipboard and entries ----------------------------------------------

void D_POP5::ClearCopybuf(const char* path) {
  // Called after a delete, so that a marked entry that no longer exists cannot be pasted. Only an
  // exact match of the path counts.
  if (m_copybufState != 0 && std::strcmp(m_copybuf, path) == 0) {
    m_copybuf[0] = 0;
    m_copybufState = 0;
    log_text("cleared copybuf\n", 4);
  }
}

// The menu entry's index, label and full path; false when it is not in the
// current tree.
struct D_POP5::MenuEntry {
  int index = -1;
  std::string rel, label, path;
};
// The index is checked before it is used on `m_paths`, and it is filled in even when the result is
// false.
bool D_POP5::FindMenuEntry(MenuEntry* e) const {
  e->index = ItemIndex(m_menuItem);
  if (e->index < 0 || e->index >= (int)m_paths->size() || !m_tree) return false;
  e->rel = (*m_paths)[e->index];
  e->label = std::string(m_tree->GetItemText(m_menuItem).utf8_str());
  // The root has an empty relative path and gets no slash; "a/b.sud" becomes the root followed by
  // "/a/b.sud".
  e->path = std::string(pfe_root(g_pfe_pane_state[2])) + (e->rel.empty() ? "" : "/" + e->rel);
  return true;
}

// "a/b.sud" gives "b.sud"; a path without a slash is returned whole.
static std::string last_component(const std::string& rel) {
  size_t s = rel.rfind('/');
  return s == std::string::npos ? rel : rel.substr(s + 1);
}

// A copy is taken at once, so later changes to the original do not reach the paste. A cut touches
// nothing on disk until `PasteFile` moves it.
void D_POP5::CopyFile(int cut) {
  std::puts("pop5:copy_file");
  std::fflush(stdout);
  MenuEntry e;
  if (!FindMenuEntry(&e)) return;
  struct stat st;
  // `lstat` does not follow symbolic links, so a link is judged as itself.
  if (lstat(e.path.c_str(), &st) != 0) {
    log_text(errno == ENOENT ? "No such file\n" : "Copy:no such file 30\n", errno == ENOENT ? 4 : 3);
    return;
  }
  if (!(st.st_mode & S_IRUSR)) {
    log_text("Copy:can't copy file \n", 4);
    return;
  }
  // The owner's write bit is required for a copy too, not just for a cut.
  if (!(st.st_mode & S_IWUSR)) {
    log_text("Copy:readonly/system file\n", 4);
    return;
  }
  const std::string name = last_component(e.rel);
  const bool dir = S_ISDIR(st.st_mode);
  char clip[PFE_COPYBUF_SIZE];
  if (!pfe_clip_dir(clip, sizeof clip) || !pfe_name_ok(name.c_str())) {
    log_text("Copy: move to temp fail 32\n", 3);
    return;
  }
  // A copy replaces the previous snapshot in the clipboard directory; a cut
  // entry was never moved there and stays where it is.
  if (m_copybufState & COPYBUF_COPY) {
    std::puts("pop5:====>sud_copy_dir 1x");
    // A failed removal matters only if the old snapshot still exists; one that is already gone
    // does not block the new copy.
    if (!pfe_remove_clip_entry(clip, m_copybuf) && pfe_exists(m_copybuf)) {
      log_text("Copy:delete buffer fail 31\n", 3);
      return;
    }
  }
  // Emptied before the new entry is made, so a copy that fails below leaves nothing to paste
  // instead of a path that was just removed.
  m_copybuf[0] = 0;
  m_copybufState = 0;
  if (cut) {
    std::puts("pop5:====>sud_copy_dir 2x");
    std::snprintf(m_copybuf, sizeof m_copybuf, "%s", e.path.c_str());
  } else {
    std::puts("pop5:====>sud_copy_dir 3x");
    pfe_make_clip_dir(clip);
    std::string target = std::string(clip) + "/" + name;
    WalkProgress progress(e.path, dir, "Copying");
    // The length is tested before copying, because `m_copybuf` must hold the whole target path for
    // the later paste.
    if (target.size() >= sizeof m_copybuf ||
        sud_copy_dir(e.path.c_str(), target.c_str(), SUD_COPY, dir ? SUD_IS_DIR : 0) != SUD_DONE) {
      log_text("Copy: move to temp fail 32\n", 3);
      // Clears away whatever a failed copy left behind.
      pfe_remove_clip_entry(clip, target.c_str());
      return;
    }
    std::snprintf(m_copybuf, sizeof m_copybuf, "%s", target.c_str());
  }
  std::snprintf(m_copybufName, sizeof m_copybufName, "%s", name.c_str());
  // Set last, once path and name are in place, since a nonzero state is what lets `PasteFile` go
  // on.
  m_copybufState = (cut ? COPYBUF_CUT : COPYBUF_COPY) | (dir ? COPYBUF_DIR : 0);
  std::fflush(stdout);
}

// The clicked item is the target and has to be a directory. With `ask_name` the user can choose
// another name for the pasted entry.
void D_POP5::PasteFile(int ask_name) {
  std::puts("pop5:paste_file");
  std::fflush(stdout);
  MenuEntry e;
  if (m_itemCount <= 0 || !FindMenuEntry(&e)) {
    log_text("Nothing to paste\n", 4);
    return;
  }
  if (m_copybufState == 0 || !m_copybuf[0]) {
    log_text("Paste: no index 40\n", 3);
    return;
  }
  struct stat st;
  if (lstat(e.path.c_str(), &st) != 0) {
    log_text("No such file 41\n", 3);
    return;
  }
  if (!S_ISDIR(st.st_mode)) {
    log_text("Not a directory\n", 4);
    return;
  }
  if (!(st.st_mode & S_IWUSR)) {
    log_text("Target is readonly/system\n", 4);
    return;
  }
  const bool dir = (m_copybufState & COPYBUF_DIR) != 0;
  std::string name = m_copybufName;
  if (ask_name) {
    std::string base = name;
    // The extension is hidden in the prompt and put back afterwards: "hard.sud" is offered as
    // "hard", and the answer "easy" becomes "easy.sud".
    const bool sud = base.find(".sud") != std::string::npos;
    if (sud) base = base.substr(0, base.find(".sud"));
    std::string answer;
    if (!g_pfe_ask_text(m_tree, "New Name", dir ? "Edit Directory Name" : "Edit File Name", wxString::FromUTF8(base),
                        &answer) ||
        answer.empty())
      return;
    // An answer that ends in ".sud" keeps its own.
    const bool has_ext = answer.size() > 4 && answer.compare(answer.size() - 4, 4, ".sud") == 0;
    name = sud && !has_ext ? answer + ".sud" : answer;
  }
  // Checked for a typed name and for the stored one alike, before it becomes part of a path.
  if (!pfe_name_ok(name.c_str())) {
    log_text("Paste: bad name\n", 3);
    return;
  }
  const std::string dest = e.path + "/" + name;
  if (pfe_exists(dest.c_str())) {
    log_text("Paste: an entry of that name exists\n", 4);
    return;
  }
  const bool cut = (m_copybufState & COPYBUF_CUT) != 0;
  std::puts(cut ? (dir ? "pop5:====>sud_copy_dir 1" : "pop5:====>sud_copy_dir 2") : "pop5:====>sud_copy_dir 3");
  std::fflush(stdout);
  // A cut entry moves now, from where it was marked.
  WalkProgress progress(m_copybuf, dir, cut ? "Moving" : "Copying");
  int r = sud_copy_dir(m_copybuf, dest.c_str(), cut ? SUD_MOVE : SUD_COPY, dir ? SUD_IS_DIR : 0);
  if (r != SUD_DONE) {
    // Other results end quietly. In either case the clipboard is kept, so the paste can be tried
    // again.
    if (r == SUD_FAILED) log_text(cut ? "Move failed 42\n" : "Copy Failed 43\n", 3);
    return;
  }
  // After a move the marked path is gone, while a copied snapshot can be pasted again.
  if (cut) {
    m_copybuf[0] = 0;
    m_copybufState = 0;
  }
  const std::string root = pfe_root(g_pfe_pane_state[2]);
  std::string rel = e.rel.empty() ? name : e.rel + "/" + name;
  // Only a file is named as the new entry; a directory leaves this empty.
  std::snprintf(m_newEntry, sizeof m_newEntry, "%s", dir ? "" : rel.c_str());
  if (m_tree && m_menuItem.IsOk()) m_tree->Expand(m_menuItem);
  RefreshTrees(0, 0);
}

void D_POP5::RenameEntry() {
  MenuEntry e;
  if (!FindMenuEntry(&e) || e.index == 0) return;
  // True when both panes hold the same path at this index; `RefreshTrees` is told so. The sizes
  // are checked first because the two lists can differ in length.
  const bool both = g_pfe_two_panes == 1 && g_pfe_kind == 0 && e.index < (int)m_paths0.size() &&
                    e.index < (int)m_paths1.size() && m_paths0[e.index] == m_paths1[e.index];
  // Decided by the label, not by the file system; it chooses the prompt and how the new name is
  // formed.
  const bool file = e.label.find(".sud") != std::string::npos;
  const std::string last = last_component(e.rel);
  if (g_pfe_kind != 1 && e.label != last) {
    log_text("No filename in path\n", 3);
    return;
  }
  struct stat st;
  if (lstat(e.path.c_str(), &st) != 0) {
    log_text("No such file 12\n", 3);
    return;
  }
  if (!(st.st_mode & S_IRUSR)) {
    log_text("Can't edit filename\n", 4);
    return;
  }
  if (!(st.st_mode & S_IWUSR)) {
    log_text("File is readonly/system\n", 4);
    return;
  }
  std::string base = last;
  if (file && base.find(".sud") != std::string::npos) base = base.substr(0, base.find(".sud"));
  std::string answer;
  if (!g_pfe_ask_text(m_tree, "New Name", file ? "Edit File Name" : "Edit Directory Name", wxString::FromUTF8(base),
                      &answer)) {
    RefreshTrees(2, both);
    return;
  }
  // An unchanged name counts as an error and renames nothing.
  if (answer.empty() || answer == base) {
    log_text("Rename error 10\n", 3);
    return;
  }
  // One component only: "../x" or "a/b" never leaves the directory.
  char cut[PFE_ENTRY_NAME_MAX + 1];
  if (!pfe_rename_name(answer.c_str(), file, cut, sizeof cut)) {
    log_text("Rename error 10\n", 3);
    return;
  }
  const std::string name = cut;
  char rel[PFE_PANE_PATH_SIZE];
  // Swaps the last component only: "a/b.sud" with "c.sud" gives "a/c.sud". Results over 498 bytes
  // are refused.
  if (!pfe_replace_last(e.rel.c_str(), name.c_str(), rel, sizeof rel) || std::strlen(rel) > 498) {
    log_text("Filename too loong 9\n", 3);
    log_text("Name length error 11\n", 3);
    return;
  }
  const std::string dest = std::string(pfe_root(g_pfe_pane_state[2])) + "/" + rel;
  // An existing entry of that name is never replaced.
  if (pfe_exists(dest.c_str())) {
    log_text("Rename: an entry of that name exists\n", 4);
    return;
  }
  // `RENAME_NOREPLACE` makes the kernel refuse if the name appeared after the check above; that
  // check is there for its clearer message.
  if (renameat2(AT_FDCWD, e.path.c_str(), AT_FDCWD, dest.c_str(), RENAME_NOREPLACE) != 0) {
    log_text("Rename error 10\n", 3);
    return;
  }
  // The clipboard follows a marked entry that got a new name.
  if (m_copybufState & COPYBUF_CUT && e.path == m_copybuf) std::snprintf(m_copybuf, sizeof m_copybuf, "%s", dest.c_str());
  std::snprintf(m_newEntry, sizeof m_newEntry, "%s", rel);
  RefreshTrees(2, both);
}

void D_POP5::DeleteFile() {
  std::puts("pop5:del_file");
  std::fflush(stdout);
  MenuEntry e;
  int index = ItemIndex(m_menuItem);
  // Tested before `FindMenuEntry`, so the root gets its own message.
  if (index == 0) {
    log_text("Can't Delete root\n", 4);
    return;
  }
  if (!FindMenuEntry(&e)) {
    log_text("Delete, no index 21\n", 3);
    return;
  }
  // The default file is left in place without a message.
  if (e.path == m_defaultFile) return;
  std::puts("pop5: want GROK_WINDOWSxxx");
  struct stat st;
  if (lstat(e.path.c_str(), &st) != 0) {
    log_text("Del file error 23\n", 3);
    return;
  }
  if (!(st.st_mode & S_IRUSR) || !(st.st_mode & S_IWUSR)) {
    log_text("Can't delete file\n", 4);
    return;
  }
  int r;
  if (S_ISDIR(st.st_mode)) {
    std::puts("pop5:====>sud_copy_dir 1y");
    std::fflush(stdout);
    // "Erase ?" comes before the progress.
    if (g_pfe_no_confirm != 1 && !ask_erase()) {
      r = SUD_CANCELLED;
    } else {
      // The inner scope closes the progress dialog before messages are logged and the trees
      // refreshed.
      WalkProgress progress(e.path, true, "Deleting");
      r = sud_copy_dir(e.path.c_str(), nullptr, SUD_DELETE, SUD_IS_DIR | SUD_FORCED);
    }
    if (r == SUD_FAILED) {
      log_text("Del dir error 22\n", 3);
      return;
    }
    if (r == SUD_DONE) {
      ClearCopybuf(e.path.c_str());
      // The loaded puzzle's file went with the directory: keep it in the buffer.
      const std::string prefix = e.path + "/";
      // Compares without the final slash, then requires the end or a slash. For "/lib/a", the
      // directories "/lib/a" and "/lib/a/b" match but "/lib/ab" does not.
      if (g_last_load.havelastload && std::strncmp(g_last_load.dir, prefix.c_str(), prefix.size() - 1) == 0 &&
          (g_last_load.dir[prefix.size() - 1] == 0 || g_last_load.dir[prefix.size() - 1] == '/') && g_cur_case != -1) {
        engine_call_in_order([] {
          log_text("Puzzle saved in buffer\n", 4);
          g_cur_case = -1;
          save_last(0);
        });
      }
    }
  } else {
    bool forced = false;
    // A result of 0 or more is taken to mean that this file holds the current puzzle, which calls
    // for a confirmation of its own.
    if (g_cur_case != -1 && verify_puzzle_index(e.path.c_str(), g_cur_case) >= 0) {
      if (!confirm_delete(2)) return;
      // Queued before the file is deleted, so the puzzle is detached from its case number first.
      engine_call_in_order([] {
        g_cur_case = -1;
        save_last(0);
      });
      forced = true;
    }
    std::puts("pop5:====>sud_copy_dir 2y");
    std::fflush(stdout);
    r = sud_copy_dir(e.path.c_str(), nullptr, SUD_DELETE, forced ? SUD_FORCED : 0);
    if (r == SUD_FAILED) {
      log_text("Del file error 23\n", 3);
      return;
    }
    if (r == SUD_DONE) ClearCopybuf(e.path.c_str());
  }
  // A cancelled delete still reaches the refresh below, whereas a failed one has already returned.
  if (r == SUD_CANCELLED) log_text("Delete was aborted.", 4);
  RefreshTrees(1, 0);
}

void D_POP5::NewFile() {
  std::string answer;
  if (!g_pfe_ask_text(g_pfe_frame, "Name for new Puzzle File:", "New Puzzle File", "newfile", &answer)) return;
  MenuEntry e;
  if (!FindMenuEntry(&e)) {
    log_text("Tree index 1\n", 3);
    return;
  }
  char name[PFE_NAME_MAX + 8];
  if (!pfe_new_file_name(answer.c_str(), name, sizeof name)) {
    log_text("Can't open new puzzle file\n", LOG_ERROR);
    return;
  }
  // Refused up front, as the engine's directory names are limited to `PUZZLE_DIR_SIZE`.
  if (e.path.size() >= PUZZLE_DIR_SIZE) {
    log_text("Pop5:loong file\n", 3);
    return;
  }
  int ok = 0;
  // `ok` is written by the call and read on the next line, so creation must be complete when it
  // returns.
  with_engine_after_waiting([&] { ok = create_puzzle_file(e.path.c_str(), name); });
  if (!ok) return;
  std::string rel = e.rel.empty() ? name : e.rel + "/" + name;
  std::snprintf(m_newEntry, sizeof m_newEntry, "%s", rel.c_str());
  RefreshTrees(0, 0);
}

void D_POP5::NewDir() {
  std::string answer;
  if (!g_pfe_ask_text(g_pfe_frame, "Name for new Directory:", "New Puzzle File", "newdir", &answer)) return;
  MenuEntry e;
  if (!FindMenuEntry(&e)) {
    log_text("Tree index 2\n", 3);
    return;
  }
  char name[PFE_NAME_MAX + 8];
  if (!pfe_new_dir_name(answer.c_str(), name, sizeof name)) {
    log_text("Can't make directory\n", 3);
    return;
  }
  std::puts("pop5:sud_make_dir");
  std::fflush(stdout);
  const std::string path = e.path + "/" + name;
  // The process umask reduces the mode 0777. An existing file of the same name also gives
  // `EEXIST`.
  if (mkdir(path.c_str(), 0777) != 0) {
    log_text(errno == EEXIST ? "Directory exists.\n" : "Can't make directory\n", 3);
    return;
  }
  std::string rel = e.rel.empty() ? name : e.rel + "/" + name;
  std::snprintf(m_newEntry, sizeof m_newEntry, "%s", rel.c_str());
  RefreshTrees(0, 0);
}

// ---- URLs -------------------------------------------------------------------

int goto_url() {
  // Works on a local copy, so the text that was checked is the text that is opened.
  char url[PUZZLE_URL_SIZE];
  std::snprintf(url, sizeof url, "%s", g_puzzle_url);
  if (!is_http_url(url)) {
    log_text("Not a web address\n", 4);
    return 0;
  }
  // Started without a shell and not waited for: the GUI stays live.
  const char* argv[] = {"xdg-open", url, nullptr};
  // An asynchronous `wxExecute` returns a process id, so 1 means that xdg-open was started, not
  // that a page was shown.
  return wxExecute(argv, wxEXEC_ASYNC) > 0 ? 1 : 0;
}
