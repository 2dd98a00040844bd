#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/engine.h"
#include "gui/frame/resources.h"
#include "gui/frame/tool_windows.h"
#include "gui/bridge/bridge.h"
#include "gui/frame/frame.h"
#include "gui/frame/tool_placement.h"
#include "gui/commands/dispatcher.h"
#include "gui/commands/file_commands.h"
#include "gui/explorer/explorer.h"

i32 g_pfe_pane_state[3];
i32 g_pfe_pane_case_count[2];
char g_pfe_pane_file[2][PFE_PANE_PATH_SIZE];
char g_pfe_pane_dir[2][PFE_PANE_PATH_SIZE];
TTree *g_pfe_tree0, *g_pfe_tree1, *g_pfe_tree;
YList *g_pfe_list0, *g_pfe_list1, *xlist;
wxNotebook* g_pfe_notebook;
wxWindow *g_pfe_page0, *g_pfe_page1;
wxTreeItemId g_pfe_items0[PFE_TREE_MAX], g_pfe_items1[PFE_TREE_MAX];
wxTreeItemId* g_pfe_items = g_pfe_items0;
std::vector<std::string> g_pfe_paths0, g_pfe_paths1;
std::vector<std::string>* g_pfe_paths = &g_pfe_paths0;
std::vector<std::string> g_pfe_expanded;
i32 g_pfe_tree_index[13];
i32 nxid;
wxTreeItemId g_pfe_open_item[2];
wxTreeItemId g_pfe_menu_item;
u8 g_pfe_same_file;
i32 g_pfe_ready;
i32 g_pfe_keep_enabled;
i32 g_pfe_exit_mode = 1;
i32 g_pfe_list_style = PFE_LIST_STYLE_EXTENDED;
char g_pfe_rel_path[PFE_REL_SIZE];
char g_pfe_reselect_path[PFE_RESELECT_SIZE];
i32 g_pfe_reselect_index = -1;
char g_pfe_new_entry[PFE_PANE_PATH_SIZE];
char g_pfe_default_file[PFE_PANE_PATH_SIZE];
char copybuf[PFE_COPYBUF_SIZE];
char g_copybuf_name[PFE_PANE_PATH_SIZE];
u32 g_copybuf_state;
i32 g_pfe_row_height = 13;
wxCheckBox *g_pfe_noconfirm_box, *g_pfe_open3d_box, *g_pfe_open2d_box;
wxButton* g_pfe_restore_button;

enum : int {
  // Words of g_pfe_tree_index.
  TI_ROOT_LEN = 9,
  TI_COUNT1 = 10,
  TI_COUNT0 = 11,
  FRAME_W = 690,
  FRAME_H = 560,
};

BEGIN_EVENT_TABLE(D_POP5, wxFrame)
EVT_ENTER_WINDOW(D_POP5::OnEnterWindow)
EVT_CLOSE(D_POP5::OnClose)
EVT_LEFT_DOWN(D_POP5::OnLeftDown)
EVT_WINDOW_DESTROY(D_POP5::OnWindowDestroy)
EVT_CHECKBOX(ID_PFE_OPEN3D, D_POP5::OnCommand)
EVT_CHECKBOX(ID_PFE_OPEN2D, D_POP5::OnCommand)
EVT_CHECKBOX(ID_PFE_NOCONFIRM, D_POP5::OnCommand)
EVT_LISTBOX(ID_PFE_LIST, D_POP5::OnListSelect)
EVT_LISTBOX_DCLICK(ID_PFE_LIST, D_POP5::OnListDClick)
EVT_NOTEBOOK_PAGE_CHANGED(ID_PFE_NOTEBOOK, D_POP5::OnPageChanged)
EVT_MENU_RANGE(ID_PFE_CUT_CASES, ID_PFE_NEW_DIR, D_POP5::OnCommand)
END_EVENT_TABLE()

BEGIN_EVENT_TABLE(D_POP5Evt, wxEvtHandler)
EVT_LEFT_DOWN(D_POP5Evt::OnLeftDown)
END_EVENT_TABLE()

const char* pfe_root(int pane) { return g_pfe_roots[pane == 1 ? 1 : 0]; }

int pfe_item_index(const wxTreeItemId& item) {
  if (!item.IsOk()) return -1;
  for (int i = 0; i < nxid && i < PFE_TREE_MAX; i++)
    if (g_pfe_items[i] == item) return i;
  return -1;
}

static void copy_text(char* out, size_t size, const char* text) { std::snprintf(out, size, "%s", text ? text : ""); }

