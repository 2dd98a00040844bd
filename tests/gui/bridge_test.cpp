// The GUI-engine bridge, the log window, the resource tables and the layout,
// run against a real main frame under Xvfb.
#include <gtest/gtest.h>
#include <unistd.h>

#include <wx/evtloop.h>
#include <wx/wx.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/loop/command_loop.h"
#include "engine/engine.h"
#include "engine/host.h"
#include "gui/app/app.h"
#include "gui/bridge/bridge.h"
#include "gui/bridge/engine_thread.h"
#include "gui/frame/frame.h"
#include "gui/panel/panel.h"
#include "gui/frame/resources.h"
#include "gui/commands/clipboard_transfer.h"
#include "gui/frame/control_state.h"
#include "gui/commands/dispatcher.h"
#include "gui/commands/frame_commands.h"
#include "gui/explorer/explorer.h"
#include "gui/solver/solver_window.h"
#include <wx/clipbrd.h>

// Defines the application object without a main(), since this program has its own below. main()
// brings the toolkit up with wxEntryStart, which doesn't call the application's OnInit, so main()
// makes the frame and installs the hooks itself.
IMPLEMENT_APP_NO_MAIN(MyApp)

// Xlib's header defines macros that clash with the test framework.
extern "C" int XInitThreads(void);

// Points at the loop object that lives on main()'s stack, so it holds only from the moment main()
// sets it until main() returns.
static wxGUIEventLoop* s_loop;

