// The chaotic search navigator and the game-result dialog as real windows
// beside the main frame under Xvfb (the main routine is in bridge_test.cpp).
#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <wx/evtloop.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/wx.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/engine.h"
#include "gui/frame/frame.h"
#include "gui/frame/control_state.h"
#include "gui/commands/dispatcher.h"
#include "gui/navigator/game_dialog.h"
#include "gui/navigator/nav_rules.h"
#include "gui/navigator/navigator.h"
#include "tests/chaos_start.h"
#include "tests/gui/gui_pump.h"

namespace {

// Windows whose deletion is pending don't count: wx keeps a closed top-level window in
// wxTopLevelWindows until its deferred destruction runs, so without the IsBeingDeleted check a
// navigator just closed could still be counted.
int count_navigators() {
  int n = 0;
  for (wxWindow* w : wxTopLevelWindows)
    if (dynamic_cast<D_POP6*>(w) && !w->IsBeingDeleted()) n++;
  return n;
}

std::string text_of(wxTextCtrl* t) { return std::string(t->GetValue().utf8_str()); }

// Works on the process-wide settings and on the main frame that the main routine has built. Each
// test starts from the chaos start settings with no search running and an open navigator; TearDown
// closes the window and puts the shared hooks and request words back, so that tests don't depend
// on their order.
class NavigatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The two hooks are saved before nav_install so that TearDown can put back what was there,
    // whichever test ran.
    maker_ = g_make_navigator;
    update_ = g_nav_update_controls;
    nav_install();
    load_chaos_start_settings();
    // 1 means that no search is running, so a command button starts one; with 0 the same button
    // asks the running search to stop.
    g_stop_request = 1;
    g_chaos_mode = 0;
    open();
    ASSERT_NE(nav(), nullptr);
  }
  void TearDown() override {
    // A test that closed the navigator itself has g_nav_open at 0 and skips this. Otherwise the
    // flag is cleared first, then Close(true) closes without a chance of veto.
    if (g_nav_open && g_nav_frame) {
      g_nav_open = 0;
      g_nav_frame->Close(true);
    }
    // Destruction of a wx frame is deferred, so events are pumped here to let the old window go
    // before the hooks are restored and the next SetUp opens another.
    pump(100, true);
    g_make_navigator = maker_;
    g_nav_update_controls = update_;
    g_request_a = 0;
    g_stop_request = 1;
    g_chaos_mode = 0;
  }
  // Goes through the main frame's menu command 59, as a user would, and not straight to the maker
  // hook. When a navigator is already open the same call only raises it.
  void open() {
    wxCommandEvent ev(wxEVT_MENU, 59);
    g_main_frame->ProcessWindowEvent(ev);
    pump(100, true);
  }
  // The open navigator, whose controls the tests read and work.
  static D_POP6* nav() { return D_POP6::Live(); }
  // Sends the event straight to the control's handler, which runs before this returns, so a test
  // can check the settings on the next line. Unlike a real click it doesn't change the control: a
  // test must call SetValue or SetSelection first if the new state matters.
  static void command(wxWindow* w, wxEventType type) {
    wxCommandEvent ev(type, w->GetId());
    ev.SetEventObject(w);
    w->GetEventHandler()->ProcessEvent(ev);
  }
  // Imitates the loss of keyboard focus with a direct event, so the tests don't depend on real
  // focus under Xvfb. The fields take some input only at this moment.
  static void leave(wxWindow* w) {
    wxFocusEvent ev(wxEVT_KILL_FOCUS, w->GetId());
    ev.SetEventObject(w);
    w->GetEventHandler()->ProcessEvent(ev);
  }
  wxWindow* (*maker_)(wxWindow*) = nullptr;
  void (*update_)() = nullptr;
};

}  // namespace

