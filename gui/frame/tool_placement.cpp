#include "gui/frame/tool_placement.h"

#include <gtk/gtk.h>

namespace {

struct Placement {
  wxTopLevelWindow* window;
  bool on_screen;
  gulong handler;
};

void free_placement(gpointer data, GClosure*) { delete static_cast<Placement*>(data); }

// Once only: the handler goes (and its placement with it) at the first map.
gboolean on_mapped(GtkWidget* widget, GdkEvent*, gpointer data) {
  Placement* p = static_cast<Placement*>(data);
  wxTopLevelWindow* w = p->window;
  const bool on_screen = p->on_screen || !w->GetParent();
  g_signal_handler_disconnect(widget, p->handler);
  // After the toolkit's own handling of the map, which settles the size.
  w->CallAfter([w, on_screen] {
    if (w->IsBeingDeleted()) return;
    w->Centre(on_screen ? wxBOTH | wxCENTRE_ON_SCREEN : wxBOTH);
    w->Raise();
  });
  return FALSE;
}

// The X window went from outside (a window manager, xdotool windowclose).
// Left to the toolkit, the widgets would be torn down under the window's
// objects, which a puzzle load still writes to; instead the window lets go
// of its server side and closes as by its close box, widgets and all.
gboolean on_outside_destroy(GtkWidget* widget, GdkEvent*, gpointer data) {
  wxTopLevelWindow* w = static_cast<wxTopLevelWindow*>(data);
  gtk_widget_unrealize(widget);
  if (!w->IsBeingDeleted()) w->Close(true);
  return TRUE;
}

}  // namespace

void close_on_outside_destroy(wxTopLevelWindow* w) {
  if (GtkWidget* widget = w->GetHandle())
    g_signal_connect(widget, "destroy-event", G_CALLBACK(on_outside_destroy), w);
}

void show_tool_window(wxTopLevelWindow* w, bool on_screen) {
  close_on_outside_destroy(w);
  if (GtkWidget* widget = w->GetHandle()) {
    Placement* p = new Placement{w, on_screen, 0};
    p->handler = g_signal_connect_data(widget, "map-event", G_CALLBACK(on_mapped), p, free_placement,
                                       GConnectFlags(0));
  }
  w->Show(true);
}
