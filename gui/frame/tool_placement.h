// Showing a tool window (the explorer, the navigator) centred and in front of
// the main frame. A window manager may place a newly mapped window as it
// likes, or stack it behind the active window, whatever the program asked
// before the window was shown; so the window is centred and raised again
// once it is mapped.
#pragma once
#include <wx/toplevel.h>

// Closes w, as its close box does, when its X window is destroyed from
// outside the program.
void close_on_outside_destroy(wxTopLevelWindow* w);

// Shows w (closed on an outside destroy as above); once it is mapped, centres it on its parent (on the screen when
// on_screen is set or it has no parent) and raises it.
void show_tool_window(wxTopLevelWindow* w, bool on_screen);