TEST_F(NavigatorTest, OpensOnceCentredWithItsControls) {
  ASSERT_EQ(g_nav_open, 1);
  ASSERT_NE(g_nav_frame, nullptr);
  EXPECT_EQ(nav(), g_nav_frame);
  EXPECT_EQ(count_navigators(), 1);
  EXPECT_EQ(std::string(static_cast<wxTopLevelWindow*>(g_nav_frame)->GetTitle().utf8_str()), "QUELT Chaotic Search Navigator");
  EXPECT_EQ(g_nav_frame->GetChildren().GetCount(), 74u);
  EXPECT_EQ(g_nav_frame->GetSize(), wxSize(400, 580));
  // The six counts add up to 72 of the 74 children; the other two belong to none of these classes.
  // The chain counts a child once, under the first class that matches.
  int kinds[6] = {};
  for (wxWindow* w : g_nav_frame->GetChildren()) {
    if (dynamic_cast<wxCheckBox*>(w)) kinds[0]++;
    else if (dynamic_cast<wxRadioButton*>(w)) kinds[1]++;
    else if (dynamic_cast<wxRadioBox*>(w)) kinds[2]++;
    else if (dynamic_cast<wxButton*>(w)) kinds[3]++;
    else if (dynamic_cast<wxTextCtrl*>(w)) kinds[4]++;
    else if (dynamic_cast<wxStaticText*>(w)) kinds[5]++;
  }
  EXPECT_EQ(kinds[0], 21);
  EXPECT_EQ(kinds[1], 3);
  EXPECT_EQ(kinds[2], 3);
  EXPECT_EQ(kinds[3], 6);
  EXPECT_EQ(kinds[4], 10);
  EXPECT_EQ(kinds[5], 29);
  // The menu command again raises the open window; no second one.
  open();
  EXPECT_EQ(count_navigators(), 1);
}

// Every value shows whole in its field, every label whole beside its control:
// no control covers a label, and all lie inside the window.
TEST_F(NavigatorTest, FieldsShowWholeValuesAndNoLabelIsCovered) {
  // Wide values are put in before measuring: 60000 is the largest time that typing lets through,
  // and 99999 fills five digits. The pump lets GTK lay the new text out.
  g_chaos_time = 60000;
  g_chaos_max_perms = 99999;
  nav_update_controls();
  pump(100, true);
  std::vector<wxTextCtrl*> fields;
  // Walks the ids as a range, so the number fields from NAV_ID_TIME to NAV_ID_CAND_N must keep
  // consecutive ids. The two set fields are added by hand.
  for (int id = NAV_ID_TIME; id <= NAV_ID_CAND_N; id++) fields.push_back(nav()->TextField(id));
  fields.push_back(nav()->TextField(NAV_ID_START_SET));
  fields.push_back(nav()->TextField(NAV_ID_END_SET));
  for (wxTextCtrl* f : fields) {
    // On GTK a single-line wxTextCtrl is a GtkEntry. Its text area leaves out borders and padding,
    // so comparing that with the Pango layout width tells whether the text is cut off, which the
    // control's outer size would not.
    GtkEntry* entry = GTK_ENTRY(f->GetHandle());
    GdkRectangle area;
    gtk_entry_get_text_area(entry, &area);
    int width = 0, height = 0;
    pango_layout_get_pixel_size(gtk_entry_get_layout(entry), &width, &height);
    EXPECT_LE(width, area.width) << "field " << f->GetId() << " shows '" << text_of(f) << "' in " << area.width
                                 << " pixels";
  }
  const wxSize client = g_nav_frame->GetClientSize();
  std::vector<wxWindow*> controls;
  // Group boxes and separator lines are left out, because a frame drawn round other controls
  // overlaps them by design and would be reported as covering their labels.
  for (wxWindow* w : g_nav_frame->GetChildren())
    if (!dynamic_cast<wxStaticBox*>(w) && !dynamic_cast<wxStaticLine*>(w)) controls.push_back(w);
  for (wxWindow* w : controls) {
    const wxRect r = w->GetRect();
    EXPECT_TRUE(wxRect(client).Contains(r)) << w->GetClassInfo()->GetClassName() << " at " << r.x << "," << r.y
                                            << " " << r.width << "x" << r.height;
    auto* label = dynamic_cast<wxStaticText*>(w);
    if (!label) continue;
    const std::string text(label->GetLabel().utf8_str());
    // The best size is what the label needs for its text in the current font; a narrower rectangle
    // would clip it.
    EXPECT_GE(r.width, label->GetBestSize().x) << "'" << text << "'";
    // Compares the label with the other controls, labels included. ADD_FAILURE doesn't end the
    // test, so one run reports every overlap with its coordinates.
    for (wxWindow* other : controls)
      if (other != w && other->GetRect().Intersects(r))
        ADD_FAILURE() << "'" << text << "' at " << r.x << "," << r.y << " " << r.width << "x" << r.height
                      << " is covered by a " << other->GetClassInfo()->GetClassName() << " at "
                      << other->GetRect().x << "," << other->GetRect().y << " " << other->GetRect().width << "x"
                      << other->GetRect().height;
  }
}

