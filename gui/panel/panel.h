// The main panel: status panel, visibility slider, log window, filter
// buttons, and the engine's view and board pictures.
#pragma once
#include <wx/timer.h>
#include <wx/wx.h>

#include <atomic>
#include <mutex>

#include "engine/core/types.h"
#include "gui/panel/layout_metrics.h"
#include "gui/panel/view_surface.h"

enum : int {
  LOG_QUEUE_LINES = 100,
  LOG_LINE_BYTES = 256,
  STATUS_ROWS = 11,
  STATUS_LABEL_WIDTH = 70,
  // The labels' font never gets smaller than this.
  STATUS_LABEL_MIN_POINTS = 6,
  VISIBILITY_SLIDER_ID = 79,
  INPUT_RETRY_TIMER_ID = 80,
  BACKING_W = 1250,
  BACKING_H = 950,
};

class VekPanel : public wxPanel {
 public:
  VekPanel(wxWindow* parent, int x, int y, int width, int height);
  ~VekPanel() override;

  void OnLogEvent(wxCommandEvent& event);
  void OnEngineView(wxCommandEvent& event);
  void OnEngineBoard(wxCommandEvent& event);
  void OnEngineMessage(wxCommandEvent& event);
  void OnEngineStatus(wxCommandEvent& event);
  void OnSyncEvent(wxCommandEvent& event);
  void OnVisibilitySlider(wxScrollEvent& event);
  void OnMouse(wxMouseEvent& event);
  // Runs the mouse events kept while the engine lock was taken.
  void OnInputRetry(wxTimerEvent& event);
  void OnFilterButton(wxCommandEvent& event);
  void OnEnterLeave(wxMouseEvent& event);
  void OnPaint(wxPaintEvent& event);
  void OnEraseBackground(wxEraseEvent& event);

  // Draws the view image (and the board over it) into the backing picture and
  // onto the panel.
  void DrawViewImage();
  // Shows the backing's view on the panel again: drawn anew only when a
  // board or a clear has changed the backing since the last view was drawn.
  void ShowViewImage();
  // Draws the last board over the view into the backing unless the cube is
  // shown; false when it drew nothing.
  bool DrawBoardOver();
  // Draws the backing picture onto dc, inside its clip.
  void DrawBacking(wxDC& dc);
  // A relayout moves the view and the board: the backing goes back to the
  // panel's colour and the last board is forgotten until the engine hands
  // over the next one, so no picture of the old layout stays behind the
  // controls.
  void ClearBacking();

  wxTextCtrl* m_log = nullptr;
  wxLog* m_prev_log_target = nullptr;
  wxLogTextCtrl* m_log_target = nullptr;
  // Lines queued by log_text with 0x1000, each with the flags it came with.
  char m_log_lines[LOG_QUEUE_LINES][LOG_LINE_BYTES];
  int m_log_flags[LOG_QUEUE_LINES];
  int m_log_count = 0;
  std::mutex m_log_mutex;
  // The last picture shown, so that an expose never shows a blank board; made
  // with the panel, in m_backing_colour.
  cairo_surface_t* Backing();
  // The window the surfaces are made for: the panel's own once it has one,
  // else the screen's root window (same display and depth).
  GdkWindow* SurfaceWindow() const;
  cairo_surface_t* m_backing = nullptr;
  wxColour m_backing_colour;
  bool m_view_ready = false;
  // The backing holds the last view drawn, with its board, in m_view_shown.
  bool m_backing_current = false;
  wxRect m_view_shown;
  // The last view image, made with the panel and refilled at each handover.
  cairo_surface_t* m_view_surface = nullptr;
  // The last board image, its size and where it was drawn: the flat view shows
  // it over every later view image, since the view region does not hold the board.
  cairo_surface_t* m_board_surface = nullptr;
  int m_board_size = 0;
  wxPoint m_board_at;
  // Fires OnInputRetry while mouse events wait for the engine lock.
  wxTimer m_input_retry;

 private:
  DECLARE_EVENT_TABLE()
};

// The panel; null before it is made and after it is destroyed.
extern std::atomic<VekPanel*> m_panel;
// Reset with the bridge's event target, under its gate.
// Set once the panel is gone: log lines then have no window to go to.
extern std::atomic<bool> g_log_window_closed;

extern wxStaticText* g_status_label_ctrls[STATUS_ROWS];
extern wxStaticText* g_status_value_ctrls[STATUS_ROWS];
extern wxSlider* g_visibility_slider;
extern wxStaticText* g_visibility_caption;
extern wxStaticText* g_log_caption;

void paint_view_image();
// Applies the status texts the engine has flagged as changed (GUI thread).
void apply_status_texts();
// Colour of a log line by the low nibble of its flags.
wxColour log_colour(int flags);
