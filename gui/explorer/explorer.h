// The puzzle-file explorer: a frame with one or two panes, each a directory
// tree of .sud files beside the case list of the file opened in it, in three
// modes (Puzzle File Explorer, Sample Library, Edit Library). There is one
// explorer at a time, so its state is module-level.
#pragma once
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/treectrl.h>
#include <wx/wx.h>

#include <string>
#include <vector>

#include "engine/core/types.h"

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

class D_POP5 : public wxFrame {
 public:
  D_POP5(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
         long style, const wxString& name);
  ~D_POP5() override;
  void VwXinit();
  void OnEnterWindow(wxMouseEvent& event);
  void OnClose(wxCloseEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnWindowDestroy(wxWindowDestroyEvent& event);
  void OnCommand(wxCommandEvent& event);
  void OnPageChanged(wxBookCtrlEvent& event);
  void OnListSelect(wxCommandEvent& event);
  void OnListDClick(wxCommandEvent& event);
  wxButton* m_keepButton = nullptr;

 private:
  DECLARE_EVENT_TABLE()
};

class D_POP5Evt : public wxEvtHandler {
 public:
  explicit D_POP5Evt(D_POP5* owner) : m_owner(owner) {}
  void OnLeftDown(wxMouseEvent& event);
  D_POP5* m_owner;

 private:
  DECLARE_EVENT_TABLE()
};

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

// Explorer state.
extern i32 g_pfe_pane_state[3];
extern i32 g_pfe_pane_case_count[2];
extern char g_pfe_pane_file[2][PFE_PANE_PATH_SIZE];
extern char g_pfe_pane_dir[2][PFE_PANE_PATH_SIZE];
extern TTree *g_pfe_tree0, *g_pfe_tree1, *g_pfe_tree;
extern YList *g_pfe_list0, *g_pfe_list1, *xlist;
extern wxNotebook* g_pfe_notebook;
extern wxWindow *g_pfe_page0, *g_pfe_page1;
extern wxTreeItemId g_pfe_items0[], g_pfe_items1[];
extern wxTreeItemId* g_pfe_items;
extern std::vector<std::string> g_pfe_paths0, g_pfe_paths1;
extern std::vector<std::string>* g_pfe_paths;
extern std::vector<std::string> g_pfe_expanded;
extern i32 g_pfe_tree_index[13];
extern i32 nxid;
extern wxTreeItemId g_pfe_open_item[2];
extern wxTreeItemId g_pfe_menu_item;
extern u8 g_pfe_same_file;
extern i32 g_pfe_ready;
extern i32 g_pfe_keep_enabled;
extern i32 g_pfe_exit_mode;
extern i32 g_pfe_list_style;
extern char g_pfe_rel_path[PFE_REL_SIZE];
extern char g_pfe_reselect_path[PFE_RESELECT_SIZE];
extern i32 g_pfe_reselect_index;
extern char g_pfe_new_entry[PFE_PANE_PATH_SIZE];
extern char g_pfe_default_file[PFE_PANE_PATH_SIZE];
extern char copybuf[PFE_COPYBUF_SIZE];
extern char g_copybuf_name[PFE_PANE_PATH_SIZE];
extern u32 g_copybuf_state;
extern i32 g_pfe_row_height;
extern wxCheckBox *g_pfe_noconfirm_box, *g_pfe_open3d_box, *g_pfe_open2d_box;
extern wxButton* g_pfe_restore_button;

// Creates and shows the explorer (the dispatcher's hook).
wxWindow* make_explorer(wxWindow* parent);
// Fills the frame's hook that makes the explorer.
void explorer_install();
void pfe_select_pane(int pane);
// Places "Keep and Exit" and "Exit and Restore" side by side, each as wide
// as its label needs.
void pfe_place_exit_buttons(wxButton* keep, wxButton* restore);
void pfe_on_close();
// Root of the current pane, and of pane p.
const char* pfe_root(int pane);
// Index of item in the current item array over its first nxid entries; -1.
int pfe_item_index(const wxTreeItemId& item);

// Trees.
void start_view(TTree* tree, YList* list, std::vector<std::string>* paths, int pane, wxTreeItemId* items,
                i32* count_out, const char* root);
int pfe_open_file_checked(const char* root, int pane);
int pfe_open_file(const char* root, int pane);
void pfe_refresh_trees(int mode, int both_panes);

// Case list.
void load_case_window(int sel, int refresh);
void set_top();
void pfe_load_case(int sel);
void pfe_check_same_file();
int find_current_case_marker(wxListBox* list);
// The selected rows of the current case list, increasing.
std::vector<int> pfe_selected_rows();
// Called by the main frame's puzzle list refill while the explorer is open.
void pfe_refresh_case_list(int mode);

// Case, file and directory operations, URLs.
void pfe_copy_cases();
void delete_cases();
void pfe_paste_cases(int after);
int confirm_delete(int kind);
void clear_copybuf(const char* path);
void copy_file(int cut);
void paste_file(int ask_name);
void rename_entry();
void del_file();
void pfe_new_file();
void pfe_new_dir();
int goto_url();
// The tree clipboard directory, g_home_dir/_temp.
bool pfe_clip_dir(char* out, size_t size);
// Text entry on the explorer's dialogs, replaceable by tests: false on Cancel.
extern bool (*g_pfe_ask_text)(wxWindow* parent, const wxString& message, const wxString& caption,
                              const wxString& value, std::string* answer);
// Message boxes asking OK or Cancel: 1 for OK.
extern int (*g_pfe_ask_ok)(wxWindow* parent, const wxString& text, const wxString& caption);
