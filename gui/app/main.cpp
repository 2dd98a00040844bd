// Process entry: Xlib is made thread-safe before the toolkit opens the
// display, and GTK is held to X11, which the program is written for.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

#include <wx/app.h>
#include <wx/debug.h>

#include "gui/app/app.h"

IMPLEMENT_APP_NO_MAIN(MyApp)

// Toolkit assertions are reported on standard output, never as a dialog.
static void report_assert(const wxString& file, int line, const wxString& func,
                          const wxString& cond, const wxString& msg) {
  std::printf("wx assertion failed: %s:%d %s: %s %s\n", (const char*)file.utf8_str(), line,
              (const char*)func.utf8_str(), (const char*)cond.utf8_str(),
              (const char*)msg.utf8_str());
  std::fflush(stdout);
}

int main(int argc, char** argv) {
  if (XInitThreads() == 0) {
    std::fputs("XInitThreads failed\n", stderr);
    return 1;
  }
  setenv("GDK_BACKEND", "x11", 1);
  wxSetAssertHandler(report_assert);
  return wxEntry(argc, argv);
}