void pfe_select_pane(int pane) {
  pane = pane == 1 ? 1 : 0;
  g_pfe_pane_state[2] = pane;
  // A pane path too long for the engine's words is not taken. The pane's file
  // becomes the current one in order, after a load asked for before.
  const bool take = std::strlen(g_pfe_pane_file[pane]) < sizeof g_puzzle_file &&
                    std::strlen(g_pfe_pane_dir[pane]) < sizeof g_puzzle_dir && g_pfe_pane_file[pane][0];
  const std::string file = g_pfe_pane_file[pane], dir = g_pfe_pane_dir[pane];
  const i32 count = g_pfe_pane_case_count[pane];
  engine_call_in_order([take, file, dir, count] {
    if (take) {
      copy_text(g_puzzle_file, sizeof g_puzzle_file, file.c_str());
      copy_text(g_puzzle_dir, sizeof g_puzzle_dir, dir.c_str());
    }
    g_puzzle_count = count;
  });
  g_pfe_paths = pane ? &g_pfe_paths1 : &g_pfe_paths0;
  g_pfe_tree = pane ? g_pfe_tree1 : g_pfe_tree0;
  xlist = pane ? g_pfe_list1 : g_pfe_list0;
  g_pfe_items = pane ? g_pfe_items1 : g_pfe_items0;
  nxid = g_pfe_tree_index[pane ? TI_COUNT1 : TI_COUNT0];
}

D_POP5::D_POP5(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
               long style, const wxString& name)
    : wxFrame(parent, id, title, pos, size, style, name) {
  if (size == wxDefaultSize) {
    if (pos == wxDefaultPosition) SetSize(0, 0, FRAME_W, FRAME_H);
    else SetSize(FRAME_W, FRAME_H);
  }
  // Known before the trees are built: the file they open fills its case list
  // through the main frame's refresh, which looks for the explorer.
  g_pfe_frame = this;
  VwXinit();
}

void pfe_place_exit_buttons(wxButton* keep, wxButton* restore) {
  // At their places where their labels fit; wider labels move the restore
  // button right rather than over the keep button, and both left rather
  // than past the frame's edge.
  enum : int { KEEP_X = 450, RESTORE_X = 540, BUTTONS_Y = 495, GAP = 6, MARGIN = 10 };
  const wxSize k = keep->GetBestSize(), r = restore->GetBestSize();
  const int right = keep->GetParent()->GetClientSize().x - MARGIN;
  const int restore_x = std::min<int>(std::max<int>(RESTORE_X, KEEP_X + k.x + GAP), right - r.x);
  keep->SetSize(std::min<int>(KEEP_X, restore_x - GAP - k.x), BUTTONS_Y, k.x, k.y);
  restore->SetSize(restore_x, BUTTONS_Y, r.x, r.y);
}

static wxColour pane_colour(int pane) { return pane ? wxColour(236, 240, 244) : wxColour(244, 240, 236); }

