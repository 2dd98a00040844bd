/*
 * The main panel shows the engine's pictures, status texts and log, and passes slider and filter
 * input back. Engine events arrive on the GUI thread; their handlers copy the shared image under
 * g_image_lock into a cairo surface, draw that into one backing surface and copy the changed part
 * to the window. A paint event only copies the backing again, so it needs no new picture. Status
 * texts travel by dirty bits instead. Other threads reach the panel through m_panel, which is set
 * last in construction and cleared under the event gate.
 */
#include "gui/panel/panel.h"

#include <cairo.h>
#include <gdk/gdk.h>
#include <wx/cshelp.h>
#include <wx/dcclient.h>

#include <cstring>

#include "engine/core/settings_ranges.h"
#include "engine/engine.h"
#include "engine/host.h"
#include "gui/bridge/bridge.h"
#include "gui/frame/frame.h"
#include "gui/frame/control_state.h"
#include "gui/frame/command_ids.h"
#include "gui/frame/menu_items.h"
#include "gui/frame/menu_sync.h"
#include "gui/frame/puzzle_list.h"
#include "gui/frame/resources.h"
#include "gui/frame/status_bar.h"

// Loaded by other threads too; log_text holds g_engine_event_gate from the load to the end of its
// use when it queues a line.
std::atomic<VekPanel*> m_panel{nullptr};
std::atomic<bool> g_log_window_closed{false};
// These globals only borrow the controls, which are child windows of the panel; its destructor
// sets them back to null.
wxStaticText* g_status_label_ctrls[STATUS_ROWS];
wxStaticText* g_status_value_ctrls[STATUS_ROWS];
wxSlider* g_visibility_slider;
wxStaticText* g_visibility_caption;
wxStaticText* g_log_caption;

// Indexed by status row: fewer strings than STATUS_ROWS would leave null pointers that the
// constructor passes to FromUTF8.
static const char* const status_tips[STATUS_ROWS] = {
    "The current filter mode set with the fillter select icons.",
    "The edit mode set by CAT selector in the toolbar.",
    "The number of solutions to this puzzle.",
    "The number of clues (givens) currently assigned in the puzzle.",
    "The number of candidates remaining in the puzzle.",
    "The number of logic paths (elimination logic) now in the edit buffer.",
    "The number of eliminations in the current logic path.",
    "The number of eliminations from all the logic paths now in the edit buffer.",
    "The number of AURs that can be made from the AUR marks in the grid.",
    "The number of covers found for the current logic.",
    "The number of virtual candidate truths in the virtual set.",
};

// An enter event has two handlers here: OnEnterLeave gets it only because OnMouse skips it.
BEGIN_EVENT_TABLE(VekPanel, wxPanel)
  EVT_COMMAND(wxID_ANY, EVT_ENGINE_LOG, VekPanel::OnLogEvent)
  EVT_COMMAND(wxID_ANY, EVT_ENGINE_VIEW, VekPanel::OnEngineView)
  EVT_COMMAND(wxID_ANY, EVT_ENGINE_BOARD, VekPanel::OnEngineBoard)
  EVT_COMMAND(wxID_ANY, EVT_ENGINE_MESSAGE, VekPanel::OnEngineMessage)
  EVT_COMMAND(wxID_ANY, EVT_ENGINE_STATUS, VekPanel::OnEngineStatus)
  EVT_COMMAND(wxID_ANY, EVT_ENGINE_SYNC, VekPanel::OnSyncEvent)
  EVT_COMMAND_SCROLL(VISIBILITY_SLIDER_ID, VekPanel::OnVisibilitySlider)
  EVT_COMMAND_RANGE(ID_FILTER_BUTTON_FIRST, ID_FILTER_BUTTON_LAST, wxEVT_BUTTON, VekPanel::OnFilterButton)
  EVT_ENTER_WINDOW(VekPanel::OnMouse)
  EVT_LEAVE_WINDOW(VekPanel::OnMouse)
  EVT_RIGHT_DCLICK(VekPanel::OnMouse)
  EVT_LEFT_DCLICK(VekPanel::OnMouse)
  EVT_RIGHT_DOWN(VekPanel::OnMouse)
  EVT_LEFT_DOWN(VekPanel::OnMouse)
  EVT_RIGHT_UP(VekPanel::OnMouse)
  EVT_LEFT_UP(VekPanel::OnMouse)
  EVT_MOTION(VekPanel::OnMouse)
  EVT_TIMER(INPUT_RETRY_TIMER_ID, VekPanel::OnInputRetry)
  EVT_ENTER_WINDOW(VekPanel::OnEnterLeave)
  EVT_LEAVE_WINDOW(VekPanel::OnEnterLeave)
  EVT_PAINT(VekPanel::OnPaint)
  EVT_ERASE_BACKGROUND(VekPanel::OnEraseBackground)