// Runs the GUI thread's queues until pred holds or timeout_ms have passed (a
// minute unless given: a loaded machine can be many times slower than an idle one).
template <class P>
static bool pump_until(P pred, int timeout_ms = 60000) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  // Each round serves the toolkit's events, then the events other threads have posted, and only
  // then asks pred. A posted call has therefore had its turn before its effect is looked for.
  while (std::chrono::steady_clock::now() < end) {
    while (s_loop->Pending()) s_loop->Dispatch();
    wxTheApp->ProcessPendingEvents();
    if (pred()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // One last look after the deadline: the effect may have come in the final round, or the thread
  // may have been held up past the end without a round.
  return pred();
}

// The predicate never holds, so this serves the queues for the full 200 ms. It is for tests that
// expect nothing to happen, where there is no condition to wait for.
static void pump_idle() {
  pump_until([] { return false; }, 200);
}

static std::string log_contents() { return std::string(m_panel.load()->m_log->GetValue().utf8_str()); }

// Colour of the log text at the first occurrence of needle.
static wxColour colour_of(const std::string& needle) {
  VekPanel* p = m_panel.load();
  wxString all = p->m_log->GetValue();
  int pos = all.Find(wxString::FromUTF8(needle));
  wxTextAttr attr;
  // The style is read one position past the start of the match: for "queued" at position 0 that is
  // position 1, still inside the word. A missing needle gives an invalid colour, which equals none
  // of the colours the tests expect.
  if (pos < 0 || !p->m_log->GetStyle(pos + 1, attr)) return wxColour();
  return attr.GetTextColour();
}

class BridgeTest : public ::testing::Test {
 protected:
  // Lines still queued by an earlier test would be written after the Clear and turn up in the next
  // test's log, so the queue is drained first. The count is read under the queue's mutex because
  // engine threads add to it.
  void SetUp() override {
    pump_until([] {
      VekPanel* p = m_panel.load();
      std::lock_guard<std::mutex> g(p->m_log_mutex);
      return p->m_log_count == 0;
    });
    m_panel.load()->m_log->Clear();
  }
};

// The engine thread sits in run_on_gui until this thread serves the call. Pumping has to come
// before join: joining first would leave each thread waiting for the other.
TEST_F(BridgeTest, RunOnGuiFromEngineThreadRunsOnGuiThreadAndReturnsValue) {
  std::atomic<int> result{0};
  std::atomic<bool> ran_on_main{false}, finished{false};
  std::thread engine([&] {
    result = run_on_gui([&] {
      ran_on_main = wxThread::IsMain();
      return 42;
    });
    finished = true;
  });
  EXPECT_TRUE(pump_until([&] { return finished.load(); }));
  engine.join();
  EXPECT_TRUE(ran_on_main);
  EXPECT_EQ(result, 42);
}

// Nothing is pumped between the call and the checks, so the body must have run by the time
// run_on_gui returned.
TEST_F(BridgeTest, RunOnGuiOnGuiThreadRunsInline) {
  bool ran = false;
  int r = run_on_gui([&] {
    ran = true;
    return 7;
  });
  EXPECT_TRUE(ran);
  EXPECT_EQ(r, 7);
}

TEST_F(BridgeTest, RunOnGuiGivesFallbackWhenGuiIsClosing) {
  g_gui_closing = 1;
  std::atomic<int> result{-5};
  // This thread goes straight to join without serving anything. The engine thread can end only
  // because the closing flag makes run_on_gui hand back its second argument, 9, instead of
  // waiting.
  std::thread engine([&] { result = run_on_gui([] { return 1; }, 9); });
  engine.join();
  g_gui_closing = 0;
  EXPECT_EQ(result, 9);
  pump_idle();  // the dropped call must not run later either
}

TEST_F(BridgeTest, RunOnGuiDropsAQueuedCallWhenGuiClosesFirst) {
  std::atomic<bool> ran{false};
  std::atomic<int> result{-1};
  std::thread engine([&] {
    result = run_on_gui(
        [&] {
          ran = true;
          return 1;
        },
        5);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // queued, not served
  g_gui_closing = 1;
  engine.join();
  // The flag stays set while the queue is served, so the event left behind by the abandoned call
  // is handled in the closing state. Clearing the flag earlier would test something else.
  pump_idle();
  g_gui_closing = 0;
  EXPECT_EQ(result, 5);
  EXPECT_FALSE(ran);
}

TEST_F(BridgeTest, QueuedLineOnGuiThreadAppearsAfterTheEvent) {
  // Even on the GUI thread this line is queued, as the empty log right after the call shows. The
  // low four bits, 3, select red.
  log_text("queued\n", 0x1003);
  EXPECT_EQ(log_contents(), "");
  EXPECT_TRUE(pump_until([] { return log_contents() == "queued\n"; }));
  EXPECT_EQ(colour_of("queued"), wxColour(255, 0, 0));
}

TEST_F(BridgeTest, CallbackSixteenClearsTheLog) {
  log_text("old text\n", 0);
  // No pumping follows, so on the GUI thread code 16 must take effect before the call returns.
  gui_callback(16, 0);
  EXPECT_EQ(log_contents(), "");
}

TEST_F(BridgeTest, SelectAllLogTextSelectsTheWholeLog) {
  log_text("first line\nsecond line\n", 0);
  wxTextCtrl* log = m_panel.load()->m_log;
  log->SetSelection(0, 0);
  select_all_log_text();
  long from = -1, to = -1;
  log->GetSelection(&from, &to);
  EXPECT_EQ(from, 0);
  EXPECT_EQ(to, log->GetLastPosition());
  // The text is 11 + 12 = 23 characters with its newlines. Without this check an empty log would
  // pass too, with both ends of the selection at 0.
  EXPECT_GT(to, 20);
}

TEST_F(BridgeTest, UnknownCallbackCodesLogAndPostNothing) {
  gui_callback(7, 2);
  EXPECT_EQ(log_contents(), "No callback=7,2!\n");
  EXPECT_EQ(colour_of("No callback"), wxColour(255, 0, 0));
  // These codes lie close to ones that are handled, such as 102 and 109, and must still get the
  // error line. The log is cleared each time because the whole contents are compared.
  for (int code : {103, 106, 110}) {
    m_panel.load()->m_log->Clear();
    gui_callback(code, 1);
    EXPECT_EQ(log_contents(), "No callback=" + std::to_string(code) + ",1!\n");
  }
}

TEST_F(BridgeTest, UnknownCallbackFromEngineThreadIsQueued) {
  std::thread engine([] { gui_callback(7, 2); });
  engine.join();
  EXPECT_TRUE(pump_until([] { return log_contents() == "No callback=7,2!\n"; }));
  EXPECT_EQ(colour_of("No callback"), wxColour(255, 0, 0));
}

TEST_F(BridgeTest, SyncCallbackPostsAnEventThatShowsTheSlider) {
  g_layout_opts = 0;
  g_visibility_slider->Hide();
  // The opacity is a fraction and the slider counts in hundredths, so 0.25 must show as 25.
  g_logic_opacity = 0.25f;
  std::thread engine([] { gui_callback(109, 1); });
  engine.join();
  EXPECT_FALSE(g_visibility_slider->IsShown());  // nothing runs before the event is handled
  EXPECT_TRUE(pump_until([] { return g_visibility_slider->IsShown(); }));
  EXPECT_EQ(g_visibility_slider->GetValue(), 25);
  EXPECT_EQ(log_contents(), "");
}

TEST_F(BridgeTest, BoardCallbackDrawsAndClearsPosted) {
  // The flag is set by hand, as if a board drawing were already asked for. Only the handling of
  // the event on this thread can bring it back to 0 here.
  g_board_posted = 1;
  std::thread engine([] { gui_callback(102, 3); });
  engine.join();
  EXPECT_TRUE(pump_until([] { return g_board_posted == 0; }));
}

TEST_F(BridgeTest, LogQueueDropsThe101stLineAndKeepsEachLinesColour) {
  // The engine thread is joined before anything is pumped, so no line leaves the queue while it
  // fills and exactly 100 are waiting when the next one comes.
  std::thread engine([] {
    for (int i = 0; i < 100; i++) {
      char line[32];
      std::snprintf(line, sizeof line, "line %03d\n", i);
      log_text(line, i % 2 ? LOG_ERROR : LOG_INFO);
    }
  });
  engine.join();
  testing::internal::CaptureStdout();
  log_text("dropped\n", LOG_PLAIN);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, ">Log: textlog buffer full\n");
  EXPECT_EQ(m_panel.load()->m_log_count, 100);
  // Each line is 9 bytes with its newline, so 100 of them make 900, and the last starts at 99 * 9
  // = 891. Even numbers were sent as LOG_INFO and come out blue, odd ones as LOG_ERROR and come
  // out red.
  EXPECT_TRUE(pump_until([] { return log_contents().size() == 900; }));
  std::string all = log_contents();
  EXPECT_EQ(all.substr(0, 9), "line 000\n");
  EXPECT_EQ(all.substr(891), "line 099\n");
  EXPECT_EQ(all.find("dropped"), std::string::npos);
  EXPECT_EQ(colour_of("line 000"), wxColour(0, 0, 255));
  EXPECT_EQ(colour_of("line 001"), wxColour(255, 0, 0));
  EXPECT_EQ(colour_of("line 098"), wxColour(0, 0, 255));
  EXPECT_EQ(colour_of("line 099"), wxColour(255, 0, 0));
}

TEST_F(BridgeTest, QueuedLineIsCutAt255BytesOnACharacterBoundary) {
  // 300 bytes go in and 255 come out. In the second half, 254 bytes leave room for one more, but
  // the next character needs two; it is dropped whole, and the tail after it goes too, so no
  // broken UTF-8 reaches the log.
  std::string ascii(300, 'a');
  log_text(ascii.c_str(), LOG_PLAIN);
  EXPECT_TRUE(pump_until([] { return !log_contents().empty(); }));
  EXPECT_EQ(log_contents(), std::string(255, 'a'));
  m_panel.load()->m_log->Clear();
  // 254 ASCII bytes and a two-byte character: the character does not fit.
  std::string text = std::string(254, 'b') + "\xc3\xa9" + "tail";
  log_text(text.c_str(), LOG_PLAIN);
  EXPECT_TRUE(pump_until([] { return !log_contents().empty(); }));
  EXPECT_EQ(log_contents(), std::string(254, 'b'));
}

// Only the low four bits choose the colour: 0x18 has 8 there and gives black, and its higher bit
// changes nothing. The text is checked without pumping, since these flags write at once on the GUI
// thread.
TEST_F(BridgeTest, DirectWritesUseTheColourNibble) {
  struct Case {
    int flags;
    wxColour colour;
  } cases[] = {
      {0, wxColour(0, 0, 0)},       {1, wxColour(0, 0, 255)},       {2, wxColour(0, 100, 0)},
      {3, wxColour(255, 0, 0)},     {4, wxColour(100, 50, 30)},     {5, wxColour(100, 50, 150)},
      {6, wxColour(200, 70, 0)},    {0x18, wxColour(0, 0, 0)},      {10, wxColour(0, 255, 0)},
      {7, wxColour(0, 0, 0)},       {9, wxColour(0, 0, 255)},       {11, wxColour(255, 0, 0)},
      {12, wxColour(0, 255, 255)},  {13, wxColour(0, 0, 255)},      {14, wxColour(0, 255, 0)},
      {15, wxColour(255, 255, 255)},
  };
  for (const Case& c : cases) {
    m_panel.load()->m_log->Clear();
    log_text("xyz", c.flags);
    EXPECT_EQ(log_contents(), "xyz") << c.flags;
    EXPECT_EQ(colour_of("xyz"), c.colour) << c.flags;
  }
}

TEST_F(BridgeTest, TextWithoutNewlineRunsOnIntoTheNext) {
  log_text("ab", 0);
  log_text("cd\n", 0);
  EXPECT_EQ(log_contents(), "abcd\n");
}

// A clipboard text over the paste limit is refused with its log line before
// anything reaches the paste buffer.
TEST_F(BridgeTest, OverlongClipboardTextIsRefusedWithItsLogLine) {
  ASSERT_TRUE(wxTheClipboard->Open());
  // The clipboard takes ownership of the data object, so it must not be deleted here.
  wxTheClipboard->SetData(new wxTextDataObject(wxString(2999, 'x')));
  wxTheClipboard->Close();
  g_paste_buf[0] = 0;
  EXPECT_EQ(paste_from_clipboard(), 0);
  // The refusal may still be on its way to the log, so the queue gets time before the text is
  // looked for.
  pump_idle();
  EXPECT_NE(log_contents().find("Clipobard: Too long"), std::string::npos) << log_contents();
  EXPECT_EQ(g_paste_buf[0], 0);
  // Empties the clipboard again so that the long text isn't left for a later paste.
  ASSERT_TRUE(wxTheClipboard->Open());
  wxTheClipboard->Clear();
  wxTheClipboard->Close();
}

TEST(EngineThread, RabcodeOperations) {
  testing::internal::CaptureStdout();
  // An unknown operation still prints the call line but returns -1. Pause and resume each add
  // their own line after it, and stopping with no engine started prints the call line alone.
  EXPECT_EQ(rabcode(5), -1);
  EXPECT_EQ(rabcode(3), 0);
  EXPECT_EQ(rabcode(4), 0);
  EXPECT_EQ(rabcode(2), 0);  // nothing started: nothing to stop
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "gthread rabcode() called\ngthread rabcode() called\nPAVNPAUSE\n"
            "gthread rabcode() called\nPAVNRESUME\ngthread rabcode() called\n");
  // A closing flag left set would make run_on_gui answer later tests with its fallback instead of
  // running their calls.
  g_gui_closing = 0;
}

// Written on a pool thread and read on the main one, hence atomic. It is put to -1 before the
// start, which is no valid slot, so a thread that never ran can't pass for one that did.
static std::atomic<int> s_work_slot{-1};
static void record_slot(int slot) { s_work_slot = slot; }

TEST(EngineThread, CpuPoolStartsOnlyTheMaskedSlotWithItsIndex) {
  s_work_slot = -1;
  // Bit n of the mask starts slot n. The recorded slot is checked right after the cancel, so the
  // cancel has to return only once the thread has done its work.
  start_cpu_threads(1u << ENGINE_CPU_SLOT, record_slot);
  cancel_cpu_threads();
  EXPECT_EQ(s_work_slot, ENGINE_CPU_SLOT);
  EXPECT_EQ(g_cpu_arg[ENGINE_CPU_SLOT], ENGINE_CPU_SLOT);
  for (int i = 0; i < CPU_POOL_SLOTS; i++) EXPECT_EQ(g_cpu_running[i], 0) << i;
}

static std::atomic<bool> s_release{false};
static std::atomic<int> s_after_stop{0};
// Watches only s_release and pays no heed to a request to stop, so it outlasts the wait in
// cancel_rab_threads. s_after_stop then shows that it was left to finish rather than killed
// halfway.
static void ignore_stop(int slot) {
  (void)slot;
  while (!s_release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  s_after_stop = 1;
}

TEST(EngineThread, AThreadThatDoesNotStopIsLeftRunningNotCancelled) {
  s_release = false;
  s_after_stop = 0;
  start_rab_threads(1u << 5, ignore_stop);
  testing::internal::CaptureStdout();
  cancel_rab_threads(1u << 5);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "thread 5 did not stop within 5000 ms\n");
  // The slot is marked as not running although its thread is still alive: after the 5000 ms the
  // pool gives it up.
  EXPECT_EQ(g_rab_running[5], 0);
  // The thread must be let go and seen to end here, or it would go on sleeping in its loop through
  // the tests that follow.
  s_release = true;
  EXPECT_TRUE(pump_until([] { return s_after_stop == 1; }));  // it ran to its end
}

TEST(EngineThread, EngineStartsAndStopsCooperatively) {
  testing::internal::CaptureStdout();
  g_command_arg[0] = 0;
  EXPECT_EQ(rabcode(1), 0);
  // The engine's first calls into the GUI are served while it starts.
  EXPECT_TRUE(pump_until([] { return g_engine_ready == 1 && g_engine_idle == 1; }));
  EXPECT_EQ(rabcode(2), 0);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(g_engine_ready, 0);
  EXPECT_EQ(g_cpu_running[ENGINE_CPU_SLOT], 0);
  // Joined, not left to run out: the stop says nothing.
  EXPECT_EQ(out.find("did not stop"), std::string::npos) << out;
  // Both shut-down words are cleared before the queue is served, so that later tests start from a
  // running state and with none of this engine's events pending.
  g_gui_closing = 0;
  g_engine_quit = 0;
  pump_idle();
}

TEST(Resources, BitmapsLoadOnceWithTheirTransparentColour) {
  load_toolbar_bitmaps();
  wxBitmap* first = g_toolbar_bitmaps[0];
  load_toolbar_bitmaps();
  // The same pointer after a second load shows that the bitmap was kept. Loading anew would leave
  // earlier users of the pointer with another object.
  EXPECT_EQ(g_toolbar_bitmaps[0], first);
  EXPECT_NE(g_toolbar_bitmaps[0], g_toolbar_bitmaps[30]);
  for (int i = 0; i < BITMAP_COUNT; i++) {
    ASSERT_TRUE(g_toolbar_bitmaps[i]->IsOk()) << bitmap_paths[i];
    ASSERT_NE(g_toolbar_bitmaps[i]->GetMask(), nullptr) << bitmap_paths[i];
    // The generator leaves the corner pixel in the transparent colour.
    wxImage img = g_toolbar_bitmaps[i]->ConvertToImage();
    EXPECT_TRUE(img.HasMask()) << bitmap_paths[i];
    EXPECT_TRUE(img.IsTransparent(0, 0)) << bitmap_paths[i];
  }
  EXPECT_TRUE(g_board_cursor.IsOk());
}

TEST(Resources, DefaultToolbarMaskDisablesOnlyUndoAndRedo) {
  // Bit i of the mask stands for button i. Only bits 19 and 20 are clear, and the table gives
  // those two buttons the ids 245 and 246.
  for (int i = 0; i < TOOLBAR_BUTTON_COUNT; i++)
    EXPECT_EQ((TOOLBAR_DEFAULT_MASK >> i) & 1, (i == 19 || i == 20) ? 0u : 1u) << i;
  EXPECT_EQ(toolbar_button_table[19].id, 245);
  EXPECT_EQ(toolbar_button_table[20].id, 246);
}

TEST(Resources, ToolbarSlotPositions) {
  // The last four buttons form a group moved right by this offset. Button 18 is at 489, and one
  // more step of 27 would give 516; adding 357 gives the 873 expected for button 19.
  g_toolbar_right_offset = 357;
  const int expect[TOOLBAR_BUTTON_COUNT] = {3,   30,  55,  81,  107, 133, 159, 185,
                                            211, 237, 263, 296, 327, 354, 381, 408,
                                            435, 462, 489, 873, 900, 927, 954};
  for (int i = 0; i < TOOLBAR_BUTTON_COUNT; i++) EXPECT_EQ(toolbar_slot_x(i), expect[i]) << i;
}

TEST(Layout, RowsAndCellUnits) {
  struct Case {
    u32 opts;
    int spinning;
    int unit, pan_x, pan_y, view_x, frame_w, frame_h, combo_x, combo_w;
  } cases[] = {
      {0, 0, 14, 72, 112, 160, 920, 768, 422, 265},
      {0x2000, 0, 12, 54, 94, 160, 812, 660, 413, 237},
      {0x200, 0, 11, 46, 86, 160, 756, 596, 413, 181},
      {0x2200, 0, 10, 38, 78, 160, 700, 540, 413, 125},
      {0x2800, 1, 11, 34, 86, 0, 615, 592, 413, 50},
      {0x0800, 1, 12, 70, 85, 0, 615, 680, 413, 50},
      {0xA000, 0, 12, 54, 94, 160, 812, 660, 413, 237},
      {0x8200, 0, 11, 66, 86, 160, 756, 596, 413, 181},
  };
  // Some rows show how options combine. 0x8000 with 0x2000 changes nothing, but with 0x200 it
  // moves pan_x from 46 to 66. In the rows 812, 756 and 700 wide the combo gets the frame width
  // less 575, so 812 gives 237; the rows 615 wide expect 50, not the 40 this would leave.
  for (const Case& c : cases) {
    g_layout_opts = c.opts;
    g_spinning = c.spinning;
    compute_board_layout();
    apply_layout_metrics();
    EXPECT_EQ(g_cell_unit, c.unit) << std::hex << c.opts;
    EXPECT_EQ(g_pan_x, c.pan_x) << std::hex << c.opts;
    EXPECT_EQ(g_pan_y, c.pan_y) << std::hex << c.opts;
    EXPECT_EQ(g_view_x, c.view_x) << std::hex << c.opts;
    EXPECT_EQ(g_frame_width, c.frame_w) << std::hex << c.opts;
    EXPECT_EQ(g_frame_height, c.frame_h) << std::hex << c.opts;
    EXPECT_EQ(g_combo_x, c.combo_x) << std::hex << c.opts;
    EXPECT_EQ(g_combo_width, c.combo_w) << std::hex << c.opts;
  }
  g_layout_opts = 0x8200;
  g_spinning = 0;
  compute_board_layout();
  // The 20 added here and to the caption is the same shift that pan_x shows for 0x8200 above: 66
  // against 46.
  EXPECT_EQ(g_board_origin_x, 82 + 20);
  EXPECT_EQ(g_caption_x, 350 + 20);
  EXPECT_EQ(g_legend_x, 756 + 82 + 10);
  g_layout_opts = 0;
}

TEST(Layout, ShiftedSliderSetsHighlightIntensity) {
  // With the modifier set, the slider drives the highlight intensity; without it, the same handler
  // sets the logic opacity as a fraction, so 40 becomes 0.4. The handler is called directly, so no
  // pumping is needed.
  g_key_mods = 1;
  g_visibility_slider->SetValue(75);
  wxScrollEvent ev(wxEVT_SCROLL_CHANGED, VISIBILITY_SLIDER_ID);
  m_panel.load()->OnVisibilitySlider(ev);
  EXPECT_EQ(g_highlight_intensity, 205);
  EXPECT_EQ(g_redraw_request, 6);
  g_key_mods = 0;
  g_visibility_slider->SetValue(40);
  m_panel.load()->OnVisibilitySlider(ev);
  EXPECT_FLOAT_EQ(g_logic_opacity, 0.4f);
}

// Holds the engine lock on another thread, as a busy engine does, while it lives.
struct BusyEngine {
  // The flags are declared before the thread because members are initialised in that order, and
  // the thread reads and writes them as soon as it starts. The constructor returns only once the
  // lock is held, so a test can count on a busy engine from its next statement.
  std::atomic<bool> held{false}, release{false};
  std::thread engine;
  BusyEngine()
      : engine([this] {
          std::lock_guard<std::mutex> hold(g_engine_lock);
          held = true;
          while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }) {
    while (!held) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The join makes sure the lock has been given back by the end of the scope, so the code after it
  // finds the engine free.
  ~BusyEngine() {
    release = true;
    engine.join();
  }
};

// Calls that must not be lost wait, in their order, for the engine lock and
// for a puzzle load the engine has not yet taken up; calls that act on the
// current file meanwhile say the engine is busy.
TEST(OrderedCalls, WaitForTheEngineAndAPendingLoadInTheirOrder) {
  // The queued calls hold a reference to this vector, so they must all have run before the test
  // ends. The value pushed by each call shows both which ones ran and in what order.
  std::vector<int> ran;
  g_restart = 0;
  {
    BusyEngine busy;
    EXPECT_FALSE(engine_call_in_order([&ran] { ran.push_back(1); }));
    pump_until([] { return false; }, 100);
    EXPECT_TRUE(ran.empty());
    EXPECT_TRUE(engine_calls_waiting());
    g_status_bar->SetStatusText("", 2);
    // This call is refused, not queued: 9 must never appear in the vector, even after the lock is
    // free.
    EXPECT_FALSE(with_engine_after_waiting([&ran] { ran.push_back(9); }));
    EXPECT_EQ(std::string(g_status_bar->GetStatusText(2).utf8_str()), "Engine busy");
    // Set while the lock is still held. Were it set after the scope, the first call could run in
    // the gap before the load is seen as pending.
    g_restart = 1;
  }
  // The lock is free, but the load asked for is not taken up.
  EXPECT_FALSE(engine_call_in_order([&ran] { ran.push_back(2); }));
  pump_until([] { return false; }, 100);
  EXPECT_TRUE(ran.empty());
  g_restart = 0;
  EXPECT_TRUE(pump_until([&ran] { return ran.size() == 2; }));
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  EXPECT_FALSE(engine_calls_waiting());
  // With the queue empty and the engine free, both kinds of call run at once and return true, so 3
  // and 4 are there without pumping.
  EXPECT_TRUE(engine_call_in_order([&ran] { ran.push_back(3); }));
  EXPECT_TRUE(with_engine_after_waiting([&ran] { ran.push_back(4); }));
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4}));
}

