#include "gui/navigator/nav_rules.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/grid.h"
#include "engine/core/set_names.h"
#include "engine/host.h"
#include "engine/search/chaos_settings.h"

i32 nav_text_number(const char* text) {
  // strtoll keeps values past 32 bits; the low 32 bits are what counts.
  long long v = std::strtoll(text, nullptr, 10);
  return (i32)(u32)(unsigned long long)v;
}

i16 nav_cand_code(i32 v) {
  if (v <= 9) return (i16)-v;
  if (v <= 110) return (i16)CHAOS_NO_CAND;
  int h = v / 100, t = v / 10 % 10, u = v % 10;
  return (i16)cand_at(h - 1, t - 1, u - 1);
}

i32 nav_cand_shown(i16 k) {
  if (k == CHAOS_NO_CAND) return -1;
  if (k < 0) return -k;
  return (k / 81 + 1) * 100 + (k / 9 % 9 + 1) * 10 + (k % 9 + 1);
}

// The limit of field id when v is too large for it, else -1.
static i32 field_over_limit(int id, i32 v) {
  switch (id) {
    case NAV_ID_TIME:
    case NAV_ID_RETRACE_TIME:
      return v > NAV_TIME_MAX ? NAV_TIME_MAX : -1;
    case NAV_ID_MAX_SETS:
    case NAV_ID_RETRACE_MAX_SETS:
      return (u16)v > NAV_SETS_MAX ? NAV_SETS_MAX : -1;
    case NAV_ID_MAX_PERMS:
    case NAV_ID_RETRACE_MAX_PERMS:
      return (u32)v > (u32)NAV_PERMS_MAX ? NAV_PERMS_MAX : -1;
    case NAV_ID_CAND_1:
    case NAV_ID_CAND_N:
      return (i16)v > NAV_CAND_MAX ? NAV_CAND_MAX : -1;
  }
  return -1;
}

static void store_field(int id, i32 v) {
  switch (id) {
    case NAV_ID_TIME: g_chaos_time = (i16)v; break;
    case NAV_ID_MAX_SETS: g_chaos_max_sets = (i16)v; break;
    case NAV_ID_MAX_PERMS: g_chaos_max_perms = v; break;
    case NAV_ID_RETRACE_TIME: g_chaos_retrace_time = (u16)v; break;
    case NAV_ID_RETRACE_MAX_SETS: g_chaos_retrace_max_sets = (u16)v; break;
    case NAV_ID_RETRACE_MAX_PERMS: g_chaos_retrace_max_perms = (u32)v; break;
    // The 16-bit value decides; a candidate code is made of it.
    case NAV_ID_CAND_1: g_chaos_cand_1 = nav_cand_code((i16)v); break;
    case NAV_ID_CAND_N: g_chaos_cand_n = nav_cand_code((i16)v); break;
  }
}

i32 nav_apply_field(int id, const char* text) {
  if (id < NAV_ID_TIME || id > NAV_ID_CAND_N) return -1;
  i32 v = nav_text_number(text);
  i32 limit = field_over_limit(id, v);
  if (limit < 0) {
    store_field(id, v);
    return -1;
  }
  // The field then shows the limit, and the setting is what that text gives.
  store_field(id, limit);
  return limit;
}

bool nav_field_complete(int id, const char* text) {
  if (id < NAV_ID_TIME || id > NAV_ID_CAND_N) return false;
  while (*text == ' ' || *text == '\t') text++;
  size_t n = std::strlen(text);
  if (n == 0) return false;
  for (size_t i = 0; i < n; i++)
    if (!std::isdigit((unsigned char)text[i])) return false;
  i32 v = nav_text_number(text);
  // Past 9 digits the low 32 bits could look small: such a text is too large.
  if (n > 9 || field_over_limit(id, v) >= 0) return true;
  if (id != NAV_ID_CAND_1 && id != NAV_ID_CAND_N) return true;
  if (n == 1) return v >= 1;
  if (n == 3) return std::strchr(text, '0') == nullptr;
  return false;
}