END_EVENT_TABLE()

// The largest size, from the panel's own down, at which every label the
// engine may show fits its control whole.
static wxFont status_label_font(wxWindow* panel) {
  wxFont font = g_main_font.IsOk() ? g_main_font : panel->GetFont();
  // Stops above the minimum size, which is returned unmeasured when no larger size fits.
  for (int size = font.GetPointSize(); size > STATUS_LABEL_MIN_POINTS; size--) {
    font.SetPointSize(size);
    int widest = 0;
    // Every mode is measured, not just the current one, so the font can stay the same when the
    // labels change with the mode.
    for (int mode = 0; mode < NSTATUS_MODES; mode++)
      for (int slot = 0; slot < STATUS_ROWS; slot++) {
        int w = 0, h = 0;
        panel->GetTextExtent(wxString::FromUTF8(status_label_text(mode, slot)), &w, &h, nullptr,
                             nullptr, &font);
        if (w > widest) widest = w;
      }
    if (widest <= STATUS_LABEL_WIDTH) return font;
  }
  font.SetPointSize(STATUS_LABEL_MIN_POINTS);
  return font;
}

VekPanel::VekPanel(wxWindow* parent, int x, int y, int width, int height)
    : wxPanel(parent, wxID_ANY, wxPoint(x, y), wxSize(width, height),
              wxTAB_TRAVERSAL | wxBORDER_NONE, "panel"),
      m_input_retry(this, INPUT_RETRY_TIMER_ID) {
  std::memset(m_log_lines, 0, sizeof m_log_lines);
  std::memset(m_log_flags, 0, sizeof m_log_flags);
  // With this style the panel paints its whole background itself, in OnPaint, and nothing clears
  // it first.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetFont(g_main_font);
  const wxFont label_font = status_label_font(this);
  for (int i = 0; i < STATUS_ROWS; i++) {
    // Row 0 stands at 45 and row 1 at 122, which leaves room for the slider and its caption
    // between them; from row 2, at 149, the rows follow every 17 pixels.
    int y_row = 17 * i + 35 + (i == 0 ? 10 : i == 1 ? 70 : 80);
    wxStaticText* label =
        new wxStaticText(this, wxID_ANY, ".", wxPoint(10, y_row), wxSize(STATUS_LABEL_WIDTH, 15),
                         wxST_NO_AUTORESIZE, "staticText");
    label->SetFont(label_font);
    label->SetToolTip(wxString::FromUTF8(status_tips[i]));
    label->SetHelpText(wxString::FromUTF8(status_tips[i]));
    g_status_label_ctrls[i] = label;
    wxStaticText* value = new wxStaticText(this, wxID_ANY, "0", wxPoint(95, y_row),
                                           wxSize(50, 15), wxST_NO_AUTORESIZE, "staticText");
    if (i == 0 || i == 3) value->SetForegroundColour(wxColour(0, 85, 187));
    else if (i == 1 || i == 5 || i == 6) value->SetForegroundColour(wxColour(192, 64, 0));
    else value->SetForegroundColour(*wxBLACK);
    g_status_value_ctrls[i] = value;
  }
  const wxColour frame_colour = frame_colour_rgb();
  g_visibility_slider = new wxSlider(this, VISIBILITY_SLIDER_ID, 50, 0, 100, wxPoint(10, 70),
                                     wxSize(135, 26), wxSL_HORIZONTAL);
  g_visibility_slider->SetBackgroundColour(frame_colour);
  g_visibility_slider->SetToolTip("Logic Visibility, or SHIFT for Color Highlight Intensity");
  g_visibility_slider->SetHelpText(
      "The slider changes color intensity of logic in the grid from full intensity to "
      "invisible. Use the ShiftKey to change the color intensity of cell highlights.");
  g_visibility_slider->Hide();
  g_visibility_caption = new wxStaticText(this, wxID_ANY, "Logic Visibility", wxPoint(40, 93),
                                          wxSize(-1, 15), wxST_NO_AUTORESIZE);
  g_visibility_caption->SetBackgroundColour(frame_colour);
  g_log_caption = new wxStaticText(this, wxID_ANY, "What's going on:", wxPoint(5, 300),
                                   wxSize(-1, 15), wxST_NO_AUTORESIZE);
  g_log_caption->SetForegroundColour(wxColour(0, 0, 255));
  m_log = new wxTextCtrl(this, wxID_ANY, "Begin Log....\n", wxPoint(2, 320), wxSize(156, 338),
                         wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH, wxDefaultValidator, "text");
  m_log->SetBackgroundColour(frame_colour);
  m_log_target = new wxLogTextCtrl(m_log);
  // wxLog messages go to the log control from here on; the earlier target is kept so that the
  // destructor can put it back.
  m_prev_log_target = wxLog::SetActiveTarget(m_log_target);
  SetHelpText("The main display area");
  // Large enough for every layout, so a relayout never needs a new one.
  m_backing_colour = frame_colour;
  // The pictures are made, and their pages touched, before the window shows:
  // the display server fills the backing while the rest of the window is
  // built, and the first handovers wait for neither the server nor new pages.
  Backing();
  touch_image_surface(
      ensure_image_surface(m_view_surface, SurfaceWindow(), false, VIEW_WIDTH, VIEW_HEIGHT));
  touch_image_surface(ensure_image_surface(m_board_surface, SurfaceWindow(), true,
                                           BOARD_IMAGE_MAX, BOARD_IMAGE_MAX));
  // Published last: a thread that loads m_panel must find the log control and the surfaces already
  // made.
  m_panel = this;
  g_engine_event_target = this;
  g_log_window_closed = false;
}

