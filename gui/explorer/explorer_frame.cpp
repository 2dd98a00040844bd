/*
 * Builds the puzzle explorer window, routes its controls and context menus, and keeps the engine's
 * current file in step with the pane shown. make_explorer constructs D_POP5, whose constructor
 * enters itself in g_pfe_frame and runs VwXinit to create one or two panes. Each pane has its own
 * tree, list, item array and global words; SelectPane points the current-pane members at one of
 * them and queues its file to the engine. OnCommand receives the check boxes, page changes and
 * menu ids. The exit buttons set m_exitMode and close the frame, OnClosed ends the session, and
 * the destructor takes the window out of g_pfe_frame.
 */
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

// Element 2 is the pane shown, 0 left or 1 right, and it indexes the pane arrays below.
i32 g_pfe_pane_state[3];
i32 g_pfe_pane_case_count[2];
// An empty file name means the pane has no file open; SelectPane then leaves the engine's current
// file alone.
char g_pfe_pane_file[2][PFE_PANE_PATH_SIZE];
char g_pfe_pane_dir[2][PFE_PANE_PATH_SIZE];
u8 g_pfe_same_file;

// Used when the caller passes wxDefaultSize. The controls are placed at fixed coordinates that
// count on this size.
enum : int {
  FRAME_W = 690,
  FRAME_H = 560,
};

// Passes its button's clicks to the explorer.
class D_POP5Evt : public wxEvtHandler {
 public:
  // The handler borrows the explorer, which must outlive it. D_POP5's destructor pops and deletes
  // both handlers, so that holds.
  explicit D_POP5Evt(D_POP5* owner) : m_owner(owner) {}
  void OnLeftDown(wxMouseEvent& event);

 private:
  D_POP5* m_owner;
  DECLARE_EVENT_TABLE()
};

// The menu range runs from 17906 to 17928 and includes 17918, 17924 and 17926, which have no
// command; OnCommand's default case ignores them.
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

// The cast relies on g_pfe_frame holding nothing but a D_POP5 or null, as the constructor, the
// destructor and make_explorer here keep it.
D_POP5* D_POP5::Live() { return static_cast<D_POP5*>(g_pfe_frame); }

D_POP5* pfe_window_of(wxWindow* w) {
  // Compared, not cast: a control may ask while its window is destroyed.
  D_POP5* f = D_POP5::Live();
  return f && w && wxGetTopLevelParent(w) == f ? f : nullptr;
}

int D_POP5::ItemIndex(const wxTreeItemId& item) const {
  // An invalid id would compare equal to an array slot that was never filled, so it is turned away
  // before the search.
  if (!item.IsOk()) return -1;
  for (int i = 0; i < m_itemCount && i < PFE_TREE_MAX; i++)
    if (m_items[i] == item) return i;
  return -1;
}

// Cuts text that is too long, ends it with a zero in any case and takes null as an empty string.
static void copy_text(char* out, size_t size, const char* text) { std::snprintf(out, size, "%s", text ? text : ""); }

