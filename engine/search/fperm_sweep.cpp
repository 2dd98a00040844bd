#include <emmintrin.h>
#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/stopwatch.h"
#include "engine/search/fperm_work.h"

// A sweep runs FPERM for a list of targets in order. Workers search the
// targets ahead of the engine thread, each into its own working state, and
// hand over the paths they find; the engine thread reports them in target
// order, as the calls one after another would have, and searches a target
// itself where no worker took it. Workers only read the candidate index,
// which holds still while the sweep runs.

std::atomic<i32> g_finder_workers{0};

enum : int {
  SWEEP_MAX_WORKERS = 16,
  // Path rings of a worker, and paths a ring holds unreported.
  SWEEP_RINGS = 8,
  SWEEP_RING = 16,
  // How far ahead of the engine thread the workers may search.
  SWEEP_AHEAD = 64,
  // Pauses a worker spins for the next sweep before it sleeps.
  SWEEP_IDLE_SPINS = 200000,
  // Targets whose records the engine thread fetches ahead.
  SWEEP_PREFETCH = 2,
  // Pauses a wait spins before it yields.
  SWEEP_WAIT_SPINS = 512,
};

enum : i32 { END_NONE, END_DONE, END_MAX_PERMS };
enum : i32 { OWNER_NONE = -1, OWNER_ENGINE = -2 };

// A target of the sweep: who searches it (OWNER_NONE, OWNER_ENGINE or the
// worker's number) and, on a worker, its own stop, the paths handed over and
// read, the ring they lie in, and its end with what was counted after the
// last path. Written by the worker, read by the engine thread.
struct alignas(64) SweepTarget {
  std::atomic<i32> owner;
  std::atomic<i32> end;
  std::atomic<i32> cancel;
  std::atomic<i32> published;
  std::atomic<i32> consumed;
  i32 worker, ring;
  u64 steps;
  i32 max_index, max_final, growth;
};

struct SweepRing {
  std::atomic<i32> in_use{0};
  FpermPath paths[SWEEP_RING];
};

struct SweepWorker {
  std::thread thread;
  FpermWork* work = nullptr;
  SweepRing rings[SWEEP_RINGS];
};

struct Sweep {
  std::mutex mutex;
  std::condition_variable wake;
  int sleepers = 0;
  bool quit = false;
  std::atomic<u32> seq{0};
  std::atomic<i32> busy{0};
  alignas(64) std::atomic<i32> next{0};
  alignas(64) std::atomic<i32> at{0};
  std::atomic<i32> active{0};
  int count = 0;
  int size = 0;
  int targets[NCANDS];
  SweepTarget rec[NCANDS];
  int nworkers = 0;
  SweepWorker* workers[SWEEP_MAX_WORKERS] = {};
  ~Sweep();
};

static Sweep s_sweep;
static thread_local SweepWorker* t_worker;
thread_local constinit SweepTarget* t_target;
thread_local constinit const std::atomic<i32>* t_stop = &g_stop_request;
static std::atomic<bool> s_sweep_open{false};

// A wait's pause: spins for a few microseconds, then now and then gives the
// processor away, so that a machine with fewer free processors than threads
// goes on. A yield is a system call: short waits only spin.
struct SweepWait {
  u32 spins = 0;
  void pause() {
    if (++spins > SWEEP_WAIT_SPINS && spins % 64 == 0)
      sched_yield();
    else
      _mm_pause();
  }
};