VekPanel::~VekPanel() {
  release_surface(m_view_surface);
  release_surface(m_board_surface);
  release_surface(m_backing);
  {
    // A thread queuing a log line holds this gate while it uses the panel, so the pointer can't be
    // cleared under it; later callers find null.
    std::lock_guard<std::recursive_mutex> gate(g_engine_event_gate);
    m_panel = nullptr;
    g_engine_event_target = nullptr;
    // From now on log_text sends error lines to standard error, as there is no control to take
    // them.
    g_log_window_closed = true;
  }
  // The panel's controls go with it: no global may keep pointing at them.
  auto forget = [this](auto*& ctrl) {
    // The parent test leaves alone a global that already points at a control of another panel.
    if (ctrl && ctrl->GetParent() == this) ctrl = nullptr;
  };
  for (int i = 0; i < STATUS_ROWS; i++) {
    forget(g_status_label_ctrls[i]);
    forget(g_status_value_ctrls[i]);
  }
  forget(g_visibility_slider);
  forget(g_visibility_caption);
  forget(g_log_caption);
  // The old target goes back before the delete, so wxLog never holds a deleted target. The log
  // control still lives here, since child windows are destroyed by the base class.
  wxLog::SetActiveTarget(m_prev_log_target);
  delete m_log_target;
}

GdkWindow* VekPanel::SurfaceWindow() const {
  GdkWindow* own = GTKGetDrawingWindow();
  // Before the panel has a drawing window of its own, as may be the case in the constructor, the
  // root window serves for making surfaces.
  return own ? own : gdk_get_default_root_window();
}

cairo_surface_t* VekPanel::Backing() {
  // Made on first use and then kept. It can still be null, so callers test the result before
  // drawing.
  if (!m_backing)
    m_backing = make_backing_surface(SurfaceWindow(), BACKING_W, BACKING_H,
                                     m_backing_colour.Red(), m_backing_colour.Green(),
                                     m_backing_colour.Blue());
  return m_backing;
}

void VekPanel::ClearBacking() {
  // Size 0 makes DrawBoardOver skip the old board, and the cleared flag makes the next
  // ShowViewImage draw the view anew instead of copying an empty backing.
  m_board_size = 0;
  m_backing_current = false;
  if (!m_backing) return;
  cairo_t* cr = cairo_create(m_backing);
  // SOURCE replaces the old pixels outright instead of blending over them.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgb(cr, m_backing_colour.Red() / 255.0, m_backing_colour.Green() / 255.0,
                       m_backing_colour.Blue() / 255.0);
  cairo_paint(cr);
  cairo_destroy(cr);
  // Only asks for a paint event; the cleared backing reaches the window when OnPaint runs.
  Refresh(false);
}

void VekPanel::DrawBacking(wxDC& dc) {
  if (cairo_surface_t* backing = Backing()) paint_surface_rect(dc, backing, 0, 0, 0, 0, 0, 0);
}

