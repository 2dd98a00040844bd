// The panel's pictures: the engine's images become the words the toolkit's
// own painting made of them, and a handover reaches the backing picture, the
// screen and every later expose.
#include <cairo.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <wx/wx.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/host.h"
#include "gui/bridge/bridge.h"
#include "gui/frame/frame.h"
#include "gui/panel/panel.h"
#include "gui/panel/view_surface.h"
#include "tests/gui/gui_pump.h"

namespace {

// The words a pixbuf of these pixels is painted as (the path a wxBitmap made
// from a wxImage takes), read back from an ARGB surface.
std::vector<uint32_t> toolkit_words(std::vector<u8> pixels, int w, int h, bool alpha) {
  GdkPixbuf* pb = gdk_pixbuf_new_from_data(pixels.data(), GDK_COLORSPACE_RGB, alpha, 8, w, h,
                                           w * (alpha ? 4 : 3), nullptr, nullptr);
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  gdk_cairo_set_source_pixbuf(cr, pb, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(s);
  std::vector<uint32_t> out((size_t)w * h);
  for (int y = 0; y < h; y++)
    std::memcpy(&out[(size_t)y * w],
                cairo_image_surface_get_data(s) + (long)y * cairo_image_surface_get_stride(s),
                (size_t)w * 4);
  cairo_surface_destroy(s);
  g_object_unref(pb);
  return out;
}

std::vector<uint32_t> words_of(const std::vector<u8>& buf, int w, int h, int stride) {
  std::vector<uint32_t> out((size_t)w * h);
  for (int y = 0; y < h; y++)
    std::memcpy(&out[(size_t)y * w], &buf[(size_t)y * stride], (size_t)w * 4);
  return out;
}

// pixman's OVER of a premultiplied source on an opaque 8-bit channel.
u32 over(u32 src_premultiplied, u32 alpha, u32 dst) {
  u32 t = dst * (255 - alpha) + 0x80;
  return src_premultiplied + ((t + (t >> 8)) >> 8);
}

// Whether the panel's own pixels show at (x, y): inside its client area and
// under no shown control of its own or of its frame (the layout may have
// moved the view under one).
bool shows_panel(VekPanel* panel, int x, int y) {
  if (!wxRect(panel->GetClientSize()).Contains(x, y)) return false;
  const wxPoint at = panel->ClientToScreen(wxPoint(x, y));
  auto covers = [&](wxWindow* w) {
    return w != panel && w->IsShown() && w->GetScreenRect().Contains(at);
  };
  for (wxWindow* child : panel->GetChildren())
    if (covers(child)) return false;
  for (wxWindow* sibling : panel->GetParent()->GetChildren())
    if (covers(sibling)) return false;
  return true;
}

u32 screen_pixel(VekPanel* panel, int x, int y) {
  GdkPixbuf* pb = gdk_pixbuf_get_from_window(panel->GTKGetDrawingWindow(), x, y, 1, 1);
  if (!pb) return 0xdeadbeef;
  const guchar* p = gdk_pixbuf_get_pixels(pb);
  u32 v = (u32)p[0] << 16 | (u32)p[1] << 8 | p[2];
  g_object_unref(pb);
  return v;
}

// The engine's images and words as they were, back at the end of a test.
struct SavedImages {
  std::vector<u8> view{g_view_image, g_view_image + sizeof g_view_image};
  std::vector<u8> rgb{g_board_copy, g_board_copy + sizeof g_board_copy};
  std::vector<u8> alpha{g_board_alpha, g_board_alpha + sizeof g_board_alpha};
  i32 size = g_board_image_size, spinning = g_spinning;
  ~SavedImages() {
    std::memcpy(g_view_image, view.data(), view.size());
    std::memcpy(g_board_copy, rgb.data(), rgb.size());
    std::memcpy(g_board_alpha, alpha.data(), alpha.size());
    g_board_image_size = size;
    g_spinning = spinning;
  }
};

}  // namespace

// Every alpha value with random colours: the premultiplied board words, and
// the opaque view words, equal the toolkit's to the last bit.
TEST(PanelPictures, CopiesMatchTheToolkitsPainting) {
  const int w = 256, h = 12;
  std::mt19937 rng(20261216);
  std::vector<u8> rgb((size_t)w * h * 3), alpha((size_t)w * h), rgba((size_t)w * h * 4);
  for (int i = 0; i < w * h; i++) {
    for (int c = 0; c < 3; c++) rgba[(size_t)i * 4 + c] = rgb[(size_t)i * 3 + c] = (u8)rng();
    rgba[(size_t)i * 4 + 3] = alpha[i] = (u8)(i % 256);
  }
  const int stride = w * 4 + 16;
  std::vector<u8> out((size_t)stride * h, 0x5a);
  copy_rgba_to_premultiplied(rgb.data(), alpha.data(), w, h, out.data(), stride);
  EXPECT_EQ(words_of(out, w, h, stride), toolkit_words(rgba, w, h, true));

  // The view's rows carry their own stride.
  const int src_stride = w * 3 + 5;
  std::vector<u8> rows((size_t)src_stride * h, 0);
  for (int y = 0; y < h; y++)
    std::memcpy(&rows[(size_t)y * src_stride], &rgb[(size_t)y * w * 3], (size_t)w * 3);
  copy_rgb_to_xrgb(rows.data(), src_stride, w, h, out.data(), stride);
  EXPECT_EQ(words_of(out, w, h, stride), toolkit_words(rgb, w, h, false));
}

// A board and a view handed over as the engine does: the backing holds the view
// with the board blended over it, the screen shows the same, and so does an
// expose after the panel has been painted over.
TEST(PanelPictures, HandoversReachTheBackingTheScreenAndLaterExposes) {
  VekPanel* panel = m_panel.load();
  ASSERT_NE(panel, nullptr);
  const SavedImages saved;
  g_spinning = 0;

  auto view_at = [](int x, int y) {
    const u8* p = g_view_image + (long)y * VIEW_ROW_BYTES + x * 3;
    return (u32)p[0] << 16 | (u32)p[1] << 8 | p[2];
  };
  for (int y = 0; y < VIEW_HEIGHT; y++)
    for (int x = 0; x < VIEW_WIDTH; x++) {
      u8* p = g_view_image + (long)y * VIEW_ROW_BYTES + x * 3;
      p[0] = (u8)(x * 7 + y);
      p[1] = (u8)(y * 3);
      p[2] = (u8)(x ^ y);
    }
  const int n = 64;
  g_board_image_size = n;
  for (int i = 0; i < n * n; i++) {
    g_board_copy[i * 3] = 200;
    g_board_copy[i * 3 + 1] = (u8)(i % n * 4);
    g_board_copy[i * 3 + 2] = (u8)(i / n * 4);
    g_board_alpha[i] = (u8)(i * 5);
  }
  gui_callback(102, 0);
  pump(100);
  gui_callback(101, 0);
  pump(100);
  panel->Update();
  pump(100);

  const int vx = g_view_x, vy = g_view_y + 4;
  const wxPoint b = panel->m_board_at;
  ASSERT_EQ(panel->m_board_size, n);
  ASSERT_GE(b.x, vx);
  ASSERT_GE(b.y, vy);
  struct Probe {
    int x, y;
  };
  std::vector<Probe> probes;
  for (int i = 0; i < 40; i++) probes.push_back({(i * 97) % VIEW_WIDTH, (i * 61) % VIEW_HEIGHT});
  for (int i = 0; i < 40; i++) probes.push_back({b.x - vx + (i * 13) % n, b.y - vy + (i * 29) % n});
  std::vector<Probe> visible;
  for (const Probe& p : probes)
    if (shows_panel(panel, vx + p.x, vy + p.y)) visible.push_back(p);
  ASSERT_GE(visible.size(), 20u);
  cairo_surface_t* backing = panel->Backing();
  for (const Probe& p : probes) {
    u32 want = view_at(p.x, p.y);
    const int bx = p.x + vx - b.x, by = p.y + vy - b.y;
    if (bx >= 0 && by >= 0 && bx < n && by < n) {
      const int i = by * n + bx;
      const u32 a = g_board_alpha[i];
      u32 blended = 0;
      for (int c = 0; c < 3; c++) {
        const u32 t = g_board_copy[i * 3 + c] * a + 0x80;
        const u32 src = ((t >> 8) + t) >> 8;
        blended = blended << 8 | over(src, a, want >> (16 - 8 * c) & 0xff);
      }
      want = blended;
    }
    EXPECT_EQ(surface_pixel(backing, vx + p.x, vy + p.y), want) << p.x << "," << p.y;
    if (shows_panel(panel, vx + p.x, vy + p.y)) {
      EXPECT_EQ(screen_pixel(panel, vx + p.x, vy + p.y), want) << p.x << "," << p.y;
    }
  }

  {
    wxClientDC dc(panel);
    dc.SetBrush(*wxBLACK_BRUSH);
    dc.SetPen(*wxBLACK_PEN);
    dc.DrawRectangle(vx, vy, VIEW_WIDTH, VIEW_HEIGHT);
  }
  pump(50);
  for (const Probe& p : visible) EXPECT_EQ(screen_pixel(panel, vx + p.x, vy + p.y), 0u);
  panel->Refresh(false);
  panel->Update();
  pump(100);
  for (const Probe& p : visible)
    EXPECT_EQ(screen_pixel(panel, vx + p.x, vy + p.y), surface_pixel(backing, vx + p.x, vy + p.y))
        << p.x << "," << p.y;

}

// The frame's drawing pass shows the backing again as it is only while it
// holds the last view drawn: after a clear, or a board handed over onto it,
// the view is drawn anew, so no cleared picture and no part of an earlier
// board shows.
TEST(PanelPictures, AnExposeDrawsTheViewAgainAfterAClearOrABoard) {
  VekPanel* panel = m_panel.load();
  ASSERT_NE(panel, nullptr);
  const SavedImages saved;
  g_spinning = 0;
  for (int y = 0; y < VIEW_HEIGHT; y++)
    for (int x = 0; x < VIEW_WIDTH; x++) {
      u8* p = g_view_image + (long)y * VIEW_ROW_BYTES + x * 3;
      p[0] = (u8)(x * 5 + y);
      p[1] = (u8)(y * 7);
      p[2] = (u8)(x ^ (y * 3));
    }
  auto view_word = [](int x, int y) {
    const u8* p = g_view_image + (long)y * VIEW_ROW_BYTES + x * 3;
    return (u32)p[0] << 16 | (u32)p[1] << 8 | p[2];
  };
  const int vx = g_view_x, vy = g_view_y + 4;
  // Whether the backing shows the bare view in a box of the view's corner
  // points, away from any board.
  auto shows_view = [&](int x0, int y0, int w, int h) {
    cairo_surface_t* backing = panel->Backing();
    int wrong = 0;
    for (int y = y0; y < y0 + h; y += 3)
      for (int x = x0; x < x0 + w; x += 3) wrong += surface_pixel(backing, vx + x, vy + y) != view_word(x, y);
    return wrong;
  };
  gui_callback(101, 0);
  pump(100);
  ASSERT_EQ(shows_view(0, 0, 60, 40), 0);

  panel->ClearBacking();
  panel->ShowViewImage();
  EXPECT_EQ(shows_view(0, 0, 60, 40), 0) << "the cleared backing was shown";

  // A large opaque board, then a small one: the large one's corner outside
  // the small one stays only while the view is not drawn again.
  auto hand_over_board = [&](int n) {
    g_board_image_size = n;
    for (int i = 0; i < n * n; i++) {
      g_board_copy[i * 3] = 10;
      g_board_copy[i * 3 + 1] = 250;
      g_board_copy[i * 3 + 2] = 10;
      g_board_alpha[i] = 255;
    }
    gui_callback(102, 0);
    pump(100);
  };
  hand_over_board(96);
  const wxPoint big = panel->m_board_at;
  ASSERT_EQ(panel->m_board_size, 96);
  hand_over_board(32);
  const wxPoint small = panel->m_board_at;
  ASSERT_EQ(panel->m_board_size, 32);
  // The part of the large board's box right of and below the small board.
  const int x0 = std::max(big.x, small.x + 32) - vx, y0 = std::max(big.y, small.y + 32) - vy;
  const int w = big.x + 96 - vx - x0, h = big.y + 96 - vy - y0;
  ASSERT_GT(w, 6);
  ASSERT_GT(h, 6);
  ASSERT_GT(shows_view(x0, y0, w, h), 0) << "the large board is not in the backing";
  panel->ShowViewImage();
  EXPECT_EQ(shows_view(x0, y0, w, h), 0) << "the earlier board was shown";
}

namespace {
int g_drawing_criticals = 0;
void count_critical(const gchar*, GLogLevelFlags, const gchar* message, gpointer) {
  g_drawing_criticals++;
  std::fprintf(stderr, "critical: %s\n", message);
}

// Sits in front of the frame and notes whether the frame's erasing (part of
// its drawing pass) changed a status text.
struct EraseWatch : wxEvtHandler {
  int passes = 0, changed = 0;
  EraseWatch() { Bind(wxEVT_ERASE_BACKGROUND, &EraseWatch::OnErase, this); }
  void OnErase(wxEraseEvent& event) {
    const wxString before = g_status_bar->GetStatusText(0);
    GetNextHandler()->ProcessEvent(event);
    passes++;
    if (g_status_bar->GetStatusText(0) != before) changed++;
  }
};
}  // namespace

// A frame uncovered while status texts are pending: its drawing pass draws
// the picture and sets no status text (a text set there redraws the status
// bar inside the frame's own pass); the texts follow at once after the pass.
TEST(PanelPictures, StatusTextsPendingWhenTheFrameIsUncoveredFollowThePass) {
  ASSERT_NE(g_main_frame, nullptr);
  ASSERT_NE(g_status_bar, nullptr);
  char saved[STATUS_BAR_TEXT_SIZE];
  std::memcpy(saved, g_status_bar_texts[0], sizeof saved);
  std::snprintf(g_status_bar_texts[0], STATUS_BAR_TEXT_SIZE, "%s", "after the pass");
  g_status_bar->SetStatusText("before", 0);
  const guint gdk = g_log_set_handler("Gdk", G_LOG_LEVEL_CRITICAL, count_critical, nullptr);
  const guint gtk = g_log_set_handler("Gtk", G_LOG_LEVEL_CRITICAL, count_critical, nullptr);
  // A window over the frame, then gone: the X server asks the frame to draw
  // what it uncovers.
  wxFrame* cover = new wxFrame(nullptr, wxID_ANY, "cover", g_main_frame->GetScreenPosition(),
                               g_main_frame->GetSize());
  cover->Show();
  pump(500);
  EraseWatch* watch = new EraseWatch;
  g_main_frame->PushEventHandler(watch);
  g_drawing_criticals = 0;
  g_status_dirty.fetch_or(4);
  cover->Destroy();
  for (int i = 0; i < 40 && watch->passes == 0; i++) pump(50);
  g_main_frame->PopEventHandler(false);
  EXPECT_GT(watch->passes, 0);
  EXPECT_EQ(watch->changed, 0);
  delete watch;
  EXPECT_EQ(g_drawing_criticals, 0);
  pump(300);
  EXPECT_EQ(std::string(g_status_bar->GetStatusText(0).utf8_str()), "after the pass");
  EXPECT_EQ(g_status_dirty & 4, 0);
  g_log_remove_handler("Gdk", gdk);
  g_log_remove_handler("Gtk", gtk);
  std::memcpy(g_status_bar_texts[0], saved, sizeof saved);
}

namespace {
// A status bar on which the engine's next paint writes new texts while the
// panel is still showing the last ones (as the engine thread may).
class RewrittenStatusBar : public wxStatusBar {
 public:
  RewrittenStatusBar(wxWindow* parent) : wxStatusBar(parent, wxID_ANY) {}
  int rewrites_left = 1;