void D_POP5::VwXinit() {
  std::puts("pop5.cpp VwXinit() 0.0");
  char title[PFE_TITLE_SIZE];
  std::snprintf(title, sizeof title, g_pfe_state == 2 || g_pfe_state == 3 ? "Sample Library: %s/%s" : "Puzzle File Explore: %s/%s",
                g_puzzle_dir, g_puzzle_file);
  std::printf("=======> pop5: 491 %s \n", title);
  SetTitle(wxString::FromUTF8(title));
  if (std::snprintf(g_pfe_default_file, sizeof g_pfe_default_file, "%s/duzudi.rir", g_puzzle_root) >= (int)sizeof g_pfe_default_file)
    g_pfe_default_file[0] = 0;
  g_pfe_open_item[0] = g_pfe_open_item[1] = wxTreeItemId();
  g_pfe_same_file = 0;
  g_pfe_exit_mode = 1;
  g_pfe_ready = 0;
  g_pfe_paste_count = 0;
  g_copybuf_state = 0;
  copybuf[0] = 0;
  g_copybuf_name[0] = 0;
  g_pfe_no_confirm = 0;
  g_pfe_new_entry[0] = 0;
  g_pfe_tree0 = g_pfe_tree1 = g_pfe_tree = nullptr;
  g_pfe_list0 = g_pfe_list1 = xlist = nullptr;
  g_pfe_notebook = nullptr;
  g_pfe_page0 = g_pfe_page1 = nullptr;
  for (int p = 0; p < 2; p++) {
    g_pfe_pane_file[p][0] = g_pfe_pane_dir[p][0] = 0;
    g_pfe_pane_state[p] = 0;
  }
  g_pfe_tree_index[TI_COUNT0] = g_pfe_tree_index[TI_COUNT1] = 0;
  nxid = 0;
  g_pfe_list_style = g_pfe_kind == 1 ? PFE_LIST_STYLE_SINGLE : PFE_LIST_STYLE_EXTENDED;

  m_keepButton = new wxButton(this, wxID_ANY, "Keep and Exit", wxPoint(450, 495));
  m_keepButton->PushEventHandler(new D_POP5Evt(this));
  g_pfe_restore_button = new wxButton(this, wxID_ANY, "Exit and Restore", wxPoint(540, 495));
  g_pfe_restore_button->PushEventHandler(new D_POP5Evt(this));
  g_pfe_restore_button->Enable(g_cur_case != -1);
  pfe_place_exit_buttons(m_keepButton, g_pfe_restore_button);

  SetBackgroundColour(frame_colour_rgb());
  // Each box and its text tell what the box does.
  auto tip = [](wxWindow* box, wxWindow* text, const char* what) {
    box->SetToolTip(what);
    text->SetToolTip(what);
  };
  g_pfe_noconfirm_box = new wxCheckBox(this, ID_PFE_NOCONFIRM, "", wxPoint(300, 12));
  tip(g_pfe_noconfirm_box, new wxStaticText(this, wxID_ANY, "No File Confirmation", wxPoint(320, 12), wxSize(150, -1)),
      "Delete files and directories of the tree without asking");
  g_pfe_open3d_box = new wxCheckBox(this, ID_PFE_OPEN3D, "", wxPoint(470, 12));
  tip(g_pfe_open3d_box, new wxStaticText(this, wxID_ANY, "Open 3D:", wxPoint(490, 12), wxSize(80, -1)),
      "Show each puzzle loaded from here in the 3D cube view");
  g_pfe_open2d_box = new wxCheckBox(this, ID_PFE_OPEN2D, "", wxPoint(560, 12));
  tip(g_pfe_open2d_box, new wxStaticText(this, wxID_ANY, "Open 2D:", wxPoint(580, 12), wxSize(80, -1)),
      "Show each puzzle loaded from here on the flat board");
  if (g_pfe_library_mode == 1 || g_pfe_two_panes == 0) g_pfe_noconfirm_box->Enable(false);

  g_pfe_notebook = new wxNotebook(this, ID_PFE_NOTEBOOK, wxPoint(10, 15), wxSize(250, 465), 0, "Logic logic...");
  g_pfe_notebook->SetToolTip("Choose Left or Right Directory Listing");
  g_pfe_notebook->SetBackgroundColour(frame_colour_rgb());
  g_pfe_page0 = new wxWindow(g_pfe_notebook, wxID_ANY, wxPoint(0, 0), wxSize(250, 465), 0, "rabo");
  g_pfe_notebook->AddPage(g_pfe_page0, g_pfe_kind == 1 ? "Library" : "Puzzles");
  g_pfe_pane_state[2] = 0;
  g_pfe_tree0 = new TTree(g_pfe_page0, ID_PFE_TREE, wxPoint(2, 2), wxSize(246, 461), wxTR_HAS_BUTTONS | wxTR_ROW_LINES);
  g_pfe_tree0->SetBackgroundColour(pane_colour(0));
  g_pfe_tree = g_pfe_tree0;
  g_pfe_list0 = new YList(this, ID_PFE_LIST, wxPoint(270, 35), wxSize(400, 447), g_pfe_list_style);
  g_pfe_list0->SetBackgroundColour(pane_colour(0));
  int h = g_pfe_list0->GetCharHeight();
  g_pfe_row_height = h >= 10 && h <= 22 ? h : 13;
  std::puts("pop5.cpp stupid_chary scrol 0");

  std::snprintf(g_pfe_reselect_path, sizeof g_pfe_reselect_path, "%s/%s", g_puzzle_dir, g_puzzle_file);
  start_view(g_pfe_tree0, g_pfe_list0, &g_pfe_paths0, 0, g_pfe_items0, &g_pfe_tree_index[TI_COUNT0], pfe_root(0));
  if (g_pfe_items0[0].IsOk()) g_pfe_tree0->Expand(g_pfe_items0[0]);
  int last = g_pfe_tree_index[TI_COUNT0] - 1;
  if (last >= 0 && g_pfe_items0[last].IsOk()) g_pfe_tree0->EnsureVisible(g_pfe_items0[last]);

  if (g_pfe_two_panes == 1) {
    g_pfe_page1 = new wxWindow(g_pfe_notebook, wxID_ANY, wxPoint(0, 0), wxSize(250, 465), 0, "rabo");
    g_pfe_notebook->AddPage(g_pfe_page1, g_pfe_kind != 0 ? "Library" : "Puzzles");
    g_pfe_pane_state[2] = 1;
    g_pfe_tree1 = new TTree(g_pfe_page1, ID_PFE_TREE, wxPoint(2, 2), wxSize(246, 463), wxTR_HAS_BUTTONS | wxTR_ROW_LINES);
    g_pfe_tree1->SetBackgroundColour(pane_colour(1));
    g_pfe_list1 = new YList(this, ID_PFE_LIST, wxPoint(270, 35), wxSize(400, 447), g_pfe_list_style);
    g_pfe_list1->SetBackgroundColour(pane_colour(1));
    std::snprintf(g_pfe_reselect_path, sizeof g_pfe_reselect_path, "%s/%s", g_puzzle_dir, g_puzzle_file);
    start_view(g_pfe_tree1, g_pfe_list1, &g_pfe_paths1, 1, g_pfe_items1, &g_pfe_tree_index[TI_COUNT1], pfe_root(1));
    g_pfe_list1->Hide();
    if (g_pfe_items1[0].IsOk()) g_pfe_tree1->Expand(g_pfe_items1[0]);
  }
  g_pfe_pane_state[2] = 0;
  g_pfe_pane_case_count[0] = g_pfe_pane_case_count[1] = g_puzzle_count;
  pfe_select_pane(0);

  char clip[PFE_COPYBUF_SIZE];
  if (!pfe_clip_dir(clip, sizeof clip) || !pfe_make_clip_dir(clip)) std::puts("pop5 failed to make dir");

  g_pfe_keep_enabled = 0;
  g_pfe_ready = 1;
  wxImage icon_image;
  if (load_image_file(icon_image, "bitmaps/explore2.ico", wxBITMAP_TYPE_ICO)) {
    wxIcon icon;
    icon.CopyFromBitmap(wxBitmap(icon_image));
    SetIcon(icon);
  }
  m_keepButton->Enable(false);
  SetBackgroundColour(frame_colour_rgb());
  g_pfe_open_3d_2d = 0;
  Centre(wxBOTH);
  Refresh();
  std::fflush(stdout);
}

