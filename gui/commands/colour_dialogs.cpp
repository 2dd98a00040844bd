#include "gui/commands/colour_dialogs.h"

#include <wx/colordlg.h>
#include <wx/cshelp.h>
#include <wx/wx.h>

#include "engine/engine.h"
#include "gui/app/bridge.h"
#include "gui/app/frame.h"

void fill_colour_data(wxColourData& data) {
  data.SetChooseFull(true);
  for (int i = 0; i < CUSTOM_GREYS; i++) data.SetCustomColour(i, wxColour(16 * i, 16 * i, 16 * i));
}

bool store_board_base_colour(u8 r, u8 g, u8 b) {
  if (!with_engine([r, g, b] {
        g_image_colour = ((u32)r << 16) | ((u32)g << 8) | b;
        init_board_palette();
      }))
    return false;
  g_redraw_request = 8;
  return true;
}

void VekFrame::OnChooseColour(wxCommandEvent& event) {
  if (event.GetId() != 132) return;
  wxColourData data;
  fill_colour_data(data);
  wxColourDialog dialog(this, &data);
  dialog.SetTitle("Set Board/Cube Base Color");
  if (dialog.ShowModal() != wxID_OK) return;
  const wxColour c = dialog.GetColourData().GetColour();
  store_board_base_colour(c.Red(), c.Green(), c.Blue());
}

void VekFrame::OnContextHelp(wxCommandEvent& event) {
  (void)event;
  wxContextHelp help(this, true);
}