void sweep_hand_over(FpermWork& W, u32 flags) {
  SweepTarget& T = *t_target;
  SweepWorker& me = *t_worker;
  // The first path takes a free ring of the worker's.
  for (SweepWait wait; T.ring < 0;) {
    for (int r = 0; r < SWEEP_RINGS && T.ring < 0; r++)
      if (!me.rings[r].in_use.load(std::memory_order_acquire)) {
        me.rings[r].in_use.store(1, std::memory_order_relaxed);
        T.ring = r;
      }
    if (T.ring >= 0) break;
    if (fperm_stop()) {
      s_abort = true;
      return;
    }
    wait.pause();
  }
  const int i = T.published.load(std::memory_order_relaxed);
  for (SweepWait wait; i - T.consumed.load(std::memory_order_acquire) >= SWEEP_RING;) {
    if (fperm_stop()) {
      s_abort = true;
      return;
    }
    wait.pause();
  }
  FpermPath& P = me.rings[T.ring].paths[i % SWEEP_RING];
  copy_levels(P, W, s_size);
  static_cast<FpermOutcome&>(P) = W;
  P.flags = flags;
  P.levels = s_size;
  W.steps = 0;
  T.published.store(i + 1, std::memory_order_release);
  if (fperm_stop()) s_abort = true;
}

// A worker's call for target k of the sweep.
static void sweep_search(SweepWorker& me, int k) {
  FpermWork& W = *me.work;
  SweepTarget& T = s_sweep.rec[k];
  t_target = &T;
  t_worker = &me;
  t_stop = &T.cancel;
  s_abort = false;
  bool ended = true;
  W.steps = 0;
  W.max_index = W.max_final = W.growth = 0;
  if (call_valid(s_sweep.targets[k], s_sweep.size)) {
    s_target = s_sweep.targets[k];
    s_cand = g_fast_cand[s_target];
    s_size = s_sweep.size;
    s_budget = 0;
    std::memset(s_in_path, 0, sizeof s_in_path);
    ended = fperm_search(W, s_size);
  }
  T.steps = W.steps;
  T.max_index = W.max_index;
  T.max_final = W.max_final;
  T.growth = W.growth;
  T.end.store(ended ? END_DONE : END_MAX_PERMS, std::memory_order_release);
  t_target = nullptr;
  t_worker = nullptr;
  t_stop = &g_stop_request;
}

// Takes the next target unless it lies too far ahead of the engine thread.
static bool sweep_take(SweepWorker& me, int index) {
  int k = s_sweep.next.load(std::memory_order_relaxed);
  if (k >= s_sweep.count || k > s_sweep.at.load(std::memory_order_relaxed) + SWEEP_AHEAD) return false;
  if (!s_sweep.next.compare_exchange_weak(k, k + 1, std::memory_order_relaxed)) return true;
  // Only this worker holds k now, unless the engine thread takes it first.
  SweepTarget& T = s_sweep.rec[k];
  T.cancel.store(0);
  T.published.store(0, std::memory_order_relaxed);
  T.consumed.store(0, std::memory_order_relaxed);
  T.end.store(END_NONE, std::memory_order_relaxed);
  T.worker = index;
  T.ring = -1;
  i32 nobody = OWNER_NONE;
  if (!T.owner.compare_exchange_strong(nobody, index, std::memory_order_acq_rel)) return true;
  // A sweep that ended meanwhile may have set the stops before this one was
  // cleared: the search then ends at once.
  if (!s_sweep_open.load()) T.cancel.store(1);
  sweep_search(me, k);
  return true;
}

static void sweep_worker_main(int index) {
  SweepWorker& me = *s_sweep.workers[index];
  pthread_setname_np(pthread_self(), "quelt-sweep");
  // The engine thread may be bound to one processor: the workers may run on
  // any the program may use.
  cpu_set_t set;
  if (sched_getaffinity(getpid(), sizeof set, &set) == 0)
    (void)pthread_setaffinity_np(pthread_self(), sizeof set, &set);
  t_fw = me.work;
  u32 seen = 0;
  for (;;) {
    SweepWait wait;
    for (int spins = 0; s_sweep.seq.load(std::memory_order_acquire) == seen;) {
      if (++spins < SWEEP_IDLE_SPINS) {
        wait.pause();
        continue;
      }
      std::unique_lock<std::mutex> lock(s_sweep.mutex);
      s_sweep.sleepers++;
      s_sweep.wake.wait(lock, [&] { return s_sweep.quit || s_sweep.seq.load() != seen; });
      s_sweep.sleepers--;
      spins = 0;
    }
    {
      std::lock_guard<std::mutex> lock(s_sweep.mutex);
      if (s_sweep.quit) return;
    }
    seen = s_sweep.seq.load(std::memory_order_acquire);
    s_sweep.busy.fetch_add(1);
    if (s_sweep_open.load() && index < s_sweep.active.load(std::memory_order_relaxed))
      for (SweepWait idle; s_sweep_open.load(std::memory_order_acquire);)
        if (!sweep_take(me, index)) idle.pause();
    s_sweep.busy.fetch_sub(1);
  }
}

