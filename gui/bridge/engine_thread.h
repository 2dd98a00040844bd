// The engine thread and the fixed thread pools it is started from.
#pragma once
#include <pthread.h>

#include <atomic>

#include "engine/core/types.h"

enum : int {
  CPU_POOL_SLOTS = 12,
  RAB_POOL_SLOTS = 32,
  T64_POOL_SLOTS = 64,
  ENGINE_CPU_SLOT = 2,
  ENGINE_ARGV_COUNT = 10,
  // How long shut-down waits for the engine to leave its loop.
  ENGINE_JOIN_TIMEOUT_MS = 5000,
};

using PoolWorkFn = void (*)(int slot);

extern i32 g_cpu_arg[CPU_POOL_SLOTS];
extern std::atomic<u8> g_cpu_running[CPU_POOL_SLOTS];
extern PoolWorkFn g_cpu_fn[CPU_POOL_SLOTS];
extern pthread_t g_cpu_thread[CPU_POOL_SLOTS];
extern i32 g_rab_arg[RAB_POOL_SLOTS];
extern std::atomic<u8> g_rab_running[RAB_POOL_SLOTS];
extern PoolWorkFn g_rab_fn[RAB_POOL_SLOTS];
extern pthread_t g_rab_thread[RAB_POOL_SLOTS];
extern i32 g_t64_arg[T64_POOL_SLOTS];
extern std::atomic<u8> g_t64_running[T64_POOL_SLOTS];
extern PoolWorkFn g_t64_fn[T64_POOL_SLOTS];
extern pthread_t g_t64_thread[T64_POOL_SLOTS];

extern const char* g_engine_argv[ENGINE_ARGV_COUNT];
// The first command-line argument, handed to the engine as its start text.
extern char g_command_arg[300];
// Set while the GUI is shutting down: engine calls into the GUI stop waiting.
extern std::atomic<i32> g_gui_closing;

int start_cpu_threads(u32 mask, PoolWorkFn fn);
int start_rab_threads(u32 mask, PoolWorkFn fn);
int start_t64_threads(u64 mask, PoolWorkFn fn);
// Cooperative stop of the running pool threads: they are asked to finish and
// joined with a bounded wait, never cancelled in the middle of their work. A
// thread still running after the wait is left to run out.
void cancel_cpu_threads();
// Starts the engine thread (rabcode(1)) and raises the main frame.
void restart_engine_thread();
void cancel_rab_threads(u64 mask);
void cancel_t64_threads(u64 mask);
void* cpu_thread_main(void* arg);
void* rab_thread_main(void* arg);
void* t64_thread_main(void* arg);
