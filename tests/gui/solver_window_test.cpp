// The solver window as a real window beside the main frame under Xvfb (the
// main routine is in bridge_test.cpp): the parts it hides as it opens come
// after its first paint, and then look and behave as if built with it.
#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <wx/radiobut.h>
#include <wx/treectrl.h>
#include <wx/wx.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "engine/solver/step_solver.h"
#include "gui/frame/frame.h"
#include "gui/commands/dispatcher.h"
#include "gui/solver/solver_window.h"
#include "tests/gui/gui_pump.h"

namespace {

// One line per child, in the window's child (TAB) order: kind, place,
// shown and enabled states, value or label.
std::vector<std::string> describe(wxWindow* frame) {
  std::vector<std::string> out;
  for (wxWindow* w : frame->GetChildren()) {
    std::string kind = wxString(w->GetClassInfo()->GetClassName()).utf8_str().data();
    std::string value;
    if (auto* c = dynamic_cast<wxCheckBox*>(w)) value = c->GetValue() ? "on" : "off";
    else if (auto* r = dynamic_cast<wxRadioButton*>(w)) value = r->GetValue() ? "on" : "off";
    else if (auto* t = dynamic_cast<wxTextCtrl*>(w)) value = t->IsMultiLine() ? "" : t->GetValue().utf8_str().data();
    else if (dynamic_cast<wxStaticText*>(w) && w != g_shs_live_window->StepCount() &&
             w != g_shs_live_window->TimeLabel())
      value = w->GetLabel().utf8_str().data();
    const wxRect r = w->GetRect();
    char line[300];
    std::snprintf(line, sizeof line, "%s %d,%d %dx%d %s %s '%s'", kind.c_str(), r.x, r.y, r.width, r.height,
                  w->IsShown() ? "shown" : "hidden", w->IsEnabled() ? "enabled" : "disabled", value.c_str());
    out.push_back(line);
  }
  // The toolkit's TAB chain, as child numbers.
  std::string chain = "focus chain:";
  GList* list = nullptr;
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  const bool set = gtk_container_get_focus_chain(GTK_CONTAINER(frame->m_wxwindow), &list);
  G_GNUC_END_IGNORE_DEPRECATIONS
  if (!set) chain += " none";
  for (GList* l = list; l; l = l->next) {
    int n = 0, found = -1;
    for (wxWindow* w : frame->GetChildren()) {
      if (w->m_widget == l->data) found = n;
      n++;
    }
    chain += " " + std::to_string(found);
  }
  g_list_free(list);
  out.push_back(chain);
  return out;
}

std::string colour_text(const wxColour& c) {
  return c.IsOk() ? std::string(c.GetAsString(wxC2S_HTML_SYNTAX).utf8_str()) : "none";
}

// describe() and the rest a user sees: the frame, the focus, texts, colours,
// button labels and tooltips, the menus, the faces and the trees.
std::vector<std::string> describe_all(D_POP* frame) {
  std::vector<std::string> out = describe(frame);
  auto add = [&out](const std::string& what, const wxString& value) {
    out.push_back(what + ": " + std::string(value.utf8_str()));
  };
  const wxRect r = frame->GetRect();
  const wxSize c = frame->GetClientSize();
  add("frame", wxString::Format("%d,%d %dx%d client %dx%d '%s'", r.x, r.y, r.width, r.height, c.x, c.y,
                                frame->GetTitle()));
  // The toolkit's focus widget of the frame, active or not.
  GtkWidget* focused = gtk_window_get_focus(GTK_WINDOW(frame->GetHandle()));
  int focus = -1, n = 0;
  for (wxWindow* w : frame->GetChildren()) {
    if (focused && (w->m_widget == focused || gtk_widget_is_ancestor(focused, w->m_widget))) focus = n;
    n++;
  }
  add("focus", wxString::Format("%d", focus));
  n = 0;
  for (wxWindow* w : frame->GetChildren()) {
    wxString line = wxString::Format("%d bg %s fg %s tip '%s'", n++, colour_text(w->GetBackgroundColour()),
                                     colour_text(w->GetForegroundColour()), w->GetToolTipText());
    if (auto* b = dynamic_cast<wxButton*>(w)) line += " label '" + b->GetLabel() + "'";
    if (auto* t = dynamic_cast<wxTextCtrl*>(w); t && !t->IsMultiLine())
      line += wxString::Format(" at %ld", t->GetInsertionPoint());
    add("child", line);
  }
  add("steps", frame->StepList()->GetValue());
  add("status", frame->GetStatusBar()->GetStatusText(0));
  wxMenuBar* bar = frame->GetMenuBar();
  for (size_t m = 0; m < bar->GetMenuCount(); m++) {
    wxString line = bar->GetMenuLabel(m) + (bar->IsEnabledTop(m) ? " enabled" : " disabled");
    for (wxMenuItem* item : bar->GetMenu(m)->GetMenuItems())
      line += wxString::Format(" %d%s%s", item->GetId(), item->IsCheckable() && item->IsChecked() ? "+" : "",
                               item->IsEnabled() ? "" : "x");
    add("menu", line);
  }
  for (int i = 0; i < 6; i++) add("face", frame->SmileFace(i)->IsShown() ? "shown" : "hidden");
  for (int i = 0; i < 3; i++) {
    PTree* t = frame->LogicTree(i);
    wxString line = wxString::Format("%u items", (unsigned)t->GetCount());
    if (t->GetRootItem().IsOk())
      line += wxString::Format(" root %s", t->IsExpanded(t->GetRootItem()) ? "open" : "closed");
    add("tree", line);
  }
  return out;
}

// The frame's pixels as the X server shows them, as one number.
unsigned long long picture_of(wxWindow* frame) {
  GdkWindow* gw = gtk_widget_get_window(frame->GetHandle());
  GdkPixbuf* pix = gw ? gdk_pixbuf_get_from_window(gw, 0, 0, gdk_window_get_width(gw), gdk_window_get_height(gw))
                      : nullptr;
  if (!pix) return 0;
  unsigned long long h = 0xcbf29ce484222325ull;
  const guchar* p = gdk_pixbuf_read_pixels(pix);
  const size_t size = (size_t)gdk_pixbuf_get_rowstride(pix) * (gdk_pixbuf_get_height(pix) - 1) +
                      (size_t)gdk_pixbuf_get_width(pix) * gdk_pixbuf_get_n_channels(pix);
  for (size_t i = 0; i < size; i++) h = (h ^ p[i]) * 0x100000001b3ull;
  g_object_unref(pix);
  return h;
}

class SolverWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    defs_ = g_defs;
    sizes_ = g_truth_sizes.load();
    interface_ = g_interface_level;
    g_interface_level = 3;
    // Settings unlike the controls' creation values.
    g_defs.shs_min_truths = 2;
    g_defs.shs_max_truths = 9;
    g_defs.shs_perm_min = 40;
    g_defs.shs_perm_max = 900;
    g_defs.shs_defer_size = 7;
    g_defs.shs_path_limit = 3;
    g_defs.shs_truth_select = 3 | (3 << 4);  // truth types chosen, permutation solver
    g_defs.shs_mode_options[3] = 0;
    // A window of its own, not one an earlier test closed.
    discard_kept_solver_window();
    pump(50, true);
  }
  void TearDown() override {
    close();
    g_defs = defs_;
    g_truth_sizes = sizes_;
    g_interface_level = interface_;
  }
  void open() {
    wxCommandEvent ev(wxEVT_MENU, 70);
    g_main_frame->ProcessWindowEvent(ev);
  }
  void close() {
    if (g_shs_live_window) g_shs_live_window->Close(true);
    pump(100, true);
  }
  static void press(int id) {
    wxCommandEvent ev(wxEVT_BUTTON, id);
    ev.SetEventObject(g_shs_live_window);
    g_shs_live_window->GetEventHandler()->ProcessEvent(ev);
  }
  static void toggle(wxCheckBox* box) {
    box->SetValue(!box->GetValue());
    wxCommandEvent ev(wxEVT_CHECKBOX, box->GetId());
    ev.SetInt(box->GetValue());
    ev.SetEventObject(box);
    box->GetEventHandler()->ProcessEvent(ev);
  }
  // Manual mode with the rank 0 box and the Rows and Boxes families set.
  static void manual_settings(bool with_auto) {
    g_defs.shs_options = (u16)((with_auto ? (int)SHS_AUTO : 0) | SHS_RANK0_ONLY | (1 << 8) | (1 << 11));
    g_truth_sizes = (1u << 2) | (1u << 5);
  }
  DefsRecord defs_{};
  u32 sizes_ = 0;
  int interface_ = 0;
};