D_POP5::~D_POP5() {
  if (m_keepButton) delete m_keepButton->PopEventHandler();
  if (g_pfe_restore_button) delete g_pfe_restore_button->PopEventHandler();
  g_pfe_tree0 = g_pfe_tree1 = g_pfe_tree = nullptr;
  g_pfe_list0 = g_pfe_list1 = xlist = nullptr;
  g_pfe_notebook = nullptr;
  g_pfe_page0 = g_pfe_page1 = nullptr;
  g_pfe_restore_button = nullptr;
  g_pfe_noconfirm_box = g_pfe_open3d_box = g_pfe_open2d_box = nullptr;
  g_pfe_paths0.clear();
  g_pfe_paths1.clear();
  g_pfe_expanded.clear();
  g_pfe_ready = 0;
  nxid = 0;
  g_pfe_tree_index[TI_COUNT0] = g_pfe_tree_index[TI_COUNT1] = 0;
  for (int i = 0; i < PFE_TREE_MAX; i++) g_pfe_items0[i] = g_pfe_items1[i] = wxTreeItemId();
  g_pfe_open_item[0] = g_pfe_open_item[1] = wxTreeItemId();
  g_pfe_menu_item = wxTreeItemId();
  g_pfe_state = PFE_CLOSED;
  if (g_pfe_frame == this) g_pfe_frame = nullptr;
  g_redraw_request = 1;
}

void D_POP5::OnEnterWindow(wxMouseEvent& event) { event.Skip(); }
void D_POP5::OnWindowDestroy(wxWindowDestroyEvent& event) { event.Skip(); }

void D_POP5::OnLeftDown(wxMouseEvent& event) {
  wxObject* w = event.GetEventObject();
  if (w && (w == m_keepButton || w == g_pfe_restore_button)) {
    if (w == m_keepButton && !m_keepButton->IsEnabled()) return;
    g_pfe_exit_mode = w == m_keepButton ? 0 : 1;
    Close(true);
  }
  event.Skip();
}

void D_POP5Evt::OnLeftDown(wxMouseEvent& event) { m_owner->OnLeftDown(event); }