void VekPanel::DrawViewImage() {
  // Until the engine hands over its first view there is nothing to show.
  if (!m_view_ready) return;
  cairo_surface_t* view =
      ensure_image_surface(m_view_surface, SurfaceWindow(), false, VIEW_WIDTH, VIEW_HEIGHT);
  cairo_surface_t* backing = Backing();
  if (!view || !backing) return;
  // Cairo needs a flush before its pixels are written directly and mark_dirty afterwards, or it
  // may draw from stale contents.
  cairo_surface_flush(view);
  {
    // Held for the copy alone, so a thread waiting to write the image does not also wait for the
    // drawing below.
    std::lock_guard<std::mutex> g(g_image_lock);
    copy_rgb_to_xrgb(g_view_image, VIEW_ROW_BYTES, VIEW_WIDTH, VIEW_HEIGHT,
                     cairo_image_surface_get_data(view), cairo_image_surface_get_stride(view));
  }
  cairo_surface_mark_dirty(view);
  wxRect shown(g_view_x, g_view_y + 4, VIEW_WIDTH, VIEW_HEIGHT);
  paint_surface_rect(backing, view, shown.x, shown.y, shown.x, shown.y, shown.width, shown.height);
  // The fresh view has covered the board, so it is drawn over again; it may reach past the view,
  // and the union makes the window copy take in both.
  if (DrawBoardOver()) shown.Union(wxRect(m_board_at, wxSize(m_board_size, m_board_size)));
  m_backing_current = true;
  m_view_shown = shown;
  wxClientDC dc(this);
  paint_surface_rect(dc, backing, 0, 0, shown.x, shown.y, shown.width, shown.height);
}

void VekPanel::ShowViewImage() {
  if (!m_view_ready) return;
  // A full redraw is needed only when the backing was cleared or a board was blended into it;
  // otherwise the area last shown is copied as it stands.
  if (!m_backing_current || !m_backing) {
    DrawViewImage();
    return;
  }
  // A newer view is on its way in its own handover.
  const wxRect& shown = m_view_shown;
  wxClientDC dc(this);
  paint_surface_rect(dc, m_backing, 0, 0, shown.x, shown.y, shown.width, shown.height);
}

bool VekPanel::DrawBoardOver() {
  // Nothing is drawn while the cube spins or before a board has arrived. The result tells
  // DrawViewImage whether to widen the area it copies.
  if (g_spinning || m_board_size < 1 || !m_backing) return false;
  const int n = m_board_size;
  paint_surface_rect(m_backing, m_board_surface, m_board_at.x, m_board_at.y, m_board_at.x,
                     m_board_at.y, n, n);
  return true;
}

void paint_view_image() {
  VekPanel* panel = m_panel.load();
  if (!panel) return;
  panel->DrawViewImage();
  apply_status_texts();
}

void apply_status_texts() {
  // A hold leaves the marks set, so the texts are put off, not lost.
  if (!m_panel.load() || g_status_hold) return;
  // Each mark is taken before its texts are read: texts the engine writes
  // meanwhile mark them again for the next call instead of being lost.
  if (g_status_dirty.fetch_and(~4) & 4) update_status_texts();
  // Marks 2 and 1 stay set in the large layout, so changed texts are shown by the first call after
  // leaving it.
  if (g_layout_opts & LAYOUT_LARGE) return;
  if (g_status_dirty.fetch_and(~2) & 2) {
    for (int i = 0; i < STATUS_ROWS; i++) {
      char text[40];
      // The copy is ended here by hand, so the text handed to the control is terminated even if
      // the source row is not.
      std::memcpy(text, g_status_labels[i], 39);
      text[39] = 0;
      g_status_label_ctrls[i]->SetLabel(wxString::FromUTF8(text));
    }
  }
  if (g_status_dirty.fetch_and(~1) & 1) {
    for (int i = 0; i < STATUS_ROWS; i++) {
      char text[40];
      std::memcpy(text, g_status_values[i], 39);
      text[39] = 0;
      g_status_value_ctrls[i]->SetLabel(wxString::FromUTF8(text));
    }
  }
}

void VekPanel::OnEngineView(wxCommandEvent& event) {
  (void)event;
  // Opens the way for DrawViewImage and ShowViewImage, which do nothing until a first view has
  // come.
  m_view_ready = true;
  paint_view_image();
}

