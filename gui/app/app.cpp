/*
 * Brings the application up in a fixed order and takes it down again. OnInit checks the home
 * directory, settings and puzzle directories, builds the hidden main frame with its buttons and
 * menus, then starts the engine thread and shows the frame; a failed check leaves through
 * fail_startup before the frame exists. A close signal crosses from the handler to the GUI thread
 * through one atomic, which a timer polls and turns into an ordinary frame close. After the event
 * loop, OnExit removes the timer and the destructor writes the settings. While running,
 * FilterEvent notes possible engine input ahead of normal event handling.
 */
#include "gui/app/app.h"

#include <gtk/gtk.h>
#include <signal.h>
#include <unistd.h>

#include <wx/cshelp.h>
#include <wx/icon.h>
#include <wx/imaggif.h>
#include <wx/imagpng.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/engine.h"
#include "engine/host.h"
#include "engine/loop/command_loop.h"
#include "gui/bridge/bridge.h"
#include "gui/bridge/engine_thread.h"
#include "gui/frame/frame.h"
#include "gui/panel/panel.h"
#include "gui/frame/resources.h"
#include "gui/commands/dispatcher.h"
#include "gui/commands/frame_commands.h"
#include "gui/commands/menu_table.h"
#include "gui/explorer/explorer.h"
#include "gui/navigator/navigator.h"
#include "gui/solver/solver_window.h"


// Key and wheel events come here after the windows have had their turn, so these handlers see what
// was left unhandled.
BEGIN_EVENT_TABLE(MyApp, wxApp)
  EVT_KEY_DOWN(MyApp::OnKeyDown)
  EVT_KEY_UP(MyApp::OnKeyUp)
  EVT_MOUSEWHEEL(MyApp::OnMouseWheel)
  EVT_TIMER(SIGNAL_TIMER_ID, MyApp::OnSignalTimer)
  EVT_IDLE(MyApp::OnIdle)
END_EVENT_TABLE()

// The last close signal caught; the handler only stores it, the GUI thread
// acts on it from a timer (no toolkit call is safe inside a handler).
static std::atomic<int> s_close_signal{0};
// A locking atomic could deadlock if the signal interrupted the thread that held its lock, so the
// build stops on a platform without lock-free ints.
static_assert(std::atomic<int>::is_always_lock_free);
static wxTimer* s_signal_timer = nullptr;
// Set at the first signal served and not cleared again, so later signals cannot start a second
// close.
static bool s_signal_close_started = false;

static void on_close_signal(int sig) { s_close_signal = sig; }

// Installs one handler for the three signals. The kernel may run it on whichever thread it picks,
// the engine's included, which is why it touches nothing but the atomic.
static void catch_close_signals() {
  struct sigaction sa = {};
  sa.sa_handler = on_close_signal;
  sigemptyset(&sa.sa_mask);
  // Slow system calls cut short by the signal are restarted where the system allows it, instead of
  // failing with EINTR in code that does not expect it.
  sa.sa_flags = SA_RESTART;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &sa, nullptr);
}

static const char APP_CSS[] =
    "button { padding:0px; } checkbutton { padding:0px; } label { padding:0px; } "
    "checkbutton:checked, checkbutton:checked > check {     background: transparent;     "
    "background-color: transparent;     color: black; } radiobutton:checked, "
    "radiobutton:checked > radio {     background: transparent;     background-color: "
    "transparent;     color: black; }";