int nav_field_max_length(int id) {
  switch (id) {
    // 16-bit settings shown unsigned.
    case NAV_ID_TIME:
    case NAV_ID_MAX_SETS:
    case NAV_ID_RETRACE_TIME:
    case NAV_ID_RETRACE_MAX_SETS: return 5;
    // A signed 32-bit setting, and an unsigned one.
    case NAV_ID_MAX_PERMS: return 11;
    case NAV_ID_RETRACE_MAX_PERMS: return 10;
    // Three digits (row, column, digit) and one more, so that a value past
    // the limit can be typed and is clamped to it.
    case NAV_ID_CAND_1:
    case NAV_ID_CAND_N: return 4;
    case NAV_ID_START_SET:
    case NAV_ID_END_SET: return SET_NAME_SCAN;
    default: return 0;
  }
}

void nav_field_text(int id, char* out, size_t size) {
  if (size == 0) return;
  out[0] = 0;
  long long v = 0;
  switch (id) {
    case NAV_ID_TIME: v = (u16)g_chaos_time.load(); break;
    case NAV_ID_MAX_SETS: v = (u16)g_chaos_max_sets.load(); break;
    case NAV_ID_MAX_PERMS: v = g_chaos_max_perms.load(); break;
    case NAV_ID_RETRACE_TIME: v = g_chaos_retrace_time.load(); break;
    case NAV_ID_RETRACE_MAX_SETS: v = g_chaos_retrace_max_sets.load(); break;
    case NAV_ID_RETRACE_MAX_PERMS: v = g_chaos_retrace_max_perms.load(); break;
    case NAV_ID_CAND_1:
    case NAV_ID_CAND_N: {
      v = nav_cand_shown(id == NAV_ID_CAND_1 ? g_chaos_cand_1.load() : g_chaos_cand_n.load());
      if (v < 0) return;
      break;
    }
    default: return;
  }
  std::snprintf(out, size, "%lld", v);
}

int nav_apply_set_name(int id, const char* text) {
  std::atomic<i16>* setting = id == NAV_ID_START_SET ? &g_chaos_start_set
                              : id == NAV_ID_END_SET ? &g_chaos_end_set
                                                     : nullptr;
  if (!setting) return -1;
  unsigned r = (unsigned)parse_set_name(text, nullptr, '1');
  if (r <= NAV_LAST_SET) *setting = (i16)r;
  return setting->load();
}

u32 nav_flags_from_boxes(const bool boxes[NAV_FLAG_BOXES],
                         const bool radios[NAV_RADIO_BUTTONS]) {
  u32 flags = 0;
  for (int i = 0; i < NAV_FLAG_BOXES; i++)
    if (i != NAV_USE_MARKS_BOX && boxes[i]) flags |= 1u << i;
  for (int i = 0; i < NAV_RADIO_BUTTONS; i++)
    if (radios[i]) flags |= 1u << (NAV_FIRST_RADIO_BIT + i);
  return flags;
}

int nav_retrace_choice(u8 mode) {
  int m = (signed char)mode;
  return m < 0 ? 0 : m > 3 ? 3 : m;
}

int nav_command_code(int id) {
  switch (id) {
    case NAV_ID_RETRACE: return CHAOS_MODE_RETRACE;
    case NAV_ID_SCAN: return CHAOS_MODE_SCAN;
    case NAV_ID_TRACE_RETRACE: return CHAOS_MODE_TRACE_RETRACE;
    case NAV_ID_TMARKS: return CHAOS_MODE_TMARKS;
    case NAV_ID_SOLVE: return CHAOS_MODE_GRAPH;
  }
  return 0;
}

// True when a search was running: it is asked to stop and nothing starts.
static bool stop_running_search() {
  i32 running = 0;
  return g_stop_request.compare_exchange_strong(running, 1);
}

int nav_run_command(int id) {
  int code = nav_command_code(id);
  if (!code || stop_running_search()) return NAV_FACE_SOLVE;
  if (id == NAV_ID_SOLVE) {
    i32 solved = CHAOS_MODE_GRAPH_DONE;
    if (g_chaos_mode.compare_exchange_strong(solved, CHAOS_MODE_SUMMARY)) return NAV_FACE_SOLVE;
  }
  // The mode goes first: the engine reads it when it takes the request.
  g_chaos_mode = code;
  g_request_a = REQA_CHAOS;
  return id == NAV_ID_SOLVE ? NAV_FACE_SAVE : NAV_FACE_SOLVE;
}