TEST_F(NavigatorTest, ControlsShowTheSettingsNotTheirCreationValues) {
  EXPECT_EQ(text_of(nav()->TextField(NAV_ID_TIME)), "999");
  EXPECT_EQ(text_of(nav()->TextField(NAV_ID_MAX_SETS)), "100");
  EXPECT_EQ(text_of(nav()->TextField(NAV_ID_MAX_PERMS)), "9999");
  EXPECT_EQ(text_of(nav()->TextField(NAV_ID_RETRACE_TIME)), "777");
  EXPECT_EQ(text_of(nav()->TextField(NAV_ID_RETRACE_MAX_SETS)), "77");
  EXPECT_EQ(text_of(nav()->TextField(NAV_ID_RETRACE_MAX_PERMS)), "3500000");
  // The index counts from 0 as (row-1)*81 + (column-1)*9 + (digit-1). Here 7*81 + 6*9 + 5 = 626 is
  // shown as 876, and below 5*81 + 1*9 + 0 = 414 as 621.
  EXPECT_EQ(text_of(nav()->TextField(NAV_ID_CAND_1)), "876");  // 626: row 8, column 7, digit 6
  EXPECT_EQ(text_of(nav()->TextField(NAV_ID_CAND_N)), "621");  // 414
  EXPECT_EQ(text_of(nav()->TextField(NAV_ID_START_SET)), "N11");
  EXPECT_EQ(text_of(nav()->TextField(NAV_ID_END_SET)), "N99");
  for (int i = 0; i < 21; i++)
    EXPECT_EQ(nav()->FlagBox(i)->GetValue(), i < 7) << "box " << i;
  EXPECT_EQ(nav()->RadioBox(NAV_ID_ORDER)->GetSelection(), 0);
  EXPECT_EQ(nav()->RadioBox(NAV_ID_RANGE_ORDER)->GetSelection(), 1);
  EXPECT_EQ(nav()->RadioBox(NAV_ID_RETRACE_MODE)->GetSelection(), 2);
  // Filling the fields changed nothing.
  EXPECT_EQ(g_chaos_retrace_max_perms.load(), 3500000u);
  EXPECT_EQ(g_chaos_cand_1.load(), 626);
  EXPECT_EQ(std::string(nav()->SolveButton()->GetLabel().utf8_str()), "Solve");
}

TEST_F(NavigatorTest, TypedNumbersAreClampedAndShown) {
  wxTextCtrl* time = nav()->TextField(NAV_ID_TIME);
  // wxTextCtrl::SetValue sends a text event, so the setting changes without leaving the field.
  // 70000 is cut to 60000 and the field is rewritten to match. The u16 cast makes the comparison
  // independent of the sign of the stored type.
  time->SetValue("70000");
  EXPECT_EQ((u16)g_chaos_time.load(), 60000);
  EXPECT_EQ(text_of(time), "60000");
  time->SetValue("1234");
  EXPECT_EQ(g_chaos_time.load(), 1234);
  // A candidate typed digit by digit: only finished values count.
  wxTextCtrl* cand = nav()->TextField(NAV_ID_CAND_N);
  // One or two digits give -1 while typing goes on. The third completes row 1, column 2, digit 3:
  // 0*81 + 1*9 + 2 = 11.
  cand->SetValue("1");
  EXPECT_EQ(g_chaos_cand_n.load(), -1);
  cand->SetValue("12");
  EXPECT_EQ(g_chaos_cand_n.load(), -1);
  cand->SetValue("123");
  EXPECT_EQ(g_chaos_cand_n.load(), 11);
  // Leaving the field with an incomplete candidate stores 999, the value for no candidate, but the
  // typed text stays.
  cand->SetValue("50");
  leave(cand);
  EXPECT_EQ(g_chaos_cand_n.load(), 999);
  EXPECT_EQ(text_of(cand), "50");
  // Too large a number is cut to 999 on screen, which is row 9, column 9, digit 9: 8*81 + 8*9 + 8
  // = 728. The shown 999 is thus a real candidate, unlike the stored 999 above.
  cand->SetValue("1500");
  EXPECT_EQ(g_chaos_cand_n.load(), 728);
  EXPECT_EQ(text_of(cand), "999");
  // Negative time: kept as typed once the field is left.
  time->SetValue("-5");
  EXPECT_EQ(g_chaos_time.load(), 1234);
  leave(time);
  // -5 wraps in 16 bits to 65536 - 5 = 65531. The 60000 limit is not applied to it, and until the
  // field is left the setting keeps the earlier 1234.
  EXPECT_EQ((u16)g_chaos_time.load(), 65531);
  EXPECT_EQ(text_of(time), "-5");
  // Leaving a field nobody typed into keeps its setting, even past the limit.
  leave(nav()->TextField(NAV_ID_RETRACE_MAX_PERMS));
  EXPECT_EQ(g_chaos_retrace_max_perms.load(), 3500000u);
}