TEST_F(SolverWindowTest, HiddenPartsComeAfterTheFirstPaint) {
  manual_settings(true);
  open();
  ASSERT_NE(g_shs_live_window, nullptr);
  D_POP* w = g_shs_live_window;
  // Shown but not yet painted: the manual block and the trees wait.
  EXPECT_EQ(w->Field(FIELD_MIN_TRUTHS), nullptr);
  EXPECT_EQ(w->Rank0Check(), nullptr);
  for (int i = 0; i < 3; i++) {
    PTree* t = w->LogicTree(i);
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(t->GetRootItem().IsOk());
  }
  pump(300, true);
  ASSERT_NE(w->Field(FIELD_MIN_TRUTHS), nullptr);
  EXPECT_EQ(std::string(w->Field(FIELD_MIN_TRUTHS)->GetValue().utf8_str()), "2");
  EXPECT_EQ(std::string(w->Field(FIELD_PERM_MAX)->GetValue().utf8_str()), "900");
  EXPECT_FALSE(w->Field(FIELD_MIN_TRUTHS)->IsShown());
  EXPECT_FALSE(w->Rank0Check()->IsShown());
  EXPECT_TRUE(w->Rank0Check()->GetValue());
  for (int i = 0; i < 3; i++) {
    PTree* t = w->LogicTree(i);
    ASSERT_TRUE(t->GetRootItem().IsOk());
    EXPECT_GT(t->GetCount(), 200u);
  }
}

