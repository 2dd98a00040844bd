/*
 * Implements the host functions in memory. Most of them hand their name and arguments to record,
 * which appends a HostCall and then runs the optional hook, while log_text fills a separate list.
 * One mutex guards the calls, log, replies and echo flag, so the engine thread can write while
 * another thread reads copies. rabcode starts and joins that engine thread. The two confirm
 * dialogs also return preset replies, and leave_cover_group_if_active also changes engine state.
 */
#include "headless/headless_host.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <unistd.h>

#include "engine/engine.h"

namespace {

std::mutex s_mutex;
std::vector<HostCall> s_calls;
std::vector<LogLine> s_log;
std::map<std::string, int> s_replies;
bool s_echo = false;
// Must be joined through rabcode(2) before the program ends, since destroying a joinable
// std::thread calls std::terminate. No lock covers it, so starts and stops belong on one
// controlling thread.
std::thread s_engine;
std::atomic<void (*)(const HostCall&)> s_hook{nullptr};

void record(const char* name, std::vector<long> args, const char* text = nullptr) {
  HostCall call{name, std::move(args), text ? text : ""};
  {
    std::lock_guard<std::mutex> g(s_mutex);
    s_calls.push_back(call);
  }
  // Runs after the lock is released, so a hook may itself call headless_calls or
  // headless_set_reply; s_mutex is not recursive.
  if (auto hook = s_hook.load()) hook(call);
}

int reply(const char* dialog, int fallback) {
  std::lock_guard<std::mutex> g(s_mutex);
  auto it = s_replies.find(dialog);
  return it == s_replies.end() ? fallback : it->second;
}

}  // namespace

std::vector<HostCall> headless_calls() {
  std::lock_guard<std::mutex> g(s_mutex);
  return s_calls;
}

std::vector<LogLine> headless_log() {
  std::lock_guard<std::mutex> g(s_mutex);
  return s_log;
}

std::string headless_log_text() {
  std::lock_guard<std::mutex> g(s_mutex);
  std::string all;
  for (const LogLine& l : s_log) all += l.text;
  return all;
}

int headless_call_count(const std::string& name) {
  std::lock_guard<std::mutex> g(s_mutex);
  int n = 0;
  for (const HostCall& c : s_calls) n += (c.name == name);
  return n;
}

void headless_reset() {
  std::lock_guard<std::mutex> g(s_mutex);
  s_calls.clear();
  s_log.clear();
  s_replies.clear();
  // The echo setting and a running engine thread are left as they are.
  s_hook = nullptr;
}

void headless_set_call_hook(void (*hook)(const HostCall&)) { s_hook = hook; }

void headless_set_reply(const std::string& dialog, int value) {
  std::lock_guard<std::mutex> g(s_mutex);
  s_replies[dialog] = value;
}

void headless_echo_log(bool on) {
  std::lock_guard<std::mutex> g(s_mutex);
  s_echo = on;
}

void engine_thread_run(int slot) {
  (void)slot;
  g_engine_ready = 1;
  engine_main(1, "");
}

void msleep(int ms) { usleep((useconds_t)ms * 1000); }

int rabcode(int op) {
  record("rabcode", {op});
  switch (op) {
    case 1:
      if (!s_engine.joinable()) {
        // An earlier stop leaves this at 1, so it is cleared before the new thread starts.
        g_engine_quit = 0;
        s_engine = std::thread(engine_thread_run, 0);
      }
      break;
    case 2:
      if (s_engine.joinable()) {
        // Both flags are raised before the join, which blocks until engine_main returns, so the
        // engine thread must not make this call itself.
        g_stop_request = 1;
        g_engine_quit = 1;
        s_engine.join();
        g_engine_ready = 0;
      }
      break;
    case 3:
    case 4:
      std::puts("gthread rabcode() called");
      std::puts(op == 3 ? "PAVNPAUSE" : "PAVNRESUME");
      break;
  }
  return 0;
}

void log_text(const char* text, int flags) {
  // Log lines bypass record: they make no HostCall and run no hook. Echoing under the lock keeps
  // standard error in the order of s_log.
  std::lock_guard<std::mutex> g(s_mutex);
  s_log.push_back({text ? text : "", flags});
  if (s_echo) std::fprintf(stderr, "%s", text ? text : "");
}

void gui_callback(int code, int arg) { record("gui_callback", {code, arg}); }
void update_board_cursor(int mode) { record("update_board_cursor", {mode}); }
void enable_top_menus(int mask, int values) { record("enable_top_menus", {mask, values}); }
void enable_candidate_editor_items(int editing) {
  record("enable_candidate_editor_items", {editing});
}
void reset_toolbar_buttons(int mode) { record("reset_toolbar_buttons", {mode}); }
void enable_toolbar_buttons(int mask) { record("enable_toolbar_buttons", {mask}); }
void disable_toolbar_buttons(int mask) { record("disable_toolbar_buttons", {mask}); }
void update_filter_buttons() { record("update_filter_buttons", {}); }
void update_maker_button() { record("update_maker_button", {}); }
void enable_undo(int on) { record("enable_undo", {on}); }
void enable_redo(int on) { record("enable_redo", {on}); }
void enable_region_image_item() { record("enable_region_image_item", {}); }
void refresh_tool_windows() { record("refresh_tool_windows", {}); }
void solver_window_notify() { record("solver_window_notify", {}); }
void load_case_dialog(int arg) { record("load_case_dialog", {arg}); }
int fill_puzzle_list(int mode) {
  record("fill_puzzle_list", {mode});
  return g_puzzle_count;
}
void leave_cover_group_if_active(int bits) {
  record("leave_cover_group_if_active", {bits});
  // With cover groups on, bits becomes the pending request and LOGIC_AUTO is cleared by an atomic
  // operation that keeps the other option bits.
  if (g_logic_opts & LOGIC_COVER_GROUPS) {
    g_request_b = (u32)bits;
    g_logic_opts.fetch_and(~(u32)LOGIC_AUTO);
  }
}
void relayout_board() { record("relayout_board", {}); }
void relayout_frame(int mode) { record("relayout_frame", {mode}); }
void open_popup_menu(int flags, int cell) { record("open_popup_menu", {flags, cell}); }
void set_frame_title(const char* dir, const char* file, int case_index) {
  std::string t = std::string(dir ? dir : "") + "|" + (file ? file : "");
  record("set_frame_title", {case_index}, t.c_str());
}
int confirm_bad_sets(int count) {
  // Recorded before the reply is read, so a hook can still set the answer to this very dialog.
  record("confirm_bad_sets", {count});
  return reply("confirm_bad_sets", 0);
}
int confirm_overwrite(const char* path) {
  record("confirm_overwrite", {}, path);
  return reply("confirm_overwrite", 1);
}
int shs_notify(int kind, int value, int flag) {
  if (g_solver_open) record("shs_notify", {kind, value, flag});
  return 0;
}
