// log_text: direct writes on the GUI thread, a bounded queue for the rest.
#include <wx/thread.h>

#include <cstdio>
#include <cstring>

#include "engine/host.h"
#include "gui/bridge/bridge.h"
#include "gui/panel/panel.h"

wxColour log_colour(int flags) {
  switch (flags & 0xf) {
    case 1: case 9: case 13: return wxColour(0, 0, 255);
    case 2: return wxColour(0, 100, 0);
    case 3: case 11: return wxColour(255, 0, 0);
    case 4: return wxColour(100, 50, 30);
    case 5: return wxColour(100, 50, 150);
    case 6: return wxColour(200, 70, 0);
    case 10: case 14: return wxColour(0, 255, 0);
    case 12: return wxColour(0, 255, 255);
    case 15: return wxColour(255, 255, 255);
    default: return wxColour(0, 0, 0);
  }
}

// Red and file-error lines that come after the log window has gone (the
// settings save at exit) go to standard error, so that a failed save is seen.
static void log_null_notice(const char* text, int flags) {
  std::puts(">Log: m_panel->m_log is null");
  std::fflush(stdout);
  int colour = flags & 0xf;
  if (g_log_window_closed && (colour == 3 || colour == 5 || colour == 11)) {
    std::fputs(text, stderr);
    std::fflush(stderr);
  }
}

// Copies at most LOG_LINE_BYTES - 1 bytes, never splitting a UTF-8 sequence.
static void copy_log_line(char* dst, const char* src) {
  size_t n = std::strlen(src);
  if (n > LOG_LINE_BYTES - 1) {
    n = LOG_LINE_BYTES - 1;
    while (n > 0 && ((unsigned char)src[n] & 0xC0) == 0x80) n--;
  }
  std::memcpy(dst, src, n);
  dst[n] = 0;
}

static void write_log(VekPanel* panel, const char* text, int flags) {
  panel->m_log->SetDefaultStyle(wxTextAttr(log_colour(flags), *wxWHITE));
  panel->m_log->AppendText(wxString::FromUTF8(text));
}

void log_text(const char* text, int flags) {
  if (!text) return;
  // Only the GUI thread may touch the control: other threads always queue.
  if (!(flags & 0x1000) && wxThread::IsMain()) {
    VekPanel* panel = m_panel.load();
    if (!panel || !panel->m_log) {
      log_null_notice(text, flags);
      return;
    }
    write_log(panel, text, flags);
    return;
  }
  std::lock_guard<std::recursive_mutex> gate(g_engine_event_gate);
  VekPanel* panel = m_panel.load();
  if (!panel) {
    log_null_notice(text, flags);
    return;
  }
  std::lock_guard<std::mutex> g(panel->m_log_mutex);
  if (panel->m_log_count >= LOG_QUEUE_LINES) {
    std::puts(">Log: textlog buffer full");
    std::fflush(stdout);
    return;
  }
  copy_log_line(panel->m_log_lines[panel->m_log_count], text);
  panel->m_log_flags[panel->m_log_count] = flags;
  panel->m_log_count++;
  if (wxDynamicCast(panel->GetParent(), wxFrame)) {
    post_engine_event(110, flags);
  } else {
    std::puts(">Log: Failed to get VekFrame from m_panel->GetParent()");
    std::fflush(stdout);
  }
}

void VekPanel::OnLogEvent(wxCommandEvent& event) {
  (void)event;
  std::lock_guard<std::mutex> g(m_log_mutex);
  // Each line keeps the colour it was queued with.
  for (int i = 0; i < m_log_count; i++) {
    if (m_log) write_log(this, m_log_lines[i], m_log_flags[i] & ~0x1000);
  }
  m_log_count = 0;
}