TEST_F(SolverWindowTest, ManualBlockBuiltLateMatchesOneBuiltWithTheWindow) {
  manual_settings(false);
  open();
  ASSERT_NE(g_shs_live_window, nullptr);
  pump(300, true);
  const std::vector<std::string> at_once = describe(g_shs_live_window);
  close();

  manual_settings(true);
  open();
  ASSERT_NE(g_shs_live_window, nullptr);
  pump(300, true);
  toggle(g_shs_live_window->AutoCheck());  // clear Auto
  pump(300, true);
  const std::vector<std::string> late = describe(g_shs_live_window);
  ASSERT_EQ(late.size(), at_once.size());
  for (size_t i = 0; i < late.size(); i++) EXPECT_EQ(late[i], at_once[i]) << "child " << i;
}

TEST_F(SolverWindowTest, SettingChangedBeforeTheBlockIsBuiltKeepsTheOthers) {
  manual_settings(true);
  open();
  ASSERT_NE(g_shs_live_window, nullptr);
  D_POP* w = g_shs_live_window;
  ASSERT_EQ(w->Field(FIELD_MIN_TRUTHS), nullptr);
  // An option box read before the first paint: the block comes first, with
  // the settings, so that reading it keeps them.
  toggle(w->OptionCheck(0));
  ASSERT_NE(w->Field(FIELD_MIN_TRUTHS), nullptr);
  const u16 o = g_defs.shs_options;
  EXPECT_TRUE(o & SHS_AUTO);
  EXPECT_TRUE(o & SHS_RANK0_ONLY);
  EXPECT_EQ((o >> 8) & 0xF, 0x9);
  EXPECT_TRUE(o & (1 << 2));  // the box just checked
  EXPECT_EQ(g_defs.shs_truth_select & 0xF, 3);
  EXPECT_EQ(g_truth_sizes.load(), (1u << 2) | (1u << 5));
  EXPECT_EQ(std::string(w->Field(FIELD_MAX_TRUTHS)->GetValue().utf8_str()), "9");
}