void VekPanel::OnEngineBoard(wxCommandEvent& event) {
  (void)event;
  cairo_surface_t* board = ensure_image_surface(m_board_surface, SurfaceWindow(), true,
                                                BOARD_IMAGE_MAX, BOARD_IMAGE_MAX);
  cairo_surface_t* backing = Backing();
  int size;
  if (board) cairo_surface_flush(board);
  {
    std::lock_guard<std::mutex> g(g_image_lock);
    // Read under the same lock as the pixels, so that size and picture belong together.
    size = g_board_image_size;
    if (!board || !backing || size < 1 || size > BOARD_IMAGE_MAX) {
      // Both ways out clear this flag, so a handover that can't be drawn doesn't leave it set.
      g_board_posted = 0;
      return;
    }
    // Cairo's alpha format holds colours already multiplied by alpha: 200 at alpha 128 is stored
    // as about 100.
    copy_rgba_to_premultiplied(g_board_copy, g_board_alpha, size, size,
                               cairo_image_surface_get_data(board),
                               cairo_image_surface_get_stride(board));
  }
  cairo_surface_mark_dirty(board);
  m_board_size = size;
  // With g_board_px 600, g_view_x 160 and g_pan_x 72, x is 160 + 300 - 60 - 72 = 328. The place is
  // kept so that DrawBoardOver can put the same board back later.
  m_board_at = wxPoint(g_view_x + g_board_px / 2 - 60 - g_pan_x,
                       g_view_y + g_board_px / 2 - 60 - g_pan_y);
  paint_surface_rect(backing, board, m_board_at.x, m_board_at.y, m_board_at.x, m_board_at.y, size,
                     size);
  // Blended over the last picture: the next show draws the view again.
  m_backing_current = false;
  {
    // Draws straight to the window without waiting for a paint event, and only where the board
    // lies.
    wxClientDC dc(this);
    paint_surface_rect(dc, backing, 0, 0, m_board_at.x, m_board_at.y, size, size);
  }
  g_board_posted = 0;
}

// Taking the event without skipping it ends it here; an unhandled command event would go on to the
// parent window.
void VekPanel::OnEngineMessage(wxCommandEvent& event) { (void)event; }

// A search that hands over no view for a long time (the chaotic scan) still
// shows its counters as they change.
void VekPanel::OnEngineStatus(wxCommandEvent& event) {
  (void)event;
  apply_status_texts();
}

// The notice carries the engine's counts of its moment: the engine has gone
// on since and may be writing them.
void VekPanel::OnSyncEvent(wxCommandEvent& event) {
  EngineCounts counts;
  // When the event carries no counts that can be unpacked, the controls are synchronised without
  // them.
  if (unpack_engine_counts(event.GetExtraLong(), &counts)) {
    note_engine_counts(counts);
    sync_controls_with_options(event.GetInt(), counts);
  } else {
    sync_controls_with_options(event.GetInt());
  }
}

// The slider's 0..100 runs over the whole range of intensities.
static_assert(RANGE_HIGHLIGHT.hi - RANGE_HIGHLIGHT.lo == 100);

void VekPanel::OnFilterButton(wxCommandEvent& event) {
  int id = event.GetId();
  if (id >= ID_FILTER_BUTTON_FIRST && id <= ID_FILTER_BUTTON_LAST)
    select_filter(id - ID_FILTER_BUTTON_FIRST);
}

void VekPanel::OnVisibilitySlider(wxScrollEvent& event) {
  (void)event;
  int v = g_visibility_slider->GetValue();
  // The floats are the engine's: written between its frames, never during one.
  with_engine([v] {
    // Shift chooses cell highlights; otherwise the chaos mode decides which opacity changes. At 50
    // the highlight becomes RANGE_HIGHLIGHT.lo + 50, and either opacity 0.5.
    if (g_key_mods & 1) {
      g_highlight_intensity = v + RANGE_HIGHLIGHT.lo;
      // The palette is built again right after the new intensity is stored, within the same engine
      // call.
      init_board_palette();
    } else if (g_chaos_mode == 1) {
      g_chaos_visibility = (float)v / 100.0f;
    } else {
      g_logic_opacity = (float)v / 100.0f;
    }
    g_redraw_request = 6;
  });
}

void VekPanel::OnEnterLeave(wxMouseEvent& event) {
  g_redraw_request = 4;
  // Skipping lets the toolkit's own enter and leave handling run as well.
  event.Skip();
}

void VekPanel::OnPaint(wxPaintEvent& event) {
  (void)event;
  // wxWidgets requires a wxPaintDC in every paint handler, even one that draws nothing.
  wxPaintDC dc(this);
  DrawBacking(dc);
  g_redraw_request = 5;
}

// Left empty so that the toolkit doesn't clear the panel before a paint, which would flicker; the
// backing supplies the background.
void VekPanel::OnEraseBackground(wxEraseEvent& event) { (void)event; }