TEST_F(NavigatorTest, SetNamesAreTakenWhenTheFieldIsLeft) {
  // Typing alone leaves the setting at 162, which is N11. On leaving, the name is read in either
  // case and written back in capitals: C starts at 81, so C23 is 81 + 1*9 + 2 = 92.
  nav()->TextField(NAV_ID_START_SET)->SetValue("c23");
  EXPECT_EQ(g_chaos_start_set.load(), 162);
  leave(nav()->TextField(NAV_ID_START_SET));
  EXPECT_EQ(g_chaos_start_set.load(), 92);
  EXPECT_EQ(text_of(nav()->TextField(NAV_ID_START_SET)), "C23");
  // V starts at 4*81 = 324, so V12 is 324 + 0*9 + 1 = 325. V21 is refused below: the setting stays
  // at 325 and the field goes back to V12.
  nav()->TextField(NAV_ID_END_SET)->SetValue("v12");
  leave(nav()->TextField(NAV_ID_END_SET));
  EXPECT_EQ(g_chaos_end_set.load(), 325);
  EXPECT_EQ(text_of(nav()->TextField(NAV_ID_END_SET)), "V12");
  nav()->TextField(NAV_ID_END_SET)->SetValue("V21");
  leave(nav()->TextField(NAV_ID_END_SET));
  EXPECT_EQ(g_chaos_end_set.load(), 325);
  EXPECT_EQ(text_of(nav()->TextField(NAV_ID_END_SET)), "V12");
}

TEST_F(NavigatorTest, SolveBecomesSaveUntilTheNextControlEvent) {
  command(nav()->SolveButton(), wxEVT_BUTTON);
  EXPECT_EQ(std::string(nav()->SolveButton()->GetLabel().utf8_str()), "Save");
  EXPECT_EQ(nav()->SolveButton()->GetBackgroundColour(), wxColour(204, 221, 238));
  EXPECT_EQ(g_chaos_mode.load(), CHAOS_MODE_GRAPH);
  EXPECT_EQ(g_request_a.load(), (u32)REQA_CHAOS);
  // A refresh after a puzzle load leaves the face alone.
  nav_update_controls();
  EXPECT_EQ(std::string(nav()->SolveButton()->GetLabel().utf8_str()), "Save");
  // Box 10 has nothing to do with solving; its event is enough to turn the button back to Solve
  // and to the frame colour.
  command(nav()->FlagBox(10), wxEVT_CHECKBOX);
  EXPECT_EQ(std::string(nav()->SolveButton()->GetLabel().utf8_str()), "Solve");
  EXPECT_EQ(nav()->SolveButton()->GetBackgroundColour(), frame_colour_rgb());
}

