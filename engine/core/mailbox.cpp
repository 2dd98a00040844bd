// Definitions of the words the GUI thread and the engine thread share.
#include <chrono>
#include <condition_variable>
#include <thread>

#include "engine/core/engine_lock.h"
#include "engine/core/option_bits.h"
#include "engine/core/settings_ranges.h"
#include "engine/host.h"

std::atomic<u32> g_request_a{0};
std::atomic<u32> g_request_b{0};
std::atomic<u32> g_grid_clear_mask{0};
std::atomic<i32> g_stop_request{1};
std::atomic<i32> g_redraw_request{0};
std::atomic<i32> g_engine_quit{0};
std::atomic<i32> g_engine_ready{0};

std::mutex g_input_lock;
std::atomic<i32> g_key_mailbox{0};
std::atomic<i32> g_key_mods{0};
std::atomic<i32> g_load_mods{0};
std::atomic<i32> g_mouse_x{0};
std::atomic<i32> g_mouse_y{0};
std::atomic<i32> g_mouse_buttons{0};
std::atomic<i32> g_mouse_presses{0};
std::atomic<i32> g_engine_keys{0};

std::atomic<i32> g_restart{0};
std::atomic<i32> g_startup_flag{0};
std::atomic<i32> g_cur_case{0};
std::atomic<i32> csel_number{0};

// Bit 2 set: no filter.
std::atomic<u32> g_digit_filter{4};
std::atomic<i32> g_filter_digit{0};

std::atomic<i32> g_cell_unit{12};
std::atomic<i32> g_view_x{0};
std::atomic<i32> g_view_y{0};
std::atomic<i32> g_pan_x{0};
std::atomic<i32> g_pan_y{0};
std::atomic<i32> g_legend_x{0};
std::atomic<i32> g_legend_y{0};
std::atomic<i32> g_caption_x{0};
std::atomic<i32> g_caption_y{0};
std::atomic<i32> g_panel_width{0};
std::atomic<i32> g_panel_height{0};

// Exactly one of LOGIC_EDIT_MODES has to be in force, so the word cannot start at 0.
std::atomic<u32> g_logic_opts{LOGIC_TRUTH_ENTRY};
std::atomic<u32> g_view_opts{0};
std::atomic<u32> g_layout_opts{0};
// The flags in force and the requested ones start equal, so no view change is pending at the
// start.
std::atomic<u32> g_view_flags{VFLAG_INITIAL};
std::atomic<u32> g_view_flags_req{VFLAG_INITIAL};
std::atomic<u32> g_vset_rank{0};
std::atomic<u32> g_gen_opts{0};

std::atomic<i32> g_solver_open{0};
std::atomic<i32> g_solver_busy{0};
std::atomic<i32> g_finder_mode{0};
std::atomic<u32> g_shs_active_options{0};
std::atomic<i32> g_shs_path_limit_run{0};
std::atomic<i32> g_shs_defer_limit{RANGE_DEFER.def};
std::atomic<i32> g_shs_skip_unchecked{0};
std::atomic<u32> g_truth_sizes{TRUTH_SIZES_INITIAL};
std::atomic<i32> g_escape_flags{0};

std::atomic<i32> g_pfe_kind{0};
std::atomic<i32> g_pfe_open_3d_2d{0};
// Load mode of the engine loop: 1 loads a record with its settings.
std::atomic<i32> G_RELOAD{1};

std::atomic<i32> g_engine_busy{0};

char g_home_dir[HOME_DIR_SIZE];
char g_paste_buf[PASTE_BUF_SIZE];

std::mutex g_engine_lock;
std::atomic<u32> g_engine_sleeps{0};

// The caller must hold g_engine_lock, and holds it again on return. Another thread may take the
// lock during the sleep, so engine state read before the call may be stale after it. The count
// goes up before the unlock, so whoever gets the lock in between already sees it changed.
void engine_sleep_ms(int ms) {
  g_engine_sleeps.fetch_add(1);
  g_engine_lock.unlock();
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  g_engine_lock.lock();
}

static std::mutex s_wake_mutex;
static std::condition_variable s_wake_cv;
// Written under s_wake_mutex; atomic so that the engine's look needs no lock.
static std::atomic<u32> s_wake_count{0};

// Read this before looking for work and pass it to engine_idle_sleep_ms as seen; a wake that
// arrives between the look and the sleep is then not lost.
u32 engine_wake_count() { return s_wake_count.load(); }

void engine_idle_sleep_ms(int ms, u32 seen) {
  g_engine_sleeps.fetch_add(1);
  g_engine_lock.unlock();
  {
    std::unique_lock<std::mutex> lk(s_wake_mutex);
    // With seen 5, a wake that has already made the count 6 ends the wait at once; a spurious
    // wakeup leaves it at 5 and the wait goes on.
    s_wake_cv.wait_for(lk, std::chrono::milliseconds(ms), [seen] { return s_wake_count.load() != seen; });
  }
  // s_wake_mutex is released by now. Waiting here with it held would deadlock against a thread
  // that calls engine_wake while holding g_engine_lock.
  g_engine_lock.lock();
}

void engine_wake() {
  {
    // Without this mutex the count could change between the sleeper's test and its wait, and the
    // notify would be missed until the timeout.
    std::lock_guard<std::mutex> g(s_wake_mutex);
    s_wake_count.fetch_add(1);
  }
  s_wake_cv.notify_all();
}
