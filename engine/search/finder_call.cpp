#include "engine/search/finder_call.h"

#include <unistd.h>

#include <cstdio>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/path_store.h"
#include "engine/core/stopwatch.h"
#include "engine/host.h"
#include "engine/search/exact_cover.h"
#include "engine/search/perms.h"

i16 g_finder_truths[FINDER_MAX_LEVELS];
i32 g_finder_depth;
i32 g_finder_max_len;
i16 g_finder_link_cand[FINDER_MAX_LEVELS];
i16 g_finder_link_aux[FINDER_MAX_LEVELS];
i16 g_finder_link_aux2[FINDER_MAX_LEVELS];
i32 g_finder_pending[FINDER_MAX_LEVELS];
char g_finder_status[FINDER_STATUS_SIZE];
std::atomic<i32> g_finder_status_count{0};
std::atomic<u32> g_finder_status_seq{0};
u64 g_finder_steps;
i32 g_fperm_max_index;
i32 g_fperm_max_final;
i32 g_fperm_growth;
i32 g_fperm_final_perms;
i32 g_report_elims;
i32 g_report_assigns;
i32 g_report_style;
i32 g_fperm_new_cands;
i32 g_finder_paths_full;
i32 g_set_member_counts[4];

u64 (*g_finder_clock)() = read_tick;

thread_local constinit int s_size;
thread_local constinit int s_target;
thread_local constinit int s_cand;
thread_local constinit int s_budget;
thread_local constinit bool s_abort;
thread_local constinit bool s_exhausted_status;
FastBits s_rep_link[FINDER_MAX_LEVELS];
FastBits s_rep_open[FINDER_MAX_LEVELS];
thread_local constinit u64 s_in_path[SET_MASK_WORDS];

// Size, family and digit filters of a truth.
bool truth_allowed(int s) {
  if (s < 0 || s >= NHOUSES) return false;
  int size = g_fast_set_sizes[s];
  if (!size || !((g_finder_truth_sizes >> size) & 1)) return false;
  if ((g_finder_truth_exclude >> (s / 81)) & 1) return false;
  if (g_finder_single_digit && s % 9 != cand_digit(s_cand)) return false;
  return true;
}

static bool wait_for_memory() {
  for (int n = 0; n < FINDER_MEM_WAIT_LOOKS; n++) {
    if (g_search_mem_ready.load()) return true;
    usleep(10);
  }
  log_text("finder: search memory not ready\n", 4099);
  return false;
}

bool call_valid(int target, int size) {
  if (target < 0 || target >= g_fast_count || size < 1 || size > FINDER_MAX_DEPTH + 1) return false;
  // A removed candidate keeps its index but belongs to no set.
  return fb_test(g_fast_set_bits[g_cand_sets4[g_fast_cand[target]][0]], target);
}

// Common start of a call; false when there is nothing to search.
bool begin_call(int target, int size, int budget) {
  g_finder_max_len = 0;
  g_finder_paths_full = 0;
  s_abort = false;
  s_exhausted_status = true;
  if (!wait_for_memory()) return false;
  if (!call_valid(target, size)) return false;
  s_target = target;
  s_cand = g_fast_cand[target];
  s_size = size;
  s_budget = budget;
  std::memset(s_in_path, 0, sizeof s_in_path);
  return true;
}

// The numbers below 1000, most of the status line's, as text and length.
struct SmallNumber {
  char text[4];
  int len;
};
struct SmallNumbers {
  SmallNumber n[1000];
  constexpr SmallNumbers() : n() {
    for (int v = 0; v < 1000; v++) {
      SmallNumber& t = n[v];
      t.text[0] = t.text[1] = t.text[2] = t.text[3] = 0;
      t.len = v < 10 ? 1 : v < 100 ? 2 : 3;
      for (int k = t.len - 1, u = v; k >= 0; k--, u /= 10) t.text[k] = (char)('0' + u % 10);
    }
  }
};
static constexpr SmallNumbers k_small_numbers;

// printf's %d with a field width, left-justified or not; the status line is
// written after every exhausted call, often enough that snprintf showed. A
// small number and its padding are stored in whole words: the line has room
// after its end.
static char* put_int(char* p, int v, int width, bool left) {
  if ((u32)v < 1000 && width <= 8) {
    const SmallNumber& t = k_small_numbers.n[v];
    const int pad = width > t.len ? width - t.len : 0;
    if (!left) {
      std::memcpy(p, "        ", 8);
      p += pad;
    }
    std::memcpy(p, t.text, 4);
    p += t.len;
    if (left) {
      std::memcpy(p, "        ", 8);
      p += pad;
    }
    return p;
  }
  char digits[12];
  int n = 0;
  u32 u = v < 0 ? 0u - (u32)v : (u32)v;
  do {
    digits[n++] = (char)('0' + u % 10);
    u /= 10;
  } while (u);
  if (v < 0) digits[n++] = '-';
  int pad = width > n ? width - n : 0;
  if (!left)
    for (; pad > 0; pad--) *p++ = ' ';
  while (n) *p++ = digits[--n];
  for (; pad > 0; pad--) *p++ = ' ';
  return p;
}

static char* put_text(char* p, const char* t) {
  while (*t) *p++ = *t++;
  return p;
}

