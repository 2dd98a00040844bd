/*
 * Runs three fixed pools of pthreads, each kept as parallel arrays indexed by slot: argument, work
 * function, handle and the running, started and done flags. A start call picks slots by bit mask,
 * the entry function runs its slot's work function and then sets done, and a stop call polls done
 * before it joins. The engine is one such thread, started and stopped through rabcode. Stopping a
 * pool only waits, so whoever stops the engine must first raise its quit words and wake it.
 */
#include "gui/bridge/engine_thread.h"

#include <sched.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <wx/app.h>

#include "engine/core/engine_lock.h"
#include "engine/loop/command_loop.h"
#include "engine/search/fast_finders.h"
#include "engine/host.h"

// Each element holds its own slot number, and its address is the thread's argument, so it has to
// stay in place after start_pool returns.
i32 g_cpu_arg[CPU_POOL_SLOTS];
std::atomic<u8> g_cpu_running[CPU_POOL_SLOTS];
PoolWorkFn g_cpu_fn[CPU_POOL_SLOTS];
pthread_t g_cpu_thread[CPU_POOL_SLOTS];
i32 g_rab_arg[RAB_POOL_SLOTS];
std::atomic<u8> g_rab_running[RAB_POOL_SLOTS];
PoolWorkFn g_rab_fn[RAB_POOL_SLOTS];
pthread_t g_rab_thread[RAB_POOL_SLOTS];
i32 g_t64_arg[T64_POOL_SLOTS];
std::atomic<u8> g_t64_running[T64_POOL_SLOTS];
PoolWorkFn g_t64_fn[T64_POOL_SLOTS];
pthread_t g_t64_thread[T64_POOL_SLOTS];

const char* g_engine_argv[ENGINE_ARGV_COUNT] = {"vekx", "", "", "", "", "", "", "", "", ""};
char g_command_arg[300];
std::atomic<i32> g_gui_closing{0};

// A slot's thread has returned from its work function (so a join ends at once).
static std::atomic<u8> s_cpu_done[CPU_POOL_SLOTS];
static std::atomic<u8> s_rab_done[RAB_POOL_SLOTS];
static std::atomic<u8> s_t64_done[T64_POOL_SLOTS];
static std::atomic<u8> s_cpu_started[CPU_POOL_SLOTS];
static std::atomic<u8> s_rab_started[RAB_POOL_SLOTS];
static std::atomic<u8> s_t64_started[T64_POOL_SLOTS];

// Bit i of the mask selects slot i: 1u << ENGINE_CPU_SLOT is 4 and starts slot 2 alone. The
// function and argument are stored before pthread_create because the new thread reads them at
// once. Started slots are not skipped here; rabcode checks for that itself.
static int start_pool(int slots, u64 mask, PoolWorkFn fn, i32* args, PoolWorkFn* fns,
                      pthread_t* threads, std::atomic<u8>* started, std::atomic<u8>* done,
                      void* (*entry)(void*), const char* fail_text) {
  for (int i = 0; i < slots; i++) {
    if (!((mask >> i) & 1)) continue;
    fns[i] = fn;
    args[i] = i;
    // A 1 left from an earlier run would send stop_pool straight into pthread_join, past its
    // bounded wait.
    done[i] = 0;
    if (pthread_create(&threads[i], nullptr, entry, &args[i]) != 0) {
      std::puts(fail_text);
      std::fflush(stdout);
      std::exit(1);
    }
    started[i] = 1;
  }
  return 0;
}

// While the GUI thread waits for a slot it keeps serving the calls the
// engine hands it, so an engine waiting on the GUI cannot hold up the join.
static void serve_gui_calls() {
  if (wxTheApp && wxThread::IsMain()) wxTheApp->ProcessPendingEvents();
}

// Takes the slots one after another, so the bound holds for each slot: 500 rounds of 10 ms make
// 5000 ms. Slots that were not started are passed over.
static void stop_pool(int slots, u64 mask, pthread_t* threads, std::atomic<u8>* running,
                      std::atomic<u8>* started, std::atomic<u8>* done) {
  for (int i = 0; i < slots; i++) {
    if (!((mask >> i) & 1) || !started[i]) continue;
    int waited = 0;
    while (!done[i] && waited < ENGINE_JOIN_TIMEOUT_MS) {
      serve_gui_calls();
      usleep(10 * 1000);
      waited += 10;
    }
    if (done[i]) {
      pthread_join(threads[i], nullptr);
    } else {
      // Never cancelled: it may be inside a file write. Let it run out.
      std::printf("thread %d did not stop within %d ms\n", i, ENGINE_JOIN_TIMEOUT_MS);
      std::fflush(stdout);
      // Nobody joins this thread any more; detached, it gives back its resources when it ends.
      pthread_detach(threads[i]);
    }
    started[i] = 0;
    running[i] = 0;
  }
}

