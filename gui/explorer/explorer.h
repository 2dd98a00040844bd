// The puzzle-file explorer: a frame with one or two panes, each a directory
// tree of .sud files beside the case list of the file opened in it, in three
// modes (Puzzle File Explorer, Sample Library, Edit Library). There is one
// explorer at a time; its controls and trees are its own.
#pragma once
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/treectrl.h>
#include <wx/wx.h>

#include <string>
#include <vector>

#include "engine/core/types.h"
#include "engine/files/explorer_files.h"

enum : int {
  ID_PFE_OPEN3D = 17900,
  ID_PFE_OPEN2D = 17901,
  ID_PFE_NOCONFIRM = 17902,
  ID_PFE_TREE = 17903,
  ID_PFE_NOTEBOOK = 17904,
  ID_PFE_LIST = 17905,
  ID_PFE_CUT_CASES = 17906,
  ID_PFE_COPY_CASES = 17907,
  ID_PFE_DELETE_CASES = 17908,
  ID_PFE_PASTE_BEFORE = 17909,
  ID_PFE_PASTE_AFTER = 17910,
  ID_PFE_EDIT_INFO = 17911,
  ID_PFE_CUT_FILE = 17912,
  ID_PFE_COPY_FILE = 17913,
  ID_PFE_DELETE_FILE = 17914,
  ID_PFE_PASTE_FILE = 17915,
  ID_PFE_PASTE_FILE_AS = 17916,
  ID_PFE_RENAME = 17917,
  ID_PFE_SAVE_AFTER = 17919,
  ID_PFE_SAVE_BEFORE = 17920,
  ID_PFE_SAVE_TO = 17921,
  ID_PFE_GOTO_URL = 17922,
  ID_PFE_SAVE_NEW = 17923,
  ID_PFE_EDIT_URL = 17925,
  ID_PFE_NEW_FILE = 17927,
  ID_PFE_NEW_DIR = 17928,
  // Buffer sizes of the explorer's paths.
  PFE_PANE_PATH_SIZE = 600,
  PFE_REL_SIZE = 2048,
  PFE_RESELECT_SIZE = 800,
  PFE_COPYBUF_SIZE = 850,
  PFE_TITLE_SIZE = 500,
  // Explorer list styles: always a scroll bar, single or extended selection.
  PFE_LIST_STYLE_SINGLE = wxLB_ALWAYS_SB | wxLB_SINGLE,
  PFE_LIST_STYLE_EXTENDED = wxLB_ALWAYS_SB | wxLB_EXTENDED,
  // Tree clipboard states: 4 a directory, 1 a cut, 2 a copy.
  COPYBUF_CUT = 1,
  COPYBUF_COPY = 2,
  COPYBUF_DIR = 4,
};

class TTree;
class YList;

class D_POP5 : public wxFrame {
 public:
  D_POP5(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
         long style, const wxString& name);
  ~D_POP5() override;
  // The open explorer (g_pfe_frame), or null.
  static D_POP5* Live();
  // The case list after the main frame refilled the puzzle list (its mode).
  void RefreshCaseList(int mode);

 private:
  // The trees and lists hand their events to their window.
  friend class TTree;
  friend class YList;
  friend class D_POP5Evt;
  // The tree's entry a context menu was opened on.
  struct MenuEntry;
  // Words of m_treeIndex: the root path's length, the panes' item counts.
  enum : int { TI_ROOT_LEN = 9, TI_COUNT1 = 10, TI_COUNT0 = 11 };

