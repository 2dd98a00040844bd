#include "engine/files/logic_settings.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "engine/core/log.h"
#include "engine/files/file_io.h"
#include "engine/files/le_bytes.h"
#include "engine/host.h"
#include "engine/solver/method_catalogue.h"

static const int TABLE_COUNT = 4;
static const int TABLE_BYTES = SELECTOR_SLOTS * 2;
static_assert(LOGIC_SETTINGS_TABLES + TABLE_COUNT * TABLE_BYTES == LOGIC_SETTINGS_SIZE);

// Table t of the file: 0 default, 1 active, 2 User 1, 3 User 2.
static u16 table_slot(int t, int i) {
  switch (t) {
    case 0: return g_selector_default[i];
    case 1: return g_selector_active[i].load(std::memory_order_relaxed);
    case 2: return g_selector_user1[i];
    default: return g_selector_user2[i];
  }
}

static void set_table_slot(int t, int i, u16 v) {
  switch (t) {
    case 0: g_selector_default[i] = v; break;
    case 1: g_selector_active[i].store(v, std::memory_order_relaxed); break;
    case 2: g_selector_user1[i] = v; break;
    default: g_selector_user2[i] = v; break;
  }
}

// Reads up to size bytes; returns how many arrived. *failed is set on a read
// error (what came before it is still counted).
static int read_all(int fd, u8* buf, int size, bool* failed) {
  int got = 0;
  *failed = false;
  while (got < size) {
    ssize_t n = read(fd, buf + got, (size_t)(size - got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *failed = true;
      break;
    }
    if (n == 0) break;
    got += (int)n;
  }
  return got;
}

int load_logic_settings(const char* path) {
  // Read at start-up before any window: a pipe of that name must not wait.
  int fd = open_regular(path, O_RDONLY);
  if (fd < 0) {
    int err = errno;
    fill_default_selectors();
    if (err == ENOENT) return 0;
    log_fmt(LOG_FILE_ERROR, LOGIC_SETTINGS_NAME ": can't read (%s), default logic used\n",
            err == EINVAL ? "not a regular file" : strerror(err));
    return -1;
  }
  u8 buf[LOGIC_SETTINGS_SIZE];
  bool failed;
  int got = read_all(fd, buf, LOGIC_SETTINGS_SIZE, &failed);
  close(fd);

  int result = 1;
  if (failed) {
    log_fmt(LOG_FILE_ERROR, LOGIC_SETTINGS_NAME ": read error after %d bytes\n", got);
    result = -1;
  } else if (got < LOGIC_SETTINGS_SIZE) {
    log_fmt(LOG_FILE_ERROR, LOGIC_SETTINGS_NAME ": short file, %d of %d bytes\n", got,
            LOGIC_SETTINGS_SIZE);
    result = -1;
  }
  // The two leading ints are not used. Slots that did not arrive keep their
  // values; a slot that names no catalogue index or no known state is skipped.
  for (int t = 0; t < TABLE_COUNT; t++) {
    int bad = 0, first_bad = -1;
    for (int i = 0; i < SELECTOR_SLOTS; i++) {
      int off = LOGIC_SETTINGS_TABLES + t * TABLE_BYTES + 2 * i;
      if (off + 2 > got) break;
      u16 v = get_u16(buf + off);
      if (v >= SLOT_LIMIT || !slot_state_in_range(v & SLOT_STATE_MASK)) {
        if (bad++ == 0) first_bad = i;
        continue;
      }
      set_table_slot(t, i, v);
    }
    if (bad) {
      log_fmt(LOG_FILE_ERROR,
              LOGIC_SETTINGS_NAME ": table %d: %d slots out of range skipped (first at %d)\n", t,
              bad, first_bad);
      result = -1;
    }
  }
  return result;
}

int save_logic_settings(const char* path) {
  u8 buf[LOGIC_SETTINGS_SIZE];
  std::memset(buf, 0, sizeof buf);
  put_i32(buf, g_logic_count);
  put_i32(buf + 4, 0);
  for (int t = 0; t < TABLE_COUNT; t++)
    for (int i = 0; i < SELECTOR_SLOTS; i++)
      put_u16(buf + LOGIC_SETTINGS_TABLES + t * TABLE_BYTES + 2 * i, table_slot(t, i));
  // Two copies of the program may share the file: the common rewrite keeps
  // their saves apart and never costs the old file.
  if (replace_file(path, buf, LOGIC_SETTINGS_SIZE) != REPLACE_OK) {
    log_text("can't save settings file\n", LOG_NOTICE);
    return 0;
  }
  return 1;
}