// At exit the workers leave a sweep the engine thread never ended as well.
Sweep::~Sweep() {
  s_sweep_open.store(false);
  for (SweepTarget& T : rec) T.cancel.store(1);
  {
    std::lock_guard<std::mutex> lock(mutex);
    quit = true;
    seq.fetch_add(1);
  }
  wake.notify_all();
  for (int i = 0; i < nworkers; i++) {
    if (workers[i]->thread.joinable()) workers[i]->thread.join();
  }
}

static FastBits* map_table() {
  void* p = mmap(nullptr, sizeof(FastBits) * FPERM_TABLE_SIZE, PROT_READ | PROT_WRITE,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  return p == MAP_FAILED ? nullptr : (FastBits*)p;
}

static void free_work(FpermWork* work) {
  if (!work) return;
  for (FastBits* t : {work->kills, work->ring_cands, work->ring_kills})
    if (t) munmap(t, sizeof(FastBits) * FPERM_TABLE_SIZE);
  std::free(work);
}

// Workers are made when a sweep first wants them; false when none could be.
static bool sweep_workers(int want) {
  if (want > SWEEP_MAX_WORKERS) want = SWEEP_MAX_WORKERS;
  while (s_sweep.nworkers < want) {
    auto* w = new (std::nothrow) SweepWorker;
    FpermWork* work = w ? (FpermWork*)std::calloc(1, sizeof(FpermWork)) : nullptr;
    if (work) {
      work->kills = map_table();
      work->ring_cands = map_table();
      work->ring_kills = map_table();
    }
    if (!work || !work->kills || !work->ring_cands || !work->ring_kills) {
      log_text("finder: no memory for a sweep worker\n", 4099);
      free_work(work);
      delete w;
      break;
    }
    w->work = work;
    const int index = s_sweep.nworkers;
    s_sweep.workers[index] = w;
    try {
      w->thread = std::thread(sweep_worker_main, index);
    } catch (...) {
      log_text("finder: no sweep worker thread\n", 4099);
      s_sweep.workers[index] = nullptr;
      free_work(work);
      delete w;
      break;
    }
    s_sweep.nworkers++;
  }
  return s_sweep.nworkers > 0;
}

int finder_workers_default() {
  cpu_set_t set;
  int cpus = sched_getaffinity(getpid(), sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
  int n = cpus - 1;
  return n < 0 ? 0 : n > SWEEP_MAX_WORKERS ? SWEEP_MAX_WORKERS : n;
}

bool fperm_sweep_begin(const int* cands, int count, int size) {
  const int want = g_finder_workers.load();
  if (want <= 0 || count < 2 || size < 2 || size > SWEEP_MAX_LEVELS - 2 || count > NCANDS) return false;
  // Searches that a test times or hooks stay on the engine thread.
  if (g_finder_clock != read_tick || g_tick_source || !g_search_mem_ready.load()) return false;
  if (!sweep_workers(want)) return false;
  // The sets' reach is made on first use: all of it now, while one thread runs.
  for (int s = 0; s < NHOUSES; s++) fast_set_reach(s);
  for (int k = 0; k < count; k++) {
    s_sweep.targets[k] = g_fast_index[cands[k]];
    s_sweep.rec[k].owner.store(OWNER_NONE, std::memory_order_relaxed);
  }
  s_sweep.count = count;
  s_sweep.size = size;
  s_sweep.next.store(0, std::memory_order_relaxed);
  s_sweep.at.store(0, std::memory_order_relaxed);
  s_sweep.active.store(want < s_sweep.nworkers ? want : s_sweep.nworkers, std::memory_order_relaxed);
  s_sweep_open.store(true);
  bool sleeping;
  {
    std::lock_guard<std::mutex> lock(s_sweep.mutex);
    s_sweep.seq.fetch_add(1);
    sleeping = s_sweep.sleepers > 0;
  }
  if (sleeping) s_sweep.wake.notify_all();
  return true;
}

void fperm_sweep_end() {
  s_sweep_open.store(false);
  // Only the targets ahead of the engine thread may still be searched.
  int taken = s_sweep.next.load();
  if (taken > s_sweep.count) taken = s_sweep.count;
  for (int k = s_sweep.at.load(std::memory_order_relaxed); k < taken; k++) s_sweep.rec[k].cancel.store(1);
  for (SweepWait wait; s_sweep.busy.load() != 0;) wait.pause();
  for (int i = 0; i < s_sweep.nworkers; i++)
    for (SweepRing& ring : s_sweep.workers[i]->rings) ring.in_use.store(0, std::memory_order_relaxed);
}

// The call for target k that a worker searched: its paths reported in order
// until the call would have ended, then its end.
// Waits for the worker to leave target T, then frees its ring.
static i32 sweep_release(SweepTarget& T) {
  i32 end;
  for (SweepWait wait; (end = T.end.load(std::memory_order_acquire)) == END_NONE;) {
    T.consumed.store(T.published.load(std::memory_order_acquire), std::memory_order_release);
    wait.pause();
  }
  if (T.ring >= 0) s_sweep.workers[T.worker]->rings[T.ring].in_use.store(0, std::memory_order_release);
  return end;
}

static int sweep_replay(SweepTarget& T, int target, int size, int budget) {
  if (!begin_call(target, size, budget)) {
    T.cancel.store(1, std::memory_order_relaxed);
    sweep_release(T);
    return 0;
  }
  g_report_style = 2;
  g_fperm_new_cands = fperm_new_cands();
  int consumed = 0;
  i32 end;
  for (SweepWait wait;;) {
    end = T.end.load(std::memory_order_acquire);
    const int published = T.published.load(std::memory_order_acquire);
    if (consumed < published) {
      const FpermPath& P = s_sweep.workers[T.worker]->rings[T.ring].paths[consumed % SWEEP_RING];
      report_found(P, P.levels, P.flags);
      T.consumed.store(++consumed, std::memory_order_release);
      if (s_abort) break;
      continue;
    }
    if (end != END_NONE) break;
    // A stop for the engine ends the worker's search as it would this call.
    if (g_stop_request.load(std::memory_order_relaxed)) T.cancel.store(1, std::memory_order_relaxed);
    wait.pause();
  }
  if (s_abort) {
    // The call ended at that path: what the worker found after it is not
    // this call's.
    T.cancel.store(1, std::memory_order_relaxed);
    sweep_release(T);
    end = END_DONE;
  } else {
    publish_counts(T.steps, T.max_index, T.max_final, T.growth);
    sweep_release(T);
  }
  if (end == END_MAX_PERMS) {
    log_text("max perms!\n", 4099);
    return 0;
  }
  write_status("FPERM");
  return g_finder_max_len;
}

int fperm_sweep_call(int k, int budget) {
  s_sweep.at.store(k, std::memory_order_relaxed);
  for (int d = 1; d <= SWEEP_PREFETCH && k + d < s_sweep.count; d++) __builtin_prefetch(&s_sweep.rec[k + d]);
  SweepTarget& T = s_sweep.rec[k];
  // A worker's claim is final: only an unclaimed target needs the exchange.
  i32 owner = T.owner.load(std::memory_order_acquire);
  if (owner == OWNER_NONE && T.owner.compare_exchange_strong(owner, OWNER_ENGINE, std::memory_order_acq_rel))
    return search_fperm(s_sweep.targets[k], s_sweep.size, budget);
  return sweep_replay(T, s_sweep.targets[k], s_sweep.size, budget);
}
