// The engine's numbered callbacks: the notices the board panel takes as
// events, and the two that act at once on the GUI thread.

#include <wx/thread.h>
#include <wx/wx.h>

#include <cstdio>

#include "engine/host.h"
#include "gui/bridge/bridge.h"
#include "gui/frame/control_state.h"
#include "gui/frame/frame.h"
#include "gui/panel/panel.h"

void gui_callback(int code, int arg) {
  switch (code) {
    case 101:
    case 102:
    case 104:
      post_engine_event(code, arg);
      return;
    case 109:
      // The sender is the engine holding its lock (or a GUI call it waits for).
      post_engine_event(code, arg, pack_engine_counts(take_engine_counts()));
      return;
    case 14:
    case 16:
      // Colour scheme and log clearing act at once, on the GUI thread only.
      if (!wxThread::IsMain()) break;
      if (code == 16) {
        VekPanel* p = m_panel.load();
        if (p && p->m_log) p->m_log->Clear();
      } else {
        apply_colour_scheme();
      }
      return;
    default:
      break;
  }
  char line[100];
  std::snprintf(line, sizeof line, "No callback=%d,%d!\n", code, arg);
  log_text(line, wxThread::IsMain() ? 3 : 0x1003);
}