int start_cpu_threads(u32 mask, PoolWorkFn fn) {
  return start_pool(CPU_POOL_SLOTS, mask & 0xfff, fn, g_cpu_arg, g_cpu_fn, g_cpu_thread,
                    s_cpu_started, s_cpu_done, cpu_thread_main, "cpu thread creation failed");
}
int start_rab_threads(u32 mask, PoolWorkFn fn) {
  return start_pool(RAB_POOL_SLOTS, mask, fn, g_rab_arg, g_rab_fn, g_rab_thread, s_rab_started,
                    s_rab_done, rab_thread_main, "rab thread creation failed");
}
int start_t64_threads(u64 mask, PoolWorkFn fn) {
  return start_pool(T64_POOL_SLOTS, mask, fn, g_t64_arg, g_t64_fn, g_t64_thread, s_t64_started,
                    s_t64_done, t64_thread_main, "t64 thread creation failed");
}

void cancel_cpu_threads() {
  stop_pool(CPU_POOL_SLOTS, 0xfff, g_cpu_thread, g_cpu_running, s_cpu_started, s_cpu_done);
}
void cancel_rab_threads(u64 mask) {
  stop_pool(RAB_POOL_SLOTS, mask, g_rab_thread, g_rab_running, s_rab_started, s_rab_done);
}
void cancel_t64_threads(u64 mask) {
  stop_pool(T64_POOL_SLOTS, mask, g_t64_thread, g_t64_running, s_t64_started, s_t64_done);
}

void* cpu_thread_main(void* arg) {
  // The modulo keeps the index inside the pool's arrays.
  int slot = *(int*)arg % CPU_POOL_SLOTS;
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(slot, &set);
  // Fewer CPUs than the slot number: the thread simply runs unpinned.
  (void)pthread_setaffinity_np(pthread_self(), sizeof set, &set);
  g_cpu_running[slot] = 1;
  g_cpu_fn[slot](slot);
  // Set only after the work function has returned, since stop_pool takes it as leave to join.
  s_cpu_done[slot] = 1;
  return nullptr;
}

void* rab_thread_main(void* arg) {
  int slot = *(int*)arg % RAB_POOL_SLOTS;
  g_rab_running[slot] = 1;
  g_rab_fn[slot](slot);
  s_rab_done[slot] = 1;
  return nullptr;
}

void* t64_thread_main(void* arg) {
  int slot = *(int*)arg % T64_POOL_SLOTS;
  g_t64_running[slot] = 1;
  g_t64_fn[slot](slot);
  s_t64_done[slot] = 1;
  return nullptr;
}

// The engine slot's work function. g_engine_ready is 1 just while engine_main runs, and the finder
// worker count is set before that.
void engine_thread_run(int slot) {
  (void)slot;
  g_finder_workers = finder_workers_default();
  g_engine_ready = 1;
  engine_main(1, g_command_arg);
  g_engine_ready = 0;
}

void restart_engine_thread() {
  rabcode(1);
}

void msleep(int ms) { usleep((useconds_t)ms * 1000); }

int rabcode(int op) {
  std::puts("gthread rabcode() called");
  std::fflush(stdout);
  switch (op) {
    case 1:
      // Started stays set until stop_pool clears it, so a second start returns 0 and makes no new
      // thread.
      if (s_cpu_started[ENGINE_CPU_SLOT]) return 0;
      // Both words may still be 1 from an earlier op 2; with g_gui_closing set, run_on_gui would
      // drop the new engine's calls.
      g_gui_closing = 0;
      g_engine_quit = 0;
      return start_cpu_threads(1u << ENGINE_CPU_SLOT, engine_thread_run);
    case 2:
      // The words are set before engine_wake, so the woken engine finds them. g_gui_closing also
      // frees an engine waiting in run_on_gui for a call that has not started, which lets it get
      // to its exit before the join times out.
      g_gui_closing = 1;
      g_stop_request = 1;
      g_engine_quit = 1;
      engine_wake();
      cancel_cpu_threads();
      return 0;
    case 3:
      std::puts("PAVNPAUSE");
      std::fflush(stdout);
      return 0;
    case 4:
      std::puts("PAVNRESUME");
      std::fflush(stdout);
      return 0;
    default:
      return -1;
  }
}