// Indexed by toolbar slot, so the order must match toolbar_button_table. Slots 1 to 9 are null
// because make_toolbar formats the digit text for them; the other slots need a string here.
static const char* const toolbar_help[TOOLBAR_BUTTON_COUNT] = {
    "The currently selected filter icon indicates which filter is currently active. Clicking "
    "the icon will also invert the currently selected digits.",
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    "Toggling the Hide/Show icon will hide or show all candidates and all logic. It is used "
    "mostly for solving puzzles manually without candidates.",
    "Pressing the Puzzle Maker icon will make a new puzzle according to the current puzzle "
    "maker settings. The number in the lower right of the icon is the currently set difficulty "
    "level. All puzzle maker settings are found in the [Settings] / [Puzzle Maker] menu.",
    "The Solver icon opens the Dizovivu Vodar Sudoku Solver. The solver remains open until "
    "closed by the user.",
    "The C in CAT sets the logic edit mode to [Edit candidates]. In this mode, double click any "
    "candidate to add or remove it from the current logic. Quelt will automatically connect "
    "truths and link them with links.\nSee Help/Tutorials/Tutorial 1 for examples.",
    "The A in CAT sets the logic edit mode to [Edit Truths, Auto]. In this mode, clicking on any "
    "2 candidates in the same house will place all candidates of that value in a truth. Quelt "
    "will then auto link all truths in the logic.\nSee Help/Tutorials/Tutorial 1 for examples.",
    "The T in CAT sets the logic edit mode to [Edit Truths]. In this mode, clicking on any 2 "
    "candidates in the same house will place all candidates of that value in a truth.  Truths "
    "must then be linked manually.\nSee Help/Tutorials/Tutorial 1 for examples.",
    "The Apply Logic icon is active whenever the current logic produces eliminations or "
    "assignments. Clicking the icon will apply all current eliminations and assignments to the "
    "grid. The logic will not be erased.",
    "The Loadfile icon will load or reload the puzzle currently showing in the drop down puzzle "
    "list to the left of the icon.",
    "The Eyeglass icon opens the Puzzle File Explorer. The PFE will remain open until closed by "
    "the user.",
    "The left and right direction arrows control the undo buffer. Any change to the current "
    "logic is saved in the undo buffer, including AUR markings",
    "The left and right direction arrows control the undo buffer. Any change to the current "
    "logic is saved in the undo buffer, including AUR markings",
    "The left and right arrow buttons change the edit buffer selection up and down. The edit "
    "buffer can hold up to 5000 logic paths for the current grid. The lower left status bar "
    "shows the number of paths and the selected path in the edit buffer.",
    "The left and right arrow buttons change the edit buffer selection up and down. The edit "
    "buffer can hold up to 5000 logic paths for the current grid. The lower left status bar "
    "shows the number of paths and the selected path in the edit buffer.",
};

static const char FILTER_HELP[] =
    "The Cell Filter depends on the Show/Hide icon. [Hide mode]: the filter selects cells with "
    "assigned values that are set in the digit selector. [Show Mode]: the filter shows cells "
    "with candidates whose values are set in the digit selector. Both modes allow multiple "
    "digits in the digit selector.";

// A start-up error never returns to the toolkit: no settings are saved.
[[noreturn]] static void fail_startup(int index) {
  show_startup_error(index);
  std::exit(0);
}

// A style sheet that fails to parse is only logged and start-up goes on with the theme's own look.
static void load_style_sheet() {
  GtkCssProvider* provider = gtk_css_provider_new();
  GError* error = nullptr;
  if (!gtk_css_provider_load_from_data(provider, APP_CSS, -1, &error)) {
    g_log(nullptr, G_LOG_LEVEL_WARNING, "CSS load failed: %s", error ? error->message : "");
    if (error) g_error_free(error);
  } else {
    g_log(nullptr, G_LOG_LEVEL_MESSAGE, "CSS loaded successfully");
    GdkScreen* screen = gdk_screen_get_default();
    // With a priority one above the application level, these rules win over providers added at
    // that level.
    if (screen)
      gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(provider),
                                                GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
  }
  // The screen holds its own reference once the provider is added, so this drops only the local
  // one; on the other paths it frees the provider.
  g_object_unref(provider);
}