// A literal without its terminating zero.
template <size_t N>
static inline char* put_lit(char* p, const char (&t)[N]) {
  std::memcpy(p, t, N - 1);
  return p + N - 1;
}

// The numbers of the last progress line, kept as numbers: the line is only
// written out when it is read.
static std::atomic<const char*> s_status_label{nullptr};
static std::atomic<i32> s_status_values[PROGRESS_VALUES];

// Only the engine thread posts, once per finder call: plain stores and a
// fence do what locked additions would.
void post_finder_status(const char* label, const i32 (&values)[PROGRESS_VALUES]) {
  const u32 seq = g_finder_status_seq.load(std::memory_order_relaxed);
  g_finder_status_seq.store(seq + 1, std::memory_order_relaxed);
  std::atomic_thread_fence(std::memory_order_release);
  s_status_label.store(label, std::memory_order_relaxed);
  for (int i = 0; i < PROGRESS_VALUES; i++) s_status_values[i].store(values[i], std::memory_order_relaxed);
  g_finder_status_seq.store(seq + 2, std::memory_order_release);
  g_finder_status_count.store(g_finder_status_count.load(std::memory_order_relaxed) + 1, std::memory_order_release);
}

void write_status(const char* label) {
  post_finder_status(label, {s_size, g_solve_step, s_cand, s_target, s_cand, s_budget, g_kill, g_assign_count,
                             g_fperm_max_final, g_fperm_max_index, g_dlx_perm_max});
}

// "%s  L%-2d step %-2d %s(%3d,%3d) find %-2d elim %-2d asgn %-2d max: Z %-6d
// P %-5d Q %-3d\n": at most 171 bytes with a five-letter label.
static void format_status(char* out, const char* label, const i32* v) {
  if (!label) {
    *out = 0;
    return;
  }
  char* p = put_text(out, label);
  p = put_int(put_lit(p, "  L"), v[PROGRESS_SIZE], 2, true);
  p = put_int(put_lit(p, " step "), v[PROGRESS_STEP], 2, true);
  // cand_elim_text's own buffer is the engine thread's.
  const int named = v[PROGRESS_NAMED];
  char text[] = "r0c0 <> 0";
  if (named >= 0 && named < NCANDS) {
    text[1] = (char)('1' + cand_row(named));
    text[3] = (char)('1' + cand_col(named));
    text[8] = (char)('1' + cand_digit(named));
  }
  p = put_text(put_lit(p, " "), text);
  p = put_int(put_lit(p, "("), v[PROGRESS_TARGET], 3, false);
  p = put_int(put_lit(p, ","), v[PROGRESS_CAND], 3, false);
  p = put_int(put_lit(p, ") find "), v[PROGRESS_BUDGET], 2, true);
  p = put_int(put_lit(p, " elim "), v[PROGRESS_KILL], 2, true);
  p = put_int(put_lit(p, " asgn "), v[PROGRESS_ASSIGNS], 2, true);
  p = put_int(put_lit(p, " max: Z "), v[PROGRESS_MAX_FINAL], 6, true);
  p = put_int(put_lit(p, " P "), v[PROGRESS_MAX_INDEX], 5, true);
  p = put_int(put_lit(p, " Q "), v[PROGRESS_DLX_MAX], 3, true);
  *p++ = '\n';
  *p = 0;
}

// The numbers of one posting: false when a posting overlapped the reading.
static bool read_status(const char*& label, i32* v) {
  const u32 before = g_finder_status_seq.load(std::memory_order_acquire);
  label = s_status_label.load(std::memory_order_relaxed);
  for (int i = 0; i < PROGRESS_VALUES; i++) v[i] = s_status_values[i].load(std::memory_order_relaxed);
  std::atomic_thread_fence(std::memory_order_acquire);
  return !(before & 1) && g_finder_status_seq.load(std::memory_order_relaxed) == before;
}

const char* finder_status_text() {
  const char* label;
  i32 v[PROGRESS_VALUES];
  read_status(label, v);
  format_status(g_finder_status, label, v);
  return g_finder_status;
}

int finder_status_copy(char* out, int size) {
  if (size < 1) return g_finder_status_count.load();
  // Tried again until no posting overlapped the reading: a posting is a few
  // stores, so the engine is seldom caught in one.
  const char* label;
  i32 v[PROGRESS_VALUES];
  int count;
  for (int tries = 1;; tries++) {
    count = g_finder_status_count.load();
    if (read_status(label, v)) break;
    if (tries % 64 == 0) std::this_thread::yield();
  }
  char line[FINDER_STATUS_SIZE];
  format_status(line, label, v);
  const int n = size < FINDER_STATUS_SIZE ? size : FINDER_STATUS_SIZE;
  std::memcpy(out, line, (size_t)n);
  out[n - 1] = 0;
  return count;
}

// After a path has been handed on: budget, full store and stop end the call.
void after_report(int taken) {
  if (taken) s_budget--;
  if (g_path_count > FINDER_PATH_LIMIT) {
    g_finder_paths_full = 1;
    s_abort = true;
  }
  if (s_budget <= 0 || g_stop_request.load()) s_abort = true;
}

void single_elim_result() {
  g_kill = 1;
  g_elim_list[0] = (i16)s_cand;
  g_assign_count = 0;
}