TEST_F(NavigatorTest, CommandButtonsStartOrStop) {
  wxWindow* scan = g_nav_frame->FindWindow(NAV_ID_SCAN);
  ASSERT_NE(scan, nullptr);
  command(scan, wxEVT_BUTTON);
  EXPECT_EQ(g_chaos_mode.load(), CHAOS_MODE_SCAN);
  EXPECT_EQ(g_request_a.load(), (u32)REQA_CHAOS);
  // The Scan press left its request pending. It is cleared so that the check below proves that
  // Retrace, pressed during a search, only sets the stop request and neither queues a start nor
  // changes the mode.
  g_request_a = 0;
  g_stop_request = 0;  // the search runs
  command(g_nav_frame->FindWindow(NAV_ID_RETRACE), wxEVT_BUTTON);
  EXPECT_EQ(g_stop_request.load(), 1);
  EXPECT_EQ(g_chaos_mode.load(), CHAOS_MODE_SCAN);
  EXPECT_EQ(g_request_a.load(), 0u);
}

TEST_F(NavigatorTest, RadioBoxesAndFlagBoxesWriteTheirWords) {
  // SetSelection and SetValue send no events in wx, so the one checkbox command below has to
  // collect both controls: order 2 and the marks box together give 6.
  nav()->RadioBox(NAV_ID_ORDER)->SetSelection(2);
  nav()->FlagBox(NAV_USE_MARKS_BOX)->SetValue(true);
  command(nav()->FlagBox(NAV_USE_MARKS_BOX), wxEVT_CHECKBOX);
  EXPECT_EQ(g_chaos_opts.load(), 6u);
  // Filled with ones so that any bit carried over from the old word would show up. The marks box,
  // ticked above, adds nothing to the low 21 bits because its state goes to g_chaos_opts.
  g_chaos_flags = 0xFFFFFFFFu;
  command(nav()->FlagBox(3), wxEVT_CHECKBOX);
  // Rebuilt from the boxes: bits 0-6 and the radio button in force; bit 12
  // and 21-27, 31 are 0.
  const u32 flags = g_chaos_flags;
  EXPECT_EQ(flags & 0x1FFFFF, 0x7Fu);
  EXPECT_EQ(flags & 0x8FE01000u, 0u);
  nav()->RadioBox(NAV_ID_RETRACE_MODE)->SetSelection(3);
  command(nav()->RadioBox(NAV_ID_RETRACE_MODE), wxEVT_RADIOBOX);
  EXPECT_EQ(g_chaos_retrace_mode.load(), 3);
  nav()->RadioBox(NAV_ID_RANGE_ORDER)->SetSelection(0);
  command(nav()->RadioBox(NAV_ID_RANGE_ORDER), wxEVT_RADIOBOX);
  EXPECT_EQ(g_chaos_range_order.load(), 0);
  // The row without a control changes nothing.
  const u32 opts = g_chaos_opts;
  wxCommandEvent ev(wxEVT_RADIOBOX, NAV_ID_UNUSED);
  g_nav_frame->GetEventHandler()->ProcessEvent(ev);
  EXPECT_EQ(g_chaos_opts.load(), opts);
  EXPECT_EQ(g_chaos_flags.load(), flags);
}

TEST_F(NavigatorTest, RefreshShowsNewSettingsWithoutChangingThem) {
  // 999 means no candidate and shows as an empty field, while set 0 is the first one, R11. The
  // retrace mode 9 is beyond the last choice, so the box shows 3.
  g_chaos_cand_1 = 999;
  g_chaos_max_sets = 123;
  g_chaos_retrace_mode = 9;  // a damaged block
  g_chaos_flags = CHAOS_MATRIX | CHAOS_BEST_AVERAGE;
  g_chaos_start_set = 0;
  refresh_navigator_if_open();
  EXPECT_EQ(text_of(nav()->TextField(NAV_ID_CAND_1)), "");
  EXPECT_EQ(text_of(nav()->TextField(NAV_ID_MAX_SETS)), "123");
  EXPECT_EQ(text_of(nav()->TextField(NAV_ID_START_SET)), "R11");
  EXPECT_EQ(nav()->RadioBox(NAV_ID_RETRACE_MODE)->GetSelection(), 3);
  EXPECT_TRUE(nav()->FlagBox(20)->GetValue());
  EXPECT_FALSE(nav()->FlagBox(0)->GetValue());
  EXPECT_TRUE(nav()->BestButton(NAV_FIRST_RADIO_BIT + 2)->GetValue());
  // Filling controls can fire their own change events, so these checks make sure that a refresh
  // doesn't write back what it shows: the 9 must not become the 3 on display.
  EXPECT_EQ(g_chaos_cand_1.load(), 999);
  EXPECT_EQ(g_chaos_retrace_mode.load(), 9);
  EXPECT_EQ(g_chaos_retrace_max_perms.load(), 3500000u);
}