TEST(Layout, ShiftedSliderWhileEngineIsBusyChangesNothing) {
  g_highlight_intensity = 180;
  {
    BusyEngine busy;
    g_key_mods = 1;
    g_visibility_slider->SetValue(90);
    wxScrollEvent ev(wxEVT_SCROLL_CHANGED, VISIBILITY_SLIDER_ID);
    m_panel.load()->OnVisibilitySlider(ev);
  }
  g_key_mods = 0;
  EXPECT_EQ(g_highlight_intensity, 180);
  EXPECT_EQ(std::string(g_status_bar->GetStatusText(2).utf8_str()), "Engine busy");
}

TEST(Layout, SliderWhileEngineIsBusyLeavesTheLogicVisibility) {
  g_logic_opacity = 0.3f;
  g_redraw_request = 0;
  wxScrollEvent ev(wxEVT_SCROLL_CHANGED, VISIBILITY_SLIDER_ID);
  {
    BusyEngine busy;
    g_key_mods = 0;
    // The field is emptied first, so the text found below must come from this call and not from an
    // earlier busy message.
    g_status_bar->SetStatusText("", 2);
    g_visibility_slider->SetValue(80);
    m_panel.load()->OnVisibilitySlider(ev);
  }
  EXPECT_FLOAT_EQ(g_logic_opacity, 0.3f);
  // A repaint of the panel may ask for 5 meanwhile; the slider's own request is 6.
  EXPECT_NE(g_redraw_request, 6);
  EXPECT_EQ(std::string(g_status_bar->GetStatusText(2).utf8_str()), "Engine busy");
  m_panel.load()->OnVisibilitySlider(ev);  // free again: the value goes in
  EXPECT_FLOAT_EQ(g_logic_opacity, 0.8f);
  EXPECT_EQ(g_redraw_request, 6);
}

