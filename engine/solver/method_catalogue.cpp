#include "engine/solver/method_catalogue.h"

#include <mutex>

#include "engine/host.h"

u16 g_selector_user1[SELECTOR_SLOTS];
u16 g_selector_user2[SELECTOR_SLOTS];
u16 g_selector_default[SELECTOR_SLOTS];
std::atomic<u16> g_selector_active[SELECTOR_SLOTS];
std::atomic<i32> g_method_slot[METHOD_IDS];
i32 g_logic_count;

// Both threads rebuild the order (engine start, solver window edits); one at a
// time, so that neither publishes a table built from the other's half.
static std::mutex s_order_lock;

bool slot_state_in_range(int state) {
  return (state >= METHOD_OFF && state <= METHOD_STATE3) || state == METHOD_FIXED;
}

void fill_default_selectors() {
  for (int i = 0; i < SELECTOR_SLOTS; i++) {
    u16 v = (u16)(i << SLOT_STATE_BITS | METHOD_FIND);
    g_selector_user1[i] = v;
    g_selector_user2[i] = v;
    g_selector_default[i] = v;
    g_selector_active[i].store(v, std::memory_order_relaxed);
  }
}

void build_method_index() {
  // The table is an array of METHOD_COUNT + 1: never walk past it, even if the
  // terminator were missing.
  for (int i = 0; i < METHOD_COUNT + 1 && i < SELECTOR_SLOTS; i++) {
    if (g_method_table[i].level == METHOD_LEVEL_END) break;
    if (g_method_table[i].id >= (u32)METHOD_IDS) log_text("method id oor\n", LOG_ERROR);
  }
  build_method_order();
}

void build_method_order() {
  std::lock_guard<std::mutex> hold(s_order_lock);
  // Built aside and then stored entry by entry, so that a reader on the engine
  // thread sees each id's old or new final position, never a passing one.
  i32 order[METHOD_IDS];
  for (int m = 0; m < METHOD_IDS; m++) order[m] = g_method_slot[m].load(std::memory_order_relaxed);
  for (int i = 0; i < SELECTOR_SLOTS; i++) {
    u16 v = g_selector_active[i].load(std::memory_order_relaxed);
    int index = v >> SLOT_STATE_BITS;
    if (index >= METHOD_COUNT) {
      if (v >= SLOT_LIMIT) log_text("methodx id oor\n", LOG_ERROR);
      continue;
    }
    if (!slot_state_in_range(v & SLOT_STATE_MASK)) continue;
    u32 m = g_method_table[index].id;
    if (m >= (u32)METHOD_IDS) {
      log_text("methodx2 id oor\n", LOG_ERROR);
      continue;
    }
    order[m] = i;
  }
  order[0] = 0;
  for (int m = 0; m < METHOD_IDS; m++) g_method_slot[m].store(order[m], std::memory_order_release);
}

int method_state(int id) {
  int pos = 0;
  if (id >= 0 && id < METHOD_IDS) pos = g_method_slot[id].load(std::memory_order_acquire);
  if (pos < 0 || pos >= SELECTOR_SLOTS) pos = 0;
  return g_selector_active[pos].load(std::memory_order_relaxed) & SLOT_STATE_MASK;
}

void apply_logic_selector(int which) {
  const u16* from = which == 0   ? g_selector_user1
                    : which == 1 ? g_selector_user2
                    : which == 2 ? g_selector_default
                                 : nullptr;
  if (!from) return;
  for (int i = 0; i < SELECTOR_SLOTS; i++) g_selector_active[i].store(from[i], std::memory_order_relaxed);
  build_method_order();
}