// Takes the home directory from the running executable, not from the caller's working directory:
// /opt/q/app gives /opt/q. The later directory checks build their paths on it.
static void find_home_dir() {
  ssize_t n = readlink("/proc/self/exe", g_home_dir, HOME_DIR_SIZE - 1);
  // readlink writes no terminator, hence the byte held back above. A failed call returns -1 and
  // leaves an empty string, which access then rejects, ending in start-up error 0.
  g_home_dir[n > 0 ? n : 0] = 0;
  char* slash = std::strrchr(g_home_dir, '/');
  if (slash) *slash = 0;
  int acc = access(g_home_dir, F_OK);
  std::printf("=====> vekw_init:home = [%s] access=%d\n", g_home_dir, acc);
  std::fflush(stdout);
  // The change of directory makes relative file names resolve from the home directory from here
  // on.
  if (acc != 0 || chdir(g_home_dir) != 0) fail_startup(0);
}

static void require_dir(const char* sub, int error) {
  // The 16 extra bytes cover the slash and a name of up to 15 characters, even with a home path
  // that fills its own buffer.
  char path[HOME_DIR_SIZE + 16];
  std::snprintf(path, sizeof path, "%s/%s", g_home_dir, sub);
  if (access(path, F_OK) != 0) fail_startup(error);
}

static void check_directories() {
  std::snprintf(g_puzzle_file, sizeof g_puzzle_file, "%s", "duzudi.rir");
  // A path cut short by its buffer is as good as missing.
  int n = std::snprintf(g_puzzle_dir, sizeof g_puzzle_dir, "%s/puzzle", g_home_dir);
  // snprintf returns the length it wanted to write, without the terminator. For /opt/q that is 13,
  // which needs 14 bytes, so a result equal to the buffer size already means a lost character.
  if (n >= (int)sizeof g_puzzle_dir || access(g_puzzle_dir, F_OK) != 0) fail_startup(1);
  n = std::snprintf(g_library_root, sizeof g_library_root, "%s/library", g_home_dir);
  if (n >= (int)sizeof g_library_root || access(g_library_root, F_OK) != 0) fail_startup(2);
  std::snprintf(g_puzzle_root, sizeof g_puzzle_root, "%s/puzzle", g_home_dir);
  require_dir("bitmaps", 3);
  require_dir("gfonts", 4);
  char path[PUZZLE_ROOT_SIZE + 16];
  std::snprintf(path, sizeof path, "%s/duzudi.rir", g_puzzle_dir);
  // Unlike the directories, a missing default puzzle file is not fatal: it is created, and the
  // start-up flag records that. Only a failed creation ends the run.
  if (access(path, F_OK) != 0) {
    if (!create_default_puzzle_file(g_puzzle_dir)) fail_startup(5);
    g_startup_flag = 1;
  }
  remove_stale_temps(g_home_dir);
  remove_stale_temps(g_puzzle_dir);
}

// On a screen 1920 wide, an x of -5 becomes 0, 1880 stays and 1881 or more becomes 1880. A
// position saved on a larger screen thus still leaves a corner of the frame in reach.
void clamp_frame_position(int* x, int* y, int screen_w, int screen_h) {
  if (*x < 0) *x = 0;
  if (*y < 0) *y = 0;
  if (*x >= screen_w - 39) *x = screen_w - 40;
  if (*y >= screen_h - 39) *y = screen_h - 40;
}

// Needs the toolbar bitmaps loaded, since it dereferences their pointers unchecked. The frame owns
// the buttons as child windows; g_toolbar_buttons only refers to them.
static void make_toolbar(VekFrame* frame) {
  const wxColour colour = frame_colour_rgb();
  for (int slot = 0; slot < TOOLBAR_BUTTON_COUNT; slot++) {
    ToolbarButtonDef& row = toolbar_button_table[slot];
    row.state = 0;
    const wxBitmap& bmp = *g_toolbar_bitmaps[row.bitmap_normal];
    BmpBut* b = new BmpBut(frame, row.id, bmp, wxPoint(toolbar_slot_x(slot), 2));
    g_toolbar_buttons[slot] = b;
    b->SetBackgroundColour(colour);
    b->SetToolTip(wxString::FromUTF8(row.tooltip));
    // The normal picture also serves as the pressed and disabled one, so the toolkit does not
    // derive a greyed version.
    if (bmp.IsOk()) {
      b->SetBitmapPressed(bmp);
      b->SetBitmapDisabled(bmp);
    }
  }
  for (int slot = 0; slot < TOOLBAR_BUTTON_COUNT; slot++) {
    // In this range the slot number is the digit itself: slot 7 gets the text for digit 7.
    if (slot >= 1 && slot <= 9) {
      char text[200];
      std::snprintf(text, sizeof text,
                    "This icon selects or deselects the digit %d for use in the filters. Using "
                    "Control_Click will add or subtract the digit from the currently selected "
                    "digits.",
                    slot);
      g_toolbar_buttons[slot]->SetHelpText(text);
    } else {
      g_toolbar_buttons[slot]->SetHelpText(wxString::FromUTF8(toolbar_help[slot]));
    }
  }
}