TEST_F(NavigatorTest, ExitClosesAndLaterRefreshesLeaveItAlone) {
  command(g_nav_frame->FindWindow(NAV_ID_EXIT), wxEVT_BUTTON);
  // The flag drops at once, inside the button's handler, but the window itself goes only after the
  // pump. The two refresh calls further down must then cope with there being no navigator.
  EXPECT_EQ(g_nav_open, 0);
  pump(100, true);
  EXPECT_EQ(count_navigators(), 0);
  EXPECT_EQ(D_POP6::Live(), nullptr);
  refresh_navigator_if_open();
  nav_update_controls();
  // A new one shows the settings as they are now.
  g_chaos_time = 55;
  open();
  ASSERT_EQ(g_nav_open, 1);
  ASSERT_NE(nav(), nullptr);
  EXPECT_EQ(text_of(nav()->TextField(NAV_ID_TIME)), "55");
}

// Presses button id of the game dialog once it runs modally.
static void press_when_modal(int id) {
  wxTheApp->CallAfter([id] {
    for (wxWindow* w : wxTopLevelWindows)
      if (D_POP8* d = dynamic_cast<D_POP8*>(w); d && d->IsModal()) {
        wxCommandEvent ev(wxEVT_BUTTON, id);
        d->GetEventHandler()->ProcessEvent(ev);
        return;
      }
    press_when_modal(id);
  });
}

TEST(GameDialog, AnswersAndTheDisabledNewGame) {
  // The count is global and shared with other tests, so it is saved here and restored before the
  // modal runs.
  const i32 solutions = g_solution_count;
  g_game_dialog_mode = 1;
  // With no solutions, mode 1 disables the first button. Mode 2 below keeps the count at 0 yet
  // enables it, and changes the third label to Undo Move. The mode is set before each dialog is
  // built, since the constructor reads it.
  g_solution_count = 0;
  {
    D_POP8 d(nullptr, wxID_ANY, "");
    EXPECT_EQ(d.GetSize(), wxSize(340, 120));
    EXPECT_EQ(std::string(d.GetTitle().utf8_str()), "QUELT Game .... ");
    ASSERT_NE(d.AnswerButton(2), nullptr);
    ASSERT_NE(d.AnswerButton(3), nullptr);
    EXPECT_FALSE(d.AnswerButton(1)->IsEnabled());
    EXPECT_EQ(std::string(d.AnswerButton(3)->GetLabel().utf8_str()), "Do Nothing");
    EXPECT_EQ(d.AnswerButton(1)->GetPosition().x, 25);
    EXPECT_EQ(d.AnswerButton(2)->GetPosition().x, 125);
    EXPECT_EQ(d.AnswerButton(3)->GetPosition().x, 225);
  }
  g_game_dialog_mode = 2;
  {
    D_POP8 d(nullptr, wxID_ANY, "");
    EXPECT_TRUE(d.AnswerButton(1)->IsEnabled());
    EXPECT_EQ(std::string(d.AnswerButton(3)->GetLabel().utf8_str()), "Undo Move");
  }
  g_solution_count = solutions;
  // A modal run ends with the number of the button pressed.
  for (int answer : {2, 3}) {
    // Button ids run on from GAME_ID_ANSWER_1, so answer 2 presses GAME_ID_ANSWER_1 + 1. The
    // number comes back both as the return value and in g_game_dialog_result, and the argument 7
    // remains in g_game_dialog_mode.
    press_when_modal(GAME_ID_ANSWER_1 + answer - 1);
    EXPECT_EQ(show_game_dialog(7), answer);
    EXPECT_EQ(g_game_dialog_result, answer);
  }
  EXPECT_EQ(g_game_dialog_mode, 7);
}