// A closed window opens again as a new one would, whatever was done in it.
TEST_F(SolverWindowTest, ReopenedWindowShowsWhatANewOneShows) {
  struct Case {
    const char* name;
    bool with_auto;
    void (*use)(D_POP*);
    int level_after = 3;  // the interface level of the next openings
    int level = 3;        // and of the first
  };
  static const Case cases[] = {
      {"untouched", true, [](D_POP*) {}},
      {"manual mode, pane, Default tree, typing, a resize", true,
       [](D_POP* w) {
         toggle(w->AutoCheck());
         pump(100, true);
         press(ID_SHS_PANE_BUTTON);
         press(ID_SHS_TREE_BUTTON + 2);
         press(ID_SHS_EXPAND);
         w->Field(FIELD_PERM_MAX)->SetFocus();
         w->Field(FIELD_PERM_MAX)->ChangeValue("12345");
         w->Field(FIELD_PERM_MAX)->SetInsertionPoint(3);
         w->SetSize(w->GetSize().GetWidth(), 1000);
         pump(200, true);
       }},
      {"a search's marks", false,
       [](D_POP* w) {
         w->ShowLinkingStatus(3);
         w->ScoreField()->ChangeValue("SCORE : 1/2/3");
         w->StepList()->AppendText("[  3] 2. Locked Pairs\n");
         w->StepList()->SetStyle(0, 10, wxTextAttr(*wxRED));
         w->StepCount()->SetLabel("*7 of 9");
         w->SetSearchRunning(0, 0);
         w->SetSearchRunning(1, 1);
         for (int i = 0; i < 6; i++) w->SmileFace(i)->Show(i == 4);
         w->GetStatusBar()->SetStatusText("finder 123", 0);
         w->GetMenuBar()->Check(ID_SHS_PRINT, true);
         press(ID_SHS_TREE_BUTTON + 1);
         pump(100, true);
       }},
      {"simple interface after the full one", false, [](D_POP*) { press(ID_SHS_PANE_BUTTON); }, 0},
      {"simple interface taken while open", false,
       [](D_POP* w) {
         g_interface_level = 0;
         w->ApplyInterfaceLevel();
         pump(100, true);
       },
       0},
      {"simple interface, reopened", false, [](D_POP*) {}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    manual_settings(c.with_auto);
    g_interface_level = c.level;
    open();
    ASSERT_NE(g_shs_live_window, nullptr);
    pump(300, true);
    c.use(g_shs_live_window);
    close();
    ASSERT_EQ(g_shs_live_window, nullptr);
    g_interface_level = c.level_after;
    const DefsRecord defs = g_defs;
    const u32 sizes = g_truth_sizes.load();

    open();  // the window kept from the close
    ASSERT_NE(g_shs_live_window, nullptr);
    pump(400, true);
    const std::vector<std::string> again = describe_all(g_shs_live_window);
    const unsigned long long again_picture = picture_of(g_shs_live_window);
    close();

    discard_kept_solver_window();
    pump(50, true);
    g_defs = defs;
    g_truth_sizes = sizes;
    open();  // a new window
    ASSERT_NE(g_shs_live_window, nullptr);
    pump(400, true);
    const std::vector<std::string> fresh = describe_all(g_shs_live_window);
    const unsigned long long fresh_picture = picture_of(g_shs_live_window);
    close();
    ASSERT_EQ(again.size(), fresh.size());
    for (size_t i = 0; i < again.size(); i++) EXPECT_EQ(again[i], fresh[i]) << "line " << i;
    EXPECT_NE(fresh_picture, 0u);
    EXPECT_EQ(again_picture, fresh_picture);
    discard_kept_solver_window();
    pump(50, true);
    g_interface_level = 3;
  }
}

// The engine's side of a test: another thread that holds the engine lock,
// runs fn with it (as the engine does its work and its notices), then keeps
// it, busy, until released.
class EngineAtWork {
 public:
  template <class F>
  explicit EngineAtWork(F fn)
      : thread_([this, fn] {
          std::lock_guard<std::mutex> hold(g_engine_lock);
          fn();
          ready_ = true;
          while (!release_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }) {
    while (!ready_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~EngineAtWork() {
    release_ = true;
    thread_.join();
  }

 private:
  std::atomic<bool> ready_{false}, release_{false};
  std::thread thread_;
};

// Steps 0..last with captions and descriptions tagged by tag, and paths
// paths found.
void engine_state(const char* tag, int shown, int last, int paths) {
  g_step_shown = shown;
  g_step_total = last;
  for (int k = 0; k <= last; k++) {
    StepPanel& r = g_step_panels[k];
    r = StepPanel{};
    std::snprintf(r.title, sizeof r.title, "%s T%d", tag, k);
    std::snprintf(r.description, sizeof r.description, "%s d%d", tag, k);
    r.truths = 3;
    r.placed = (i16)(20 + k);
    r.live = (i16)(200 - k);
  }
  g_path_count = paths;
  g_cur_path = 0;
  for (int j = 0; j < paths; j++) {
    std::snprintf(g_path_names[j], sizeof g_path_names[j], "%s P%d", tag, j);
    std::snprintf(g_path_desc[j], sizeof g_path_desc[j], "%s e%d", tag, j);
    g_path_truth_counts[j] = 3;
  }
  g_shs_found_count = paths;
}

void clear_engine_state() {
  std::memset(g_step_panels, 0, sizeof g_step_panels);
  g_step_shown = g_step_total = 0;
  g_path_count = 0;
  g_cur_path = 0;
  g_shs_found_count = 0;
  g_bit_count = 0;
  g_placed_count = 0;
}

std::string text_of(const wxString& s) { return std::string(s.utf8_str()); }

// A notice the window handles after the engine went on changing its step
// records, still at work: the window shows the state the notice was sent
// for, whole (the lines, the counters, the found count), nothing later.
TEST_F(SolverWindowTest, LateStepNoticeShowsTheStateItWasSentFor) {
  open();
  ASSERT_NE(g_shs_live_window, nullptr);
  pump(300, true);
  D_POP* w = g_shs_live_window;
  {
    EngineAtWork engine([] {
      engine_state("old", 1, 3, 2);
      shs_notify(SHS_REFRESH, SHS_UPDATE_STEP_SHOWN, 0);
      engine_state("new", 4, 6, 5);
    });
    pump(300, false);
    const std::string list = text_of(w->StepList()->GetValue());
    EXPECT_NE(list.find(" 2 [21.199] old T1 old d1\n1) T3 old P0 = old e0\n2) T3 old P1 = old e1\n"),
              std::string::npos)
        << list;
    EXPECT_NE(list.find(" 4 [23.197]  -- Solving\n"), std::string::npos) << list;
    EXPECT_EQ(list.find("new"), std::string::npos) << list;
    EXPECT_EQ(text_of(w->StepCount()->GetLabel()), "2 of 4");
    EXPECT_EQ(text_of(w->PathCount()->GetLabel()), "1 of 2");
    EXPECT_EQ(text_of(w->FoundLabel()->GetLabel()), "Found: 2 paths");
  }
  clear_engine_state();
  close();
}

// Each opening starts its labels and face afresh ("Found:", "Time:", the
// first face): the first display of the kept window opened again, and of a
// window built anew, shows the engine's found count, time and face, as the
// first opening's did.
TEST_F(SolverWindowTest, EveryOpeningShowsTheFoundCountTimeAndFace) {
  const double ms = g_shs_search_ms;
  const char* const openings[3] = {"first", "kept window again", "new window"};
  for (int round = 0; round < 3; round++) {
    open();
    pump(300, true);
    // The engine's state after the opening's own refresh.
    engine_state("a", 1, 3, 2);
    g_shs_search_ms = 17.25;
    D_POP* w = g_shs_live_window;
    ASSERT_NE(w, nullptr) << openings[round];
    w->UpdateDisplay(SHS_UPDATE_STEP_SHOWN, 0);
    EXPECT_EQ(text_of(w->FoundLabel()->GetLabel()), "Found: 2 paths") << openings[round];
    EXPECT_EQ(text_of(w->TimeLabel()->GetLabel()), time_label(17.25)) << openings[round];
    const int face = w->Document().face;
    ASSERT_GT(face, 0);
    for (int i = 0; i < SMILE_FACES; i++) EXPECT_EQ(w->SmileFace(i)->IsShown(), i == face) << openings[round] << " " << i;
    close();
    if (round == 1) discard_kept_solver_window();
    pump(50, true);
  }
  g_shs_search_ms = ms;
  clear_engine_state();
}

// A Find press while the engine is in the middle of recounting the grid (its
// counts zeroed, the paste it takes up not yet counted) goes by the grid the
// engine last handed over whole, and starts the search.
TEST_F(SolverWindowTest, FindPressGoesByTheCountsTheEngineHandedOver) {
  open();
  ASSERT_NE(g_shs_live_window, nullptr);
  pump(300, true);
  D_POP* w = g_shs_live_window;
  g_request_a = 0;
  {
    EngineAtWork engine([] {
      engine_state("grid", 0, 0, 1);
      g_bit_count = 180;
      g_placed_count = 30;
      shs_notify(SHS_REFRESH, SHS_UPDATE_RELOAD, 0);
      g_bit_count = 0;  // the recount begins
      g_placed_count = 0;
    });
    pump(100, false);
    wxMouseEvent press(wxEVT_LEFT_DOWN);
    press.SetEventObject(w->FindButton());
    w->OnLeftDown(press);
    EXPECT_EQ(g_request_a.load(), (u32)REQA_FIND);
    EXPECT_EQ(text_of(w->FindButton()->GetLabel()), "Stop ..");
  }
  g_request_a = 0;
  w->SetSearchRunning(1, 0);
  clear_engine_state();
  close();
}

// The window built ahead at idle writes the settings record and the solver's
// words and puts them back: never while the engine holds its lock, which
// would lose the engine's own writes in between. It waits for a free engine.
TEST_F(SolverWindowTest, WindowIsBuiltAheadOnlyWhileTheEngineIsFree) {
  const size_t windows = wxTopLevelWindows.GetCount();
  {
    EngineAtWork engine([] {});
    g_build_solver_ahead(g_main_frame);
    pump(50, false);
    EXPECT_EQ(wxTopLevelWindows.GetCount(), windows);
    EXPECT_EQ(g_shs_live_window, nullptr);
  }
  EXPECT_TRUE(g_build_solver_ahead(g_main_frame));
  pump(50, false);
  EXPECT_EQ(wxTopLevelWindows.GetCount(), windows + 1);
  EXPECT_EQ(g_shs_live_window, nullptr);  // kept hidden, not open
  EXPECT_EQ(g_solver_open.load(), 0);
  discard_kept_solver_window();
  pump(50, true);
}

}  // namespace