  void VwXinit();
  void OnEnterWindow(wxMouseEvent& event);
  void OnClose(wxCloseEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnWindowDestroy(wxWindowDestroyEvent& event);
  void OnCommand(wxCommandEvent& event);
  void OnPageChanged(wxBookCtrlEvent& event);
  void OnListSelect(wxCommandEvent& event);
  void OnListDClick(wxCommandEvent& event);
  void OnClosed();

  // Panes and trees.
  void SelectPane(int pane);
  // Index of item in the current item array over its first m_itemCount entries; -1.
  int ItemIndex(const wxTreeItemId& item) const;
  void StartView(TTree* tree, YList* list, std::vector<std::string>* paths, int pane, wxTreeItemId* items,
                 i32* count_out, const char* root);
  void MarkItem(TTree* tree, const std::string& path, const wxTreeItemId& item, int is_file);
  int OpenFileChecked(const char* root, int pane);
  int OpenFile(const char* root, int pane);
  std::string ReselectPath(TTree* tree, wxTreeItemId* items, std::vector<std::string>* paths, int count, int pane,
                           bool removed);
  void RefreshTrees(int mode, int both_panes);
  void OnTreeSelChanged(TTree* tree, wxTreeEvent& event);
  void OnTreeMouse(wxMouseEvent& event);
  void OnTreeRightDown(TTree* tree, wxMouseEvent& event);

  // Case list.
  void LoadCaseWindow(int sel, int refresh);
  void SetTop();
  void EnableKeep();
  void LoadCase(int sel);
  // The selected rows of the current case list, increasing.
  std::vector<int> SelectedRows() const;
  void OnListWheel(YList* list, wxMouseEvent& event);
  void OnListRightDown(YList* list, wxMouseEvent& event);

  // Case, file and directory operations.
  void CopyCases();
  void DeleteCases();
  void PasteCases(int after);
  void ClearCopybuf(const char* path);
  bool FindMenuEntry(MenuEntry* e) const;
  void CopyFile(int cut);
  void PasteFile(int ask_name);
  void RenameEntry();
  void DeleteFile();
  void NewFile();
  void NewDir();

  // Controls. The current tree and list are those of the pane shown.
  wxButton* m_keepButton = nullptr;
  wxButton* m_restoreButton = nullptr;
  wxCheckBox* m_noConfirmBox = nullptr;
  wxCheckBox* m_open3dBox = nullptr;
  wxCheckBox* m_open2dBox = nullptr;
  wxNotebook* m_notebook = nullptr;
  wxWindow* m_page0 = nullptr;
  wxWindow* m_page1 = nullptr;
  TTree* m_tree0 = nullptr;
  TTree* m_tree1 = nullptr;
  TTree* m_tree = nullptr;
  YList* m_list0 = nullptr;
  YList* m_list1 = nullptr;
  YList* m_list = nullptr;

  // The trees' items and their paths under the pane's root, by index; the
  // current pane's arrays and item count.
  wxTreeItemId m_items0[PFE_TREE_MAX], m_items1[PFE_TREE_MAX];
  wxTreeItemId* m_items = m_items0;
  std::vector<std::string> m_paths0, m_paths1;
  std::vector<std::string>* m_paths = &m_paths0;
  std::vector<std::string> m_expanded;
  i32 m_treeIndex[13] = {};
  i32 m_itemCount = 0;
  wxTreeItemId m_openItem[2];
  wxTreeItemId m_menuItem;
  i32 m_reselectIndex = -1;
  i32 m_ready = 0;
  i32 m_keepEnabled = 0;
  i32 m_exitMode = 1;
  i32 m_listStyle = PFE_LIST_STYLE_EXTENDED;
  i32 m_rowHeight = 13;
  char m_relPath[PFE_REL_SIZE] = {};
  char m_reselectPath[PFE_RESELECT_SIZE] = {};
  char m_newEntry[PFE_PANE_PATH_SIZE] = {};
  char m_defaultFile[PFE_PANE_PATH_SIZE] = {};
  // The tree clipboard: the marked or copied entry's path, its name, its
  // COPYBUF_ state.
  char m_copybuf[PFE_COPYBUF_SIZE] = {};
  char m_copybufName[PFE_PANE_PATH_SIZE] = {};
  u32 m_copybufState = 0;

  DECLARE_EVENT_TABLE()
};

// The explorer's window, or null: the top-level parent of w when it is one.
D_POP5* pfe_window_of(wxWindow* w);

class TTree : public wxTreeCtrl {
 public:
  TTree(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
      : wxTreeCtrl(parent, id, pos, size, style, wxDefaultValidator, "tree") {}
  void tree_tree(wxTreeEvent& event);
  void OnMouse(wxMouseEvent& event);
  void OnRightDown(wxMouseEvent& event);

 private:
  DECLARE_EVENT_TABLE()
};

class YList : public wxListBox {
 public:
  YList(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
      : wxListBox(parent, id, pos, size, 0, nullptr, style, wxDefaultValidator, "listBox") {}
  void OnMouseWheel(wxMouseEvent& event);
  void lmouse_on_select(wxMouseEvent& event);

 private:
  DECLARE_EVENT_TABLE()
};

// The panes' words, which the calls queued to the engine read and write when
// they run, with or without the window.
extern i32 g_pfe_pane_state[3];
extern i32 g_pfe_pane_case_count[2];
extern char g_pfe_pane_file[2][PFE_PANE_PATH_SIZE];
extern char g_pfe_pane_dir[2][PFE_PANE_PATH_SIZE];
extern u8 g_pfe_same_file;

// Creates and shows the explorer (the dispatcher's hook).
wxWindow* make_explorer(wxWindow* parent);
// Fills the frame's hook that makes the explorer.
void explorer_install();
// Places "Keep and Exit" and "Exit and Restore" side by side, each as wide
// as its label needs.
void pfe_place_exit_buttons(wxButton* keep, wxButton* restore);
// Root of pane p.
const char* pfe_root(int pane);

// Case list.
// Fills list with the case lines of the current pane's file and selects sel
// (refresh: the count is the puzzle list's); when the two panes show one
// file, other too.
void pfe_fill_case_list(YList* list, YList* other, int sel, int refresh);
void pfe_check_same_file();
int find_current_case_marker(wxListBox* list);
// Called by the main frame's puzzle list refill while the explorer is open.
void pfe_refresh_case_list(int mode);

// Confirmations, URLs, the clipboard directory.
int confirm_delete(int kind);
int goto_url();
// The tree clipboard directory, g_home_dir/_temp.
bool pfe_clip_dir(char* out, size_t size);
// Text entry on the explorer's dialogs, replaceable by tests: false on Cancel.
extern bool (*g_pfe_ask_text)(wxWindow* parent, const wxString& message, const wxString& caption,
                              const wxString& value, std::string* answer);
// Message boxes asking OK or Cancel: 1 for OK.
extern int (*g_pfe_ask_ok)(wxWindow* parent, const wxString& text, const wxString& caption);