// Makes one pane current for both the window and the engine. The member pointers change at once,
// while the engine's words change when the queued call runs.
void D_POP5::SelectPane(int pane) {
  pane = pane == 1 ? 1 : 0;
  g_pfe_pane_state[2] = pane;
  // A pane path too long for the engine's words is not taken. The pane's file
  // becomes the current one in order, after a load asked for before.
  const bool take = std::strlen(g_pfe_pane_file[pane]) < sizeof g_puzzle_file &&
                    std::strlen(g_pfe_pane_dir[pane]) < sizeof g_puzzle_dir && g_pfe_pane_file[pane][0];
  // Copied by value because the call may run after the pane's words have changed or the window is
  // gone; for the same reason it does not capture this.
  const std::string file = g_pfe_pane_file[pane], dir = g_pfe_pane_dir[pane];
  const i32 count = g_pfe_pane_case_count[pane];
  engine_call_in_order([take, file, dir, count] {
    if (take) {
      copy_text(g_puzzle_file, sizeof g_puzzle_file, file.c_str());
      copy_text(g_puzzle_dir, sizeof g_puzzle_dir, dir.c_str());
    }
    // Set even when the file is not taken, so the puzzle count follows the pane in both cases.
    g_puzzle_count = count;
  });
  m_paths = pane ? &m_paths1 : &m_paths0;
  m_tree = pane ? m_tree1 : m_tree0;
  m_list = pane ? m_list1 : m_list0;
  m_items = pane ? m_items1 : m_items0;
  // StartView stored this count when it filled the tree. ItemIndex searches no further, so the
  // count and m_items must change together.
  m_itemCount = m_treeIndex[pane ? TI_COUNT1 : TI_COUNT0];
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
  // With labels 120 and 140 wide and a client width of 690, right is 680: restore wants max(540,
  // 576) = 576 but is held to 680 - 140 = 540.
  const int restore_x = std::min<int>(std::max<int>(RESTORE_X, KEEP_X + k.x + GAP), right - r.x);
  // In the same case keep moves to min(450, 540 - 6 - 120) = 414. With narrower labels that fit,
  // it stays at 450.
  keep->SetSize(std::min<int>(KEEP_X, restore_x - GAP - k.x), BUTTONS_Y, k.x, k.y);
  restore->SetSize(restore_x, BUTTONS_Y, r.x, r.y);
}

static wxColour pane_colour(int pane) { return pane ? wxColour(236, 240, 244) : wxColour(244, 240, 236); }