// Places and stores each button by the row's ordinal, not by its table index: ordinal 2 lands at x
// = 2 * 33 + 13 = 79. Ordinals must therefore be distinct and below FILTER_BUTTON_COUNT.
static void make_filter_buttons(VekPanel* panel) {
  const wxColour colour = frame_colour_rgb();
  for (int i = 0; i < FILTER_BUTTON_COUNT; i++) {
    ToolbarButtonDef& row = filter_button_table[i];
    row.state = 0;
    const wxBitmap& bmp = *g_toolbar_bitmaps[row.bitmap_normal];
    BmpBut* b = new BmpBut(panel, row.id, bmp, wxPoint(row.ordinal * 33 + 13, 10));
    g_filter_buttons[row.ordinal] = b;
    b->SetBackgroundColour(colour);
    b->SetToolTip(wxString::FromUTF8(row.tooltip));
    const wxBitmap& pressed = *g_toolbar_bitmaps[row.bitmap_selected];
    if (pressed.IsOk()) b->SetBitmapPressed(pressed);
    b->SetHelpText(FILTER_HELP);
  }
}

bool MyApp::OnInit() {
  load_style_sheet();
  nav_install();
  solver_install();
  commands_install();
  explorer_install();
  find_home_dir();
  if (!load_defs()) fail_startup(7);
  // From here the destructor may write settings; set any earlier, it could overwrite the saved
  // file with values that were not read.
  m_defs_loaded = true;
  check_directories();
  if (argc > 1) {
    wxCharBuffer arg = argv[1].mb_str();
    // The buffer is null if the argument cannot be converted, and an empty string stands in. The
    // text points into arg, which must live until the copy is made; a longer argument is cut to
    // fit.
    const char* text = arg.data() ? arg.data() : "";
    std::snprintf(g_command_arg, sizeof g_command_arg, "%s", text);
  }
  g_main_font = wxFont(9, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
  // The 0 sets the colours without painting, as no window exists yet. The frame and both button
  // rows read the result below.
  set_frame_colour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE), 0);
  // wxImage decodes only formats with a registered handler, so these come before the bitmaps are
  // loaded. It takes ownership of the handlers.
  wxImage::AddHandler(new wxPNGHandler);
  wxImage::AddHandler(new wxGIFHandler);
  int x, y;
  read_saved_frame_position(&x, &y);
  clamp_frame_position(&x, &y, wxSystemSettings::GetMetric(wxSYS_SCREEN_X),
                       wxSystemSettings::GetMetric(wxSYS_SCREEN_Y));
  VekFrame* frame = new VekFrame(nullptr, "Quelt Linux ", wxPoint(x, y), wxSize(1000, 768),
                                 wxDEFAULT_FRAME_STYLE | wxCLIP_CHILDREN);
  g_main_frame = frame;
  // Kept hidden while buttons, menus and layout are put together, so the half-built window is not
  // seen.
  frame->Show(false);
  frame->SetBackgroundColour(frame_colour_rgb());
  frame->PushEventHandler(new VekFrameEvt2(this));
  // Must precede the button functions: SetHelpText hands its text to the current provider, and
  // without one the text is lost.
  wxHelpProvider::Set(new wxHelpControllerHelpProvider);
  set_frame_title("Welcome", "", 0);
  load_toolbar_bitmaps();
  make_toolbar(frame);
  reset_toolbar_buttons(0);
  make_filter_buttons(m_panel.load());
  update_filter_buttons();
  g_interface_level = (g_layout_opts & LAYOUT_SIMPLE) ? INTERFACE_SIMPLE : INTERFACE_FULL;
  SetTopWindow(frame);
  build_menu_bar(0);
  set_start_menu_states();
  {
    // Silences toolkit log messages to the end of this block; if the icon cannot be loaded, the
    // frame simply goes without it.
    wxLogNull quiet;
    wxIcon icon;
    wxImage img;
    if (load_image_file(img, "iconx.ico", wxBITMAP_TYPE_ICO)) {
      icon.CopyFromBitmap(wxBitmap(img));
      frame->SetIcon(icon);
    }
  }
  // The board's layout words before the engine starts: it derives its board
  // geometry from them without waiting for the frame's first relayout.
  compute_board_layout();
  // From here a close signal shuts down as the close box does (the timer
  // serves it once the event loop runs, the engine started by then).
  s_signal_timer = new wxTimer(this, SIGNAL_TIMER_ID);
  s_signal_timer->Start(SIGNAL_POLL_MS);
  catch_close_signals();
  restart_engine_thread();
  frame->Raise();
  frame->Show(true);
  m_panel.load()->Refresh(true);
  frame->Refresh(true);
  // Only the large-layout bit is added, atomically, so the other layout options survive; the frame
  // is then laid out again to match.
  if (g_interface_level == 0) {
    g_layout_opts.fetch_or(LAYOUT_LARGE);
    relayout_frame(0);
  }
  return true;
}