TEST(Layout, StatusLabelsShowEveryTextWhole) {
  ASSERT_NE(g_status_label_ctrls[0], nullptr);
  for (int mode = 0; mode < NSTATUS_MODES; mode++)
    for (int slot = 0; slot < STATUS_ROWS; slot++) {
      wxStaticText* label = g_status_label_ctrls[slot];
      wxFont font = label->GetFont();
      int w = 0, h = 0;
      // The text is measured in the label's own font, so a font made smaller to fit is taken into
      // account. The last check keeps that from going below the smallest size allowed. Two pixels
      // of extra height are accepted.
      label->GetTextExtent(wxString::FromUTF8(status_label_text(mode, slot)), &w, &h, nullptr,
                           nullptr, &font);
      EXPECT_LE(w, label->GetSize().x) << status_label_text(mode, slot);
      EXPECT_LE(h, label->GetSize().y + 2) << status_label_text(mode, slot);
    }
  EXPECT_GE(g_status_label_ctrls[0]->GetFont().GetPointSize(), (int)STATUS_LABEL_MIN_POINTS);
}

TEST(Colours, BoardColourAndShadeComeFromTheFrameColour) {
  // These globals colour the real frame, so they are kept here and put back at the end.
  const u32 board = g_board_colour, dark = g_board_colour_dark, frame = g_frame_colour;
  struct Case {
    int r, g, b;
    u32 board, dark, frame;
  } cases[] = {
      {255, 255, 255, 0xFFFFFC, 0xF7F7F4, 0xFFFFFF},
      {3, 5, 7, 0x030504, 0x000000, 0x070503},
      {236, 234, 217, 0xECEAD8, 0xE4E2D0, 0xD9EAEC},
  };
  // The board takes red and green as they are and rounds blue down to a multiple of four: 217
  // (0xD9) becomes 0xD8. The shade is each board channel less 8, stopping at 0, so 0x030504 gives
  // 0x000000. The frame colour keeps blue unrounded and in the top byte: 3, 5, 7 becomes 0x070503.
  for (const Case& c : cases) {
    set_frame_colour(wxColour(c.r, c.g, c.b), 0);
    EXPECT_EQ(g_board_colour, c.board) << c.r;
    EXPECT_EQ(g_board_colour_dark, c.dark) << c.r;
    EXPECT_EQ(g_frame_colour, c.frame) << c.r;
  }
  g_board_colour = board;
  g_board_colour_dark = dark;
  g_frame_colour = frame;
}