// Creates the controls and fills the trees in a fixed order: global words reset, left pane,
// optional right pane, left pane current again, and m_ready last of the state that page changes
// depend on.
void D_POP5::VwXinit() {
  std::puts("pop5.cpp VwXinit() 0.0");
  char title[PFE_TITLE_SIZE];
  std::snprintf(title, sizeof title, g_pfe_state == 2 || g_pfe_state == 3 ? "Sample Library: %s/%s" : "Puzzle File Explore: %s/%s",
                g_puzzle_dir, g_puzzle_file);
  std::printf("=======> pop5: 491 %s \n", title);
  SetTitle(wxString::FromUTF8(title));
  // A path that does not fit is emptied rather than cut, since a cut path would name some other
  // file.
  if (std::snprintf(m_defaultFile, sizeof m_defaultFile, "%s/duzudi.rir", g_puzzle_root) >= (int)sizeof m_defaultFile)
    m_defaultFile[0] = 0;
  // These words are global and outlive the window, so whatever an earlier explorer left in them is
  // reset before a tree is built.
  g_pfe_same_file = 0;
  g_pfe_paste_count = 0;
  g_pfe_no_confirm = 0;
  for (int p = 0; p < 2; p++) {
    g_pfe_pane_file[p][0] = g_pfe_pane_dir[p][0] = 0;
    g_pfe_pane_state[p] = 0;
  }
  m_listStyle = g_pfe_kind == 1 ? PFE_LIST_STYLE_SINGLE : PFE_LIST_STYLE_EXTENDED;

  m_keepButton = new wxButton(this, wxID_ANY, "Keep and Exit", wxPoint(450, 495));
  // Pushed handlers see the click before the button does. Each push needs its pop in the
  // destructor.
  m_keepButton->PushEventHandler(new D_POP5Evt(this));
  m_restoreButton = new wxButton(this, wxID_ANY, "Exit and Restore", wxPoint(540, 495));
  m_restoreButton->PushEventHandler(new D_POP5Evt(this));
  // Without a current case, -1, there is nothing to go back to, so the button is disabled.
  m_restoreButton->Enable(g_cur_case != -1);
  pfe_place_exit_buttons(m_keepButton, m_restoreButton);

  SetBackgroundColour(frame_colour_rgb());
  // Each box and its text tell what the box does.
  auto tip = [](wxWindow* box, wxWindow* text, const char* what) {
    box->SetToolTip(what);
    text->SetToolTip(what);
  };
  m_noConfirmBox = new wxCheckBox(this, ID_PFE_NOCONFIRM, "", wxPoint(300, 12));
  tip(m_noConfirmBox, new wxStaticText(this, wxID_ANY, "No File Confirmation", wxPoint(320, 12), wxSize(150, -1)),
      "Delete files and directories of the tree without asking");
  m_open3dBox = new wxCheckBox(this, ID_PFE_OPEN3D, "", wxPoint(470, 12));
  tip(m_open3dBox, new wxStaticText(this, wxID_ANY, "Open 3D:", wxPoint(490, 12), wxSize(80, -1)),
      "Show each puzzle loaded from here in the 3D cube view");
  m_open2dBox = new wxCheckBox(this, ID_PFE_OPEN2D, "", wxPoint(560, 12));
  tip(m_open2dBox, new wxStaticText(this, wxID_ANY, "Open 2D:", wxPoint(580, 12), wxSize(80, -1)),
      "Show each puzzle loaded from here on the flat board");
  // Deleting without asking can be switched on just with two panes and outside library mode 1.
  if (g_pfe_library_mode == 1 || g_pfe_two_panes == 0) m_noConfirmBox->Enable(false);

  m_notebook = new wxNotebook(this, ID_PFE_NOTEBOOK, wxPoint(10, 15), wxSize(250, 465), 0, "Logic logic...");
  m_notebook->SetToolTip("Choose Left or Right Directory Listing");
  m_notebook->SetBackgroundColour(frame_colour_rgb());
  m_page0 = new wxWindow(m_notebook, wxID_ANY, wxPoint(0, 0), wxSize(250, 465), 0, "rabo");
  m_notebook->AddPage(m_page0, g_pfe_kind == 1 ? "Library" : "Puzzles");
  g_pfe_pane_state[2] = 0;
  m_tree0 = new TTree(m_page0, ID_PFE_TREE, wxPoint(2, 2), wxSize(246, 461), wxTR_HAS_BUTTONS | wxTR_ROW_LINES);
  m_tree0->SetBackgroundColour(pane_colour(0));
  m_tree = m_tree0;
  m_list0 = new YList(this, ID_PFE_LIST, wxPoint(270, 35), wxSize(400, 447), m_listStyle);
  m_list0->SetBackgroundColour(pane_colour(0));
  int h = m_list0->GetCharHeight();
  // A character height from 10 to 22 is taken as the row height; any other, such as 24, falls back
  // to 13.
  m_rowHeight = h >= 10 && h <= 22 ? h : 13;
  std::puts("pop5.cpp stupid_chary scrol 0");

  // The current file's path, left for StartView as the entry to select again. It is written anew
  // before the second pane's StartView.
  std::snprintf(m_reselectPath, sizeof m_reselectPath, "%s/%s", g_puzzle_dir, g_puzzle_file);
  StartView(m_tree0, m_list0, &m_paths0, 0, m_items0, &m_treeIndex[TI_COUNT0], pfe_root(0));
  if (m_items0[0].IsOk()) m_tree0->Expand(m_items0[0]);
  int last = m_treeIndex[TI_COUNT0] - 1;
  if (last >= 0 && m_items0[last].IsOk()) m_tree0->EnsureVisible(m_items0[last]);

  if (g_pfe_two_panes == 1) {
    m_page1 = new wxWindow(m_notebook, wxID_ANY, wxPoint(0, 0), wxSize(250, 465), 0, "rabo");
    m_notebook->AddPage(m_page1, g_pfe_kind != 0 ? "Library" : "Puzzles");
    // The right pane counts as the current one while its tree is built, then the left one is
    // restored below.
    g_pfe_pane_state[2] = 1;
    m_tree1 = new TTree(m_page1, ID_PFE_TREE, wxPoint(2, 2), wxSize(246, 463), wxTR_HAS_BUTTONS | wxTR_ROW_LINES);
    m_tree1->SetBackgroundColour(pane_colour(1));
    m_list1 = new YList(this, ID_PFE_LIST, wxPoint(270, 35), wxSize(400, 447), m_listStyle);
    m_list1->SetBackgroundColour(pane_colour(1));
    std::snprintf(m_reselectPath, sizeof m_reselectPath, "%s/%s", g_puzzle_dir, g_puzzle_file);
    StartView(m_tree1, m_list1, &m_paths1, 1, m_items1, &m_treeIndex[TI_COUNT1], pfe_root(1));
    // Both lists occupy the same rectangle, so one has to be hidden; OnCommand swaps them when the
    // page changes.
    m_list1->Hide();
    if (m_items1[0].IsOk()) m_tree1->Expand(m_items1[0]);
  }
  g_pfe_pane_state[2] = 0;
  g_pfe_pane_case_count[0] = g_pfe_pane_case_count[1] = g_puzzle_count;
  SelectPane(0);

  char clip[PFE_COPYBUF_SIZE];
  // A failure is just reported: the explorer still opens.
  if (!pfe_clip_dir(clip, sizeof clip) || !pfe_make_clip_dir(clip)) std::puts("pop5 failed to make dir");

  m_keepEnabled = 0;
  // Until now a page change recorded the page and did no more, because the second tree and list
  // might not exist yet.
  m_ready = 1;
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

// The pushed handlers must go before the base class destroys the buttons, as wxWidgets requires.
// The global pointer is cleared just when it still names this window.
D_POP5::~D_POP5() {
  if (m_keepButton) delete m_keepButton->PopEventHandler();
  if (m_restoreButton) delete m_restoreButton->PopEventHandler();
  g_pfe_state = PFE_CLOSED;
  if (g_pfe_frame == this) g_pfe_frame = nullptr;
  g_redraw_request = 1;
}

void D_POP5::OnEnterWindow(wxMouseEvent& event) { event.Skip(); }
void D_POP5::OnWindowDestroy(wxWindowDestroyEvent& event) { event.Skip(); }

// Gets clicks on the frame itself and, through D_POP5Evt, those on the two exit buttons.
void D_POP5::OnLeftDown(wxMouseEvent& event) {
  wxObject* w = event.GetEventObject();
  if (w && (w == m_keepButton || w == m_restoreButton)) {
    if (w == m_keepButton && !m_keepButton->IsEnabled()) return;
    // 0 keeps the explorer's result and 1 restores. The member starts at 1, so closing from the
    // title bar restores as well.
    m_exitMode = w == m_keepButton ? 0 : 1;
    Close(true);
  }
  event.Skip();
}

void D_POP5Evt::OnLeftDown(wxMouseEvent& event) { m_owner->OnLeftDown(event); }

void D_POP5::OnClose(wxCloseEvent& event) {
  event.Skip();
  // The event is skipped first so that the default handling still destroys the frame. The test
  // leaves out close events that come from another window.
  if (event.GetEventObject() == this) OnClosed();
}

void D_POP5::OnClosed() {
  // Queued, so it runs after the engine calls asked for earlier, which may still need the puzzle
  // clipboard.
  engine_call_in_order([] { delete_puzzle_clipboard(); });
  // The main frame's close has cleared the state first: nothing to restore.
  if (g_pfe_state != PFE_CLOSED) finish_explorer_session(m_exitMode != 0);
  std::puts("pop5:====>sud_copy_dir On CLOSE");
  std::fflush(stdout);
  // Only what this explorer copied into the clipboard directory goes; a cut
  // entry never left its place.
  char clip[PFE_COPYBUF_SIZE];
  if ((m_copybufState & COPYBUF_COPY) && pfe_clip_dir(clip, sizeof clip)) pfe_remove_clip_entry(clip, m_copybuf);
  m_copybuf[0] = 0;
  m_copybufState = 0;
}

// A notebook event is a command event carrying the notebook's id, so it can share OnCommand's
// switch.
void D_POP5::OnPageChanged(wxBookCtrlEvent& event) { OnCommand(event); }

void D_POP5::OnCommand(wxCommandEvent& event) {
  const int id = event.GetId();
  switch (id) {
    case ID_PFE_OPEN3D:
    case ID_PFE_OPEN2D: {
      const bool on = event.IsChecked();
      wxCheckBox* other = id == ID_PFE_OPEN3D ? m_open2dBox : m_open3dBox;
      // The boxes exclude each other. SetValue sends no event, so clearing the other box does not
      // come back here.
      if (on && other) other->SetValue(false);
      // 0 opens neither view, 1 the 3D view and 2 the flat board.
      g_pfe_open_3d_2d = on ? (id == ID_PFE_OPEN3D ? 1 : 2) : 0;
      break;
    }
    case ID_PFE_NOCONFIRM: g_pfe_no_confirm = event.IsChecked() ? 1 : 0; break;
    case ID_PFE_NOTEBOOK: {
      int page = m_notebook ? m_notebook->GetSelection() : 0;
      // GetSelection gives -1 when no page is selected; the left pane then stands in.
      if (page < 0) page = 0;
      g_pfe_pane_state[2] = page;
      if (g_pfe_two_panes == 1 && m_ready == 1) {
        SelectPane(page);
        if (m_list0 && m_list1) {
          m_list0->Show(page == 0);
          m_list1->Show(page == 1);
        }
        SetTop();
      }
      break;
    }
    case ID_PFE_CUT_CASES:
      // Copying comes first, because deletion removes the rows the copy is made from.
      CopyCases();
      DeleteCases();
      break;
    case ID_PFE_COPY_CASES: CopyCases(); break;
    case ID_PFE_DELETE_CASES: DeleteCases(); break;
    case ID_PFE_PASTE_BEFORE: PasteCases(0); break;
    case ID_PFE_PASTE_AFTER: PasteCases(1); break;
    case ID_PFE_EDIT_INFO: std::puts("Linux edit_puz under consturcion 7"); break;
    case ID_PFE_CUT_FILE: CopyFile(1); break;
    case ID_PFE_COPY_FILE: CopyFile(0); break;
    case ID_PFE_DELETE_FILE: DeleteFile(); break;
    case ID_PFE_PASTE_FILE: PasteFile(0); break;
    case ID_PFE_PASTE_FILE_AS: PasteFile(1); break;
    case ID_PFE_RENAME: RenameEntry(); break;
    case ID_PFE_SAVE_AFTER:
    case ID_PFE_SAVE_BEFORE:
    case ID_PFE_SAVE_TO:
    case ID_PFE_SAVE_NEW:
      // A waiting call, such as the one SelectPane queues, may still change the current file and
      // count, so a save is refused until none is left.
      if (engine_calls_waiting()) {
        show_engine_busy();
        break;
      }
      pfe_check_same_file();
      puzzle_file_command(this, id, 1);
      // A save can change the number of puzzles, so the pane's own count is brought up to date for
      // the next SelectPane.
      if (m_list) g_pfe_pane_case_count[g_pfe_pane_state[2]] = g_puzzle_count;
      break;
    case ID_PFE_GOTO_URL: goto_url(); break;
    case ID_PFE_EDIT_URL: std::puts("Linux  edit_url under consturcion 6"); break;
    case ID_PFE_NEW_FILE: NewFile(); break;
    case ID_PFE_NEW_DIR: NewDir(); break;
    default: break;
  }
  std::fflush(stdout);
}

void D_POP5::RefreshCaseList(int mode) {
  if (g_pfe_state == PFE_CLOSED || mode > 12) return;
  // Mode 5 selects the row csel_number and other modes up to 12 the current case. The 1 asks for
  // the puzzle list's count.
  LoadCaseWindow(mode == 5 ? (int)csel_number : (int)g_cur_case, 1);
}

// Does nothing when no explorer is open, so the caller need not check.
void pfe_refresh_case_list(int mode) {
  if (D_POP5* f = D_POP5::Live()) f->RefreshCaseList(mode);
}

// Must run before the main frame uses either hook; they let it open and refresh the explorer
// without naming its class.
void explorer_install() {
  g_make_explorer = make_explorer;
  g_explorer_refresh_cases = pfe_refresh_case_list;
}

wxWindow* make_explorer(wxWindow* parent) {
  // The style has no resize border, so the fixed positions given in VwXinit stay valid while the
  // window is open.
  D_POP5* f = new D_POP5(parent, wxID_ANY, "", wxDefaultPosition, wxDefaultSize,
                         wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, "dialogBox");
  g_pfe_frame = f;
  show_tool_window(f, false);
  return f;
}
