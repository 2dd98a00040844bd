// The solver window as a real window beside the main frame under Xvfb (the
// main routine is in bridge_test.cpp): the parts it hides as it opens come
// after its first paint, and then look and behave as if built with it.
#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <wx/radiobut.h>
#include <wx/treectrl.h>
#include <wx/wx.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/solver/step_solver.h"
#include "gui/app/frame.h"
#include "gui/commands/dispatcher.h"
#include "gui/solver/solver_window.h"
#include "tests/gui/gui_pump.h"

extern wxStaticText* g_shs_time_label;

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
    else if (dynamic_cast<wxStaticText*>(w) && w != g_shs_live_window->m_stepCount && w != g_shs_time_label)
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
  // Shown but not yet painted: the manual block and the trees wait.
  EXPECT_EQ(g_min_truths_field, nullptr);
  EXPECT_EQ(g_shs_live_window->m_rank0Check, nullptr);
  for (PTree* t : g_logic_trees) {
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(t->GetRootItem().IsOk());
  }
  pump(300, true);
  ASSERT_NE(g_min_truths_field, nullptr);
  EXPECT_EQ(std::string(g_min_truths_field->GetValue().utf8_str()), "2");
  EXPECT_EQ(std::string(g_perm_max_field->GetValue().utf8_str()), "900");
  EXPECT_FALSE(g_min_truths_field->IsShown());
  EXPECT_FALSE(g_shs_live_window->m_rank0Check->IsShown());
  EXPECT_TRUE(g_shs_live_window->m_rank0Check->GetValue());
  for (PTree* t : g_logic_trees) {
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
  toggle(g_shs_live_window->m_autoCheck);  // clear Auto
  pump(300, true);
  const std::vector<std::string> late = describe(g_shs_live_window);
  ASSERT_EQ(late.size(), at_once.size());
  for (size_t i = 0; i < late.size(); i++) EXPECT_EQ(late[i], at_once[i]) << "child " << i;
}

TEST_F(SolverWindowTest, SettingChangedBeforeTheBlockIsBuiltKeepsTheOthers) {
  manual_settings(true);
  open();
  ASSERT_NE(g_shs_live_window, nullptr);
  ASSERT_EQ(g_min_truths_field, nullptr);
  // An option box read before the first paint: the block comes first, with
  // the settings, so that reading it keeps them.
  toggle(g_shs_live_window->m_optionChecks[0]);
  ASSERT_NE(g_min_truths_field, nullptr);
  const u16 o = g_defs.shs_options;
  EXPECT_TRUE(o & SHS_AUTO);
  EXPECT_TRUE(o & SHS_RANK0_ONLY);
  EXPECT_EQ((o >> 8) & 0xF, 0x9);
  EXPECT_TRUE(o & (1 << 2));  // the box just checked
  EXPECT_EQ(g_defs.shs_truth_select & 0xF, 3);
  EXPECT_EQ(g_truth_sizes.load(), (1u << 2) | (1u << 5));
  EXPECT_EQ(std::string(g_max_truths_field->GetValue().utf8_str()), "9");
}

}  // namespace