void D_POP5::OnClose(wxCloseEvent& event) {
  event.Skip();
  if (event.GetEventObject() == this) pfe_on_close();
}

void pfe_on_close() {
  engine_call_in_order([] { delete_puzzle_clipboard(); });
  // The main frame's close has cleared the state first: nothing to restore.
  if (g_pfe_state != PFE_CLOSED) finish_explorer_session(g_pfe_exit_mode != 0);
  std::puts("pop5:====>sud_copy_dir On CLOSE");
  std::fflush(stdout);
  // Only what this explorer copied into the clipboard directory goes; a cut
  // entry never left its place.
  char clip[PFE_COPYBUF_SIZE];
  if ((g_copybuf_state & COPYBUF_COPY) && pfe_clip_dir(clip, sizeof clip)) pfe_remove_clip_entry(clip, copybuf);
  copybuf[0] = 0;
  g_copybuf_state = 0;
}

void D_POP5::OnPageChanged(wxBookCtrlEvent& event) { OnCommand(event); }

void D_POP5::OnCommand(wxCommandEvent& event) {
  const int id = event.GetId();
  switch (id) {
    case ID_PFE_OPEN3D:
    case ID_PFE_OPEN2D: {
      const bool on = event.IsChecked();
      wxCheckBox* other = id == ID_PFE_OPEN3D ? g_pfe_open2d_box : g_pfe_open3d_box;
      if (on && other) other->SetValue(false);
      g_pfe_open_3d_2d = on ? (id == ID_PFE_OPEN3D ? 1 : 2) : 0;
      break;
    }
    case ID_PFE_NOCONFIRM: g_pfe_no_confirm = event.IsChecked() ? 1 : 0; break;
    case ID_PFE_NOTEBOOK: {
      int page = g_pfe_notebook ? g_pfe_notebook->GetSelection() : 0;
      if (page < 0) page = 0;
      g_pfe_pane_state[2] = page;
      if (g_pfe_two_panes == 1 && g_pfe_ready == 1) {
        pfe_select_pane(page);
        if (g_pfe_list0 && g_pfe_list1) {
          g_pfe_list0->Show(page == 0);
          g_pfe_list1->Show(page == 1);
        }
        set_top();
      }
      break;
    }
    case ID_PFE_CUT_CASES:
      pfe_copy_cases();
      delete_cases();
      break;
    case ID_PFE_COPY_CASES: pfe_copy_cases(); break;
    case ID_PFE_DELETE_CASES: delete_cases(); break;
    case ID_PFE_PASTE_BEFORE: pfe_paste_cases(0); break;
    case ID_PFE_PASTE_AFTER: pfe_paste_cases(1); break;
    case ID_PFE_EDIT_INFO: std::puts("Linux edit_puz under consturcion 7"); break;
    case ID_PFE_CUT_FILE: copy_file(1); break;
    case ID_PFE_COPY_FILE: copy_file(0); break;
    case ID_PFE_DELETE_FILE: del_file(); break;
    case ID_PFE_PASTE_FILE: paste_file(0); break;
    case ID_PFE_PASTE_FILE_AS: paste_file(1); break;
    case ID_PFE_RENAME: rename_entry(); break;
    case ID_PFE_SAVE_AFTER:
    case ID_PFE_SAVE_BEFORE:
    case ID_PFE_SAVE_TO:
    case ID_PFE_SAVE_NEW:
      if (engine_calls_waiting()) {
        show_engine_busy();
        break;
      }
      pfe_check_same_file();
      puzzle_file_command(this, id, 1);
      if (xlist) g_pfe_pane_case_count[g_pfe_pane_state[2]] = g_puzzle_count;
      break;
    case ID_PFE_GOTO_URL: goto_url(); break;
    case ID_PFE_EDIT_URL: std::puts("Linux  edit_url under consturcion 6"); break;
    case ID_PFE_NEW_FILE: pfe_new_file(); break;
    case ID_PFE_NEW_DIR: pfe_new_dir(); break;
    default: break;
  }
  std::fflush(stdout);
}

void explorer_install() {
  g_make_explorer = make_explorer;
  g_explorer_refresh_cases = pfe_refresh_case_list;
}

wxWindow* make_explorer(wxWindow* parent) {
  D_POP5* f = new D_POP5(parent, wxID_ANY, "", wxDefaultPosition, wxDefaultSize,
                         wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, "dialogBox");
  g_pfe_frame = f;
  show_tool_window(f, false);
  return f;
}