TEST(EngineThread, NoGuiCallRunsOnTheEngineThreadOnceTheApplicationIsGone) {
  wxAppConsole* app = wxTheApp;
  std::atomic<bool> ran{false};
  std::atomic<int> result{-1};
  wxApp::SetInstance(nullptr);
  std::thread engine([&] {
    result = run_on_gui(
        [&] {
          ran = true;
          return 1;
        },
        4);
  });
  engine.join();
  // The application must be back before anything is pumped, because pump_until calls through
  // wxTheApp.
  wxApp::SetInstance(app);
  EXPECT_FALSE(ran);
  EXPECT_EQ(result, 4);
}

TEST(EngineThread, ALeftOverEngineNeverReachesADestroyedPanel) {
  VekPanel* main_panel = m_panel.load();
  // The scratch panel takes over the panel's globals; the main panel's come back after.
  wxSlider* main_slider = g_visibility_slider;
  wxStaticText* main_caption = g_visibility_caption;
  wxStaticText* main_log_caption = g_log_caption;
  // The labels are copied out one by one because the scratch panel's constructor writes its own
  // controls into the same arrays.
  std::vector<wxStaticText*> main_labels(g_status_label_ctrls, g_status_label_ctrls + STATUS_ROWS);
  std::vector<wxStaticText*> main_values(g_status_value_ctrls, g_status_value_ctrls + STATUS_ROWS);
  wxFrame* scratch = new wxFrame(nullptr, wxID_ANY, "scratch");
  VekPanel* panel = new VekPanel(scratch, 0, 0, 200, 200);
  ASSERT_EQ(m_panel.load(), panel);
  ASSERT_EQ(g_engine_event_target.load(), panel);
  testing::internal::CaptureStdout();
  std::atomic<bool> stop{false};
  std::atomic<int> rounds{0};
  std::thread engine([&] {
    while (!stop) {
      // Both ways into the panel are kept busy: a queued log line and a posted event. The
      // destruction below can then fall at any point of either.
      log_text("still running\n", 0x1003);
      gui_callback(101, 0);
      rounds++;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
  while (rounds < 20) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  delete panel;  // as the frame's destruction does, while the engine runs on
  EXPECT_EQ(m_panel.load(), nullptr);
  EXPECT_EQ(g_engine_event_target.load(), nullptr);
  EXPECT_EQ(g_visibility_slider, nullptr);
  // Twenty more rounds after the delete make sure that the engine has called in with no panel
  // there, not just finished a call begun earlier.
  int after = rounds;
  while (rounds < after + 20) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  stop = true;
  engine.join();
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find(">Log: m_panel->m_log is null"), std::string::npos);
  scratch->Destroy();
  m_panel = main_panel;
  g_engine_event_target = main_panel;
  g_visibility_slider = main_slider;
  g_visibility_caption = main_caption;
  g_log_caption = main_log_caption;
  std::copy(main_labels.begin(), main_labels.end(), g_status_label_ctrls);
  std::copy(main_values.begin(), main_values.end(), g_status_value_ctrls);
  // Left set, this flag would send later error lines to standard error whenever there is no panel.
  g_log_window_closed = false;
  pump_idle();
}

TEST(EngineThread, ErrorLinesAfterTheLogWindowHasGoneReachStandardError) {
  VekPanel* main_panel = m_panel.load();
  m_panel = nullptr;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  log_text("before\n", LOG_ERROR);  // start-up: no window yet, only the notice
  g_log_window_closed = true;
  // With the flag set, both kinds of error line go to standard error, while the plain line
  // doesn't. The line logged before the flag was set is absent from the expected text as well.
  log_text("Can't save defs file\n", LOG_ERROR);
  log_text("Rename failed\n", LOG_FILE_ERROR);
  log_text("plain\n", 0);
  std::string err = testing::internal::GetCapturedStderr();
  std::string out = testing::internal::GetCapturedStdout();
  g_log_window_closed = false;
  m_panel = main_panel;
  EXPECT_EQ(err, "Can't save defs file\nRename failed\n");
  EXPECT_NE(out.find(">Log: m_panel->m_log is null"), std::string::npos);
}

TEST(Startup, SavedPositionIsClampedToTheScreen) {
  int x = -50, y = 5000;
  // The limits are 0 and the screen size less 40: 1920 gives 1880 and 1080 gives 1040. The later
  // cases try one past the limit and the limit itself, which must stay as it is.
  clamp_frame_position(&x, &y, 1920, 1080);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 1040);
  x = 1881, y = 1041;
  clamp_frame_position(&x, &y, 1920, 1080);
  EXPECT_EQ(x, 1880);
  EXPECT_EQ(y, 1040);
  x = 1880, y = 100;
  clamp_frame_position(&x, &y, 1920, 1080);
  EXPECT_EQ(x, 1880);
  EXPECT_EQ(y, 100);
}

TEST(Startup, FramePositionGoesToTheSettingsRecord) {
  // The record keeps the position as given, even a negative one; bringing it onto the screen is
  // left to clamp_frame_position.
  store_frame_position(-3, 700);
  EXPECT_EQ(g_defs.main_frame_x, -3);
  EXPECT_EQ(g_defs.main_frame_y, 700);
  int x, y;
  read_saved_frame_position(&x, &y);
  EXPECT_EQ(x, -3);
  EXPECT_EQ(y, 700);
}

// The puzzle list answers with the number of puzzles it lists; mode 9 leaves
// it alone while the explorer is open and then answers 0.
TEST(PuzzleList, FillReturnsItsCountAndModeNineWaitsForTheExplorer) {
  const i32 count = g_puzzle_count, cur = g_cur_case, pfe = g_pfe_state;
  char* names[5];
  // Only the pointers are swapped for the test's own strings. The old ones must go back at the
  // end, before the list is filled again with the real names.
  for (int i = 0; i < 5; i++) names[i] = g_case_names[i];
  static char a[] = "first", b[] = "second", c[] = "third", d[] = "fourth", e[] = "fifth";
  char* mine[5] = {a, b, c, d, e};
  for (int i = 0; i < 5; i++) g_case_names[i] = mine[i];
  g_cur_case = 0;
  g_pfe_state = PFE_CLOSED;
  g_puzzle_count = 3;
  EXPECT_EQ(fill_puzzle_list(1), 3);
  EXPECT_EQ(g_puzzle_combo->GetCount(), 4u);  // and the new-case line
  g_puzzle_count = 5;
  g_pfe_state = 1;
  // Five puzzles are set by now, but the refused fill leaves the four old lines in place. Once the
  // explorer is closed the same call lists five and the new-case line, six in all, with index 4
  // numbered from one as "5".
  EXPECT_EQ(fill_puzzle_list(9), 0);
  EXPECT_EQ(g_puzzle_combo->GetCount(), 4u);
  g_pfe_state = PFE_CLOSED;
  EXPECT_EQ(fill_puzzle_list(9), 5);
  EXPECT_EQ(g_puzzle_combo->GetCount(), 6u);
  EXPECT_EQ(std::string(g_puzzle_combo->GetString(4).utf8_str()), "5   fifth");
  g_puzzle_count = count;
  g_cur_case = cur;
  g_pfe_state = pfe;
  for (int i = 0; i < 5; i++) g_case_names[i] = names[i];
  fill_puzzle_list(1);
}

TEST(FrameServices, TitleFormats) {
  // The puzzle number counts from zero, so 3 is shown as 4, and -1 stands for a puzzle in the
  // buffer. The directory doesn't appear in the title.
  set_frame_title("/some/dir", "duzudi.rir", 3);
  EXPECT_EQ(std::string(g_main_frame->GetTitle().utf8_str()),
            "Quelt Linux  v3.06 \\duzudi.rir - puzzle 4");
  set_frame_title("/some/dir", "duzudi.rir", -1);
  EXPECT_EQ(std::string(g_main_frame->GetTitle().utf8_str()),
            "Quelt Linux  v3.06 \\duzudi.rir <in buffer>");
}

// Turns a toolkit assertion into a test failure, so the run goes on without a dialog that nobody
// would answer.
static void fail_on_assert(const wxString& file, int line, const wxString& func,
                           const wxString& cond, const wxString& msg) {
  ADD_FAILURE() << "toolkit assertion " << file.utf8_str() << ":" << line << " "
                << func.utf8_str() << ": " << cond.utf8_str() << " " << msg.utf8_str();
}

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Xlib requires this before any other Xlib call, and the backend has to be chosen before the
  // toolkit starts, so both come ahead of wxEntryStart.
  if (XInitThreads() == 0) return 1;
  setenv("GDK_BACKEND", "x11", 1);
  wxSetAssertHandler(fail_on_assert);
  // The home is the build directory (bitmaps/ beside the test); the settings
  // file the application object writes at exit goes to a scratch directory.
  char exe[HOME_DIR_SIZE] = {0};
  // readlink writes no terminator. The zeroed buffer and the byte held back keep the path a proper
  // string, which is then cut at its last slash to leave the directory.
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return 1;
  *std::strrchr(exe, '/') = 0;
  std::snprintf(g_home_dir, sizeof g_home_dir, "%s", exe);
  if (chdir(g_home_dir) != 0) return 1;
  if (!wxEntryStart(argc, argv)) return 1;
  wxGUIEventLoop loop;
  s_loop = &loop;
  wxEventLoopActivator activate(&loop);
  load_toolbar_bitmaps();
  // The hooks the program's start fills.
  commands_install();
  solver_install();
  explorer_install();
  g_main_frame = new VekFrame(nullptr, "Quelt Linux ", wxPoint(0, 0), wxSize(1000, 768),
                              wxDEFAULT_FRAME_STYLE | wxCLIP_CHILDREN);
  g_main_frame->Show(true);
  pump_until([] { return false; }, 2000);
  // mkdtemp writes the final name over the X characters, so this must be a writable array. The
  // working directory changes only now, after the bitmaps have been loaded from the home
  // directory.
  char scratch[] = "/tmp/quelt_gui_testXXXXXX";
  if (!mkdtemp(scratch) || chdir(scratch) != 0) return 1;
  int rc = RUN_ALL_TESTS();
  // The combo has an extra event handler pushed onto it. A window must not be destroyed with one
  // still in place, so it is taken off and deleted before the frame goes.
  delete g_puzzle_combo->PopEventHandler();
  g_main_frame->Destroy();
  pump_idle();
  wxTheApp->ProcessIdle();  // deletes the frame before the toolkit's clean-up
  wxEntryCleanup();
  // rmdir removes only an empty directory, so the settings file has to go first.
  std::remove((std::string(scratch) + "/quelt.dfs").c_str());
  rmdir(scratch);
  return rc;
}