 protected:
  void DoUpdateStatusText(int number) override {
    wxStatusBar::DoUpdateStatusText(number);
    if (number != 0 || rewrites_left == 0) return;
    rewrites_left--;
    std::snprintf(g_status_bar_texts[0], STATUS_BAR_TEXT_SIZE, "%s", "the next paint's");
    g_status_dirty.fetch_or(4);
  }
};
}  // namespace

// Texts the engine writes and marks while the panel shows the last ones are
// shown by the next call, not dropped with the last ones' mark.
TEST(PanelPictures, StatusTextsWrittenWhileTheLastAreShownComeNext) {
  ASSERT_NE(g_main_frame, nullptr);
  ASSERT_NE(g_status_bar, nullptr);
  char saved[STATUS_BAR_TEXT_SIZE];
  std::memcpy(saved, g_status_bar_texts[0], sizeof saved);
  wxStatusBar* kept = g_status_bar;
  RewrittenStatusBar* bar = new RewrittenStatusBar(g_main_frame);
  bar->SetFieldsCount(kept->GetFieldsCount());
  g_status_bar = bar;
  std::snprintf(g_status_bar_texts[0], STATUS_BAR_TEXT_SIZE, "%s", "the last paint's");
  g_status_dirty.fetch_or(4);
  apply_status_texts();
  EXPECT_EQ(std::string(bar->GetStatusText(0).utf8_str()), "the last paint's");
  EXPECT_EQ(bar->rewrites_left, 0);
  apply_status_texts();
  EXPECT_EQ(std::string(bar->GetStatusText(0).utf8_str()), "the next paint's");
  EXPECT_EQ(g_status_dirty & 4, 0);
  g_status_bar = kept;
  bar->Destroy();
  std::memcpy(g_status_bar_texts[0], saved, sizeof saved);
}