int MyApp::OnExit() {
  // Destroying the timer stops it, so no tick can reach the application object, its owner, while
  // that is being torn down.
  delete s_signal_timer;
  s_signal_timer = nullptr;
  return 0;
}

void MyApp::OnSignalTimer(wxTimerEvent& event) {
  (void)event;
  // Reading and clearing in one step loses no signal that arrives in between. Several signals
  // within one poll period count as one, the last.
  int sig = s_close_signal.exchange(0);
  if (!sig || s_signal_close_started) return;
  // Set before Close, so a tick served during the shutdown returns above. The forced close cannot
  // be vetoed by the frame's handler.
  s_signal_close_started = true;
  std::printf("signal %d: closing\n", sig);
  std::fflush(stdout);
  // The frame's close handler saves its place, stops and joins the engine;
  // the settings files follow when the application object goes.
  if (g_main_frame && !g_main_frame->IsBeingDeleted()) g_main_frame->Close(true);
}

// Tries again at each idle until the frame is shown, the panel's view is ready and the engine is
// ready and idle. With no build function installed it counts as built; a false result from that
// function leaves it for another try.
void MyApp::OnIdle(wxIdleEvent& event) {
  event.Skip();
  static bool built = false;
  if (built) return;
  VekPanel* panel = m_panel.load();
  if (!g_main_frame || !g_main_frame->IsShown() || g_main_frame->IsBeingDeleted() || !panel ||
      !panel->m_view_ready || !g_engine_ready || !g_engine_idle)
    return;
  // A busy engine leaves it to a later idle.
  built = !g_build_solver_ahead || g_build_solver_ahead(g_main_frame);
}

MyApp::~MyApp() {
  if (m_defs_loaded) save_defs();
}

int MyApp::FilterEvent(wxEvent& event) {
  // The idle-time events and the timers (the close-signal poll) store no
  // input; the input retry timer notes its own.
  const wxEventType t = event.GetEventType();
  if (t != wxEVT_IDLE && t != wxEVT_UPDATE_UI && t != wxEVT_TIMER) note_engine_input();
  // -1 tells the toolkit to go on with normal processing; 0 or 1 would end the event here.
  return -1;
}

void MyApp::OnMouseWheel(wxMouseEvent& event) {
  VekPanel* panel = m_panel.load();
  if (panel) panel->OnMouse(event);
  else event.Skip();
}
