// The explorer's exit buttons as real controls under Xvfb (the main routine
// is in bridge_test.cpp).
#include <gtest/gtest.h>

#include <wx/wx.h>

#include "gui/explorer/explorer.h"
#include "tests/gui/gui_pump.h"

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
