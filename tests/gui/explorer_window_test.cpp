// The explorer's exit buttons as real controls under Xvfb (the main routine
// is in bridge_test.cpp).
#include <gtest/gtest.h>

#include <wx/wx.h>

#include <string>

#include "engine/engine.h"
#include "gui/explorer/explorer.h"
#include "tests/gui/gui_pump.h"

// The buttons are placed before the frame is shown, and the idle pump lets the layout settle
// before anything is measured. Each button must be at least as wide as its own best size, so no
// label is cut off. The pair may grow to the left of x 450 but must stay on the row at y 495.
TEST(ExplorerWindow, ExitButtonsShowTheirWholeLabelsSideBySide) {
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "exit buttons", wxDefaultPosition, wxSize(690, 560));
  wxButton* keep = new wxButton(frame, wxID_ANY, "Keep and Exit", wxPoint(450, 495));
  wxButton* restore = new wxButton(frame, wxID_ANY, "Exit and Restore", wxPoint(540, 495));
  pfe_place_exit_buttons(keep, restore);
  frame->Show();
  pump(100, true);
  const wxRect k = keep->GetRect(), r = restore->GetRect();
  EXPECT_GE(k.width, keep->GetBestSize().x);
  EXPECT_GE(r.width, restore->GetBestSize().x);
  EXPECT_FALSE(k.Intersects(r)) << "keep " << k.x << "+" << k.width << ", restore " << r.x;
  EXPECT_EQ(k.y, 495);
  EXPECT_EQ(r.y, 495);
  EXPECT_LE(k.x, 450);
  EXPECT_LE(r.GetRight(), frame->GetClientSize().x);
  frame->Destroy();
  pump(50);
}

// Filling the case list leaves its trace lines on standard output: the row
// it selects and its scroll, or why it selects none.
TEST(ExplorerWindow, CaseListFillWritesItsTraceLines) {
  // The list is a child of the frame, so destroying the frame at the end frees both.
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "case list", wxDefaultPosition, wxSize(300, 300));
  YList* list = new YList(frame, wxID_ANY, wxPoint(0, 0), wxSize(280, 280), wxLB_EXTENDED);
  const i32 saved_pane[3] = {g_pfe_pane_state[0], g_pfe_pane_state[1], g_pfe_pane_state[2]};
  const i32 saved_count = g_puzzle_count, saved_case = g_cur_case;
  char* const saved_names[3] = {g_case_names[0], g_case_names[1], g_case_names[2]};
  // g_case_names holds plain char pointers, to which a string literal does not convert, hence the
  // writable arrays.
  static char a[] = "one", b[] = "two", c[] = "three";
  g_case_names[0] = a;
  g_case_names[1] = b;
  g_case_names[2] = c;
  g_pfe_pane_state[0] = 1;
  g_pfe_pane_state[2] = 0;
  g_pfe_same_file = 0;
  g_cur_case = 0;

  // Three cases give count=4 in the trace, since the list ends with one row more than there are
  // cases. The requested row 1 is valid, so the selection and its two scroll lines follow.
  g_puzzle_count = 3;
  testing::internal::CaptureStdout();
  pfe_fill_case_list(list, nullptr, 1, 1);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out,
            "load_case_window: Set selection to csel_number=1, count=4\n"
            "pop5.cpp set_first scrol 9\n"
            "pop5.cpp set_first scrol 10\n");

  // With no cases the extra row is still there, so count is 1. The selected row becomes -1, and
  // the fill must report that it skips SetSelection.
  g_puzzle_count = 0;
  testing::internal::CaptureStdout();
  pfe_fill_case_list(list, nullptr, 0, 1);
  out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out,
            "load_case_window: Set selection to csel_number=-1, count=1\n"
            "load_case_window: Skip SetSelection, bad csel_number=-1\n");

  for (int i = 0; i < 3; i++) {
    g_pfe_pane_state[i] = saved_pane[i];
    g_case_names[i] = saved_names[i];
  }
  g_puzzle_count = saved_count;
  g_cur_case = saved_case;
  // Destroy on a frame schedules the deletion; the pump afterwards gives the application the
  // chance to carry it out.
  frame->Destroy();
  pump(50);
}

// With the two panes on one file, the fill gives the other pane's list the
// same rows, selection and count; otherwise that list keeps its rows.
TEST(ExplorerWindow, CaseListFillMirrorsIntoTheOtherPaneOnlyForOneFile) {
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "two lists", wxDefaultPosition, wxSize(600, 300));
  YList* list = new YList(frame, wxID_ANY, wxPoint(0, 0), wxSize(280, 280), wxLB_EXTENDED);
  YList* other = new YList(frame, wxID_ANY, wxPoint(300, 0), wxSize(280, 280), wxLB_EXTENDED);
  const i32 saved_pane[3] = {g_pfe_pane_state[0], g_pfe_pane_state[1], g_pfe_pane_state[2]};
  const i32 saved_counts[2] = {g_pfe_pane_case_count[0], g_pfe_pane_case_count[1]};
  const i32 saved_count = g_puzzle_count, saved_case = g_cur_case;
  char* const saved_names[2] = {g_case_names[0], g_case_names[1]};
  static char a[] = "one", b[] = "two";
  g_case_names[0] = a;
  g_case_names[1] = b;
  g_pfe_pane_state[0] = 1;
  g_pfe_pane_state[2] = 0;
  g_pfe_pane_case_count[1] = 0;
  g_cur_case = 0;
  g_puzzle_count = 2;

  // A row the fill would not produce itself, so its survival shows that the other list was left
  // alone.
  other->Set(wxArrayString(1, "kept"));
  // The value 1 does not ask for mirroring. The fill still sets the flag back to 0, so it has to
  // be set again before each fill.
  g_pfe_same_file = 1;
  testing::internal::CaptureStdout();
  pfe_fill_case_list(list, other, 1, 1);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(list->GetCount(), 3u);
  // An assert, because reading row 0 makes sense just when the row exists.
  ASSERT_EQ(other->GetCount(), 1u);
  EXPECT_EQ(std::string(other->GetString(0).utf8_str()), "kept");
  EXPECT_EQ(g_pfe_pane_case_count[1], 0);
  EXPECT_EQ(g_pfe_same_file, 0);

  // The value 2 makes the fill copy the rows and the selection into the other list.
  g_pfe_same_file = 2;
  testing::internal::CaptureStdout();
  pfe_fill_case_list(list, other, 1, 1);
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(other->GetCount(), list->GetCount());
  for (unsigned i = 0; i < list->GetCount(); i++) EXPECT_EQ(other->GetString(i), list->GetString(i)) << i;
  EXPECT_TRUE(other->IsSelected(1));
  EXPECT_FALSE(other->IsSelected(0));
  // The pane count holds the 2 cases, while the lists show 3 rows with the extra one.
  EXPECT_EQ(g_pfe_pane_case_count[1], 2);
  EXPECT_EQ(g_pfe_same_file, 0);

  for (int i = 0; i < 3; i++) g_pfe_pane_state[i] = saved_pane[i];
  for (int i = 0; i < 2; i++) {
    g_pfe_pane_case_count[i] = saved_counts[i];
    g_case_names[i] = saved_names[i];
  }
  g_puzzle_count = saved_count;
  g_cur_case = saved_case;
  frame->Destroy();
  pump(50);
}
