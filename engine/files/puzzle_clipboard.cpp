/*
 * Copies chosen records of the current puzzle file into a clipboard file, pastes them back at a
 * position, and remembers two places, the last loaded and the original puzzle, to which the editor
 * can return. Copy and paste hold g_puzzle_image_lock while they read whole files into images,
 * build the result in g_puzzle_out and replace the target. The remembered places are filled by
 * remember() and come back through reload_remembered(), which checks the record's id in the file.
 * A reload needs its flag set first, by save_last with all nonzero or by backup_puzzle.
 */
#include "engine/files/puzzle_clipboard.h"

#include <cerrno>
#include <cstdio>
#include <optional>
#include <cstring>
#include <unistd.h>

#include "engine/core/grid.h"
#include "engine/core/log.h"
#include "engine/files/file_io.h"
#include "engine/files/le_bytes.h"
#include "engine/files/puzzle_file.h"
#include "engine/files/puzzle_settings.h"
#include "engine/host.h"

LastLoadRecord g_last_load;
OrigLoadRecord g_orig_load;

static const char CLIPBOARD_NAME[] = "__temp__.cbf";
static const char BACKUP_NAME[] = "puzzle.bak";
static const char DEFAULT_NAME[] = "duzudi.rir";

// The clipboard is read beside the current file's image during a paste.
static u8 s_clip_image[PUZZLE_IMAGE_SIZE];

static bool home_path(char* out, const char* name) { return join_path(out, g_home_dir, name); }

// The count is the first header field, and the default case follows it at offset 4.
static long header_count(const u8* img) { return get_i32(img); }

// Marks the wanted records in a flag array and then walks the file, so the copies come out in file
// order and a repeated index is copied once: {5, 2, 5} gives records 2 and 5 and a count of 2. One
// index past the end refuses the whole copy before the clipboard file is touched.
int copy_puzzles(const u16* indices, int n) {
  if (n <= 0) return 0;
  std::lock_guard<std::mutex> hold(g_puzzle_image_lock);
  char path[FILE_PATH_MAX + 1], clip[FILE_PATH_MAX + 1];
  long len = current_puzzle_path(path) ? read_puzzle_image(path, g_puzzle_image) : -1;
  if (len < 0) {
    log_text("Can't open puzzle file4\n", LOG_ERROR);
    log_file_reason(path, errno);
    return 0;
  }
  if (!home_path(clip, CLIPBOARD_NAME)) {
    log_text("Can't open copy file4\n", LOG_ERROR);
    log_file_reason(clip, ENAMETOOLONG);
    return 0;
  }
  if (len >= PUZZLE_HEADER_SIZE) check_file_version(g_puzzle_image);
  if (!puzzle_image_intact(g_puzzle_image, len, path)) return 0;
  const u8* img = g_puzzle_image;
  int count = (int)header_count(img);
  // Static, so it still holds the last call's marks and has to be cleared; the image lock keeps
  // two calls from sharing it.
  static bool pick[MAX_PUZZLES];
  std::memset(pick, 0, sizeof pick);
  for (int k = 0; k < n; k++) {
    if (indices[k] >= count) {
      log_text("Cut beyond end of file4\n", LOG_ERROR);
      return 0;
    }
    pick[indices[k]] = true;
  }
  u8* out = g_puzzle_out;
  int copied = 0;
  for (int i = 0; i < count; i++)
    if (pick[i]) copy_puzzle_record(out, copied++, img, len, i);
  // The source header goes along for its version field; count and default case are then set for
  // the copy.
  std::memcpy(out, img, PUZZLE_HEADER_SIZE);
  put_i32(out, copied);
  put_i32(out + 4, 0);
  long end = PUZZLE_HEADER_SIZE + (long)PUZZLE_RECORD_SIZE * copied;
  int r = replace_file(clip, out, end);
  if (r == REPLACE_NO_TEMP) log_text("Can't open copy file4\n", LOG_ERROR);
  return r == REPLACE_OK ? 1 : 0;
}

// Inserts the clipboard's records before the one at position and returns how many, or 0 when the
// file was not replaced. With 5 records, 2 on the clipboard and position 3, the pasted ones become
// 3 and 4 and the old 3 and 4 become 5 and 6. A position past the end appends.
int paste_puzzles(int position) {
  if (position < 0) return 0;
  std::lock_guard<std::mutex> hold(g_puzzle_image_lock);
  char path[FILE_PATH_MAX + 1], clip[FILE_PATH_MAX + 1];
  // A missing file is reported below.
  bool have_path = current_puzzle_path(path) && access(path, F_OK) == 0;
  // Lives to the end of the function, so the file stays locked from the read until its
  // replacement.
  std::optional<TargetLock> file_lock;
  if (have_path) {
    file_lock.emplace(path);
    if (!file_lock->ok()) {
      log_text("Can't open puzzle file5\n", LOG_ERROR);
      return 0;
    }
  }
  bool larger = false;
  long len = have_path ? read_puzzle_image(path, g_puzzle_image, &larger) : -1;
  if (len < 0) {
    log_text("Can't open puzzle file5\n", LOG_ERROR);
    log_file_reason(path, errno);
    return 0;
  }
  long clen = home_path(clip, CLIPBOARD_NAME) ? read_puzzle_image(clip, s_clip_image) : -1;
  if (clen < 0) {
    log_text("Can't open copy file5\n", LOG_ERROR);
    log_file_reason(clip, errno);
    return 0;
  }
  if (clen < PUZZLE_HEADER_SIZE) return 0;
  if (larger) {
    log_fmt(LOG_ERROR, "Puzzle file too large (over %d bytes), left unchanged: %s\n",
            PUZZLE_IMAGE_SIZE, path);
    return 0;
  }
  if (!puzzle_image_intact(g_puzzle_image, len, path)) return 0;
  if (!puzzle_image_intact(s_clip_image, clen, clip)) return 0;
  const u8* img = g_puzzle_image;
  int count = (int)header_count(img), ccount = (int)header_count(s_clip_image);
  // Nothing to paste: a rewrite would only renew the ids before the position.
  if (ccount == 0) return 0;
  check_file_version(img);
  // A paste that would pass the limit is refused whole; no part of the clipboard is taken.
  if (count + ccount > MAX_PUZZLES) {
    report_file_limit();
    return 0;
  }
  int p = position > count ? count : position;
  int total = count + ccount;
  u8* out = g_puzzle_out;
  std::memcpy(out, img, PUZZLE_HEADER_SIZE);
  long end = PUZZLE_HEADER_SIZE;
  int k = 0;
  for (int i = 0; i < p; i++, k++) {
    end = copy_puzzle_record(out, k, img, len, i);
    put_i64(out + PUZZLE_HEADER_SIZE + (long)PUZZLE_RECORD_SIZE * k + PUZZLE_ID_OFFSET,
            g_io_new_id());
  }
  for (int i = 0; i < ccount; i++, k++) end = copy_puzzle_record(out, k, s_clip_image, clen, i);
  for (int i = p; i < count; i++, k++) end = copy_puzzle_record(out, k, img, len, i);
  // The first pasted record becomes the default case.
  int new_case = p < total ? p : total - 1;
  put_i32(out, total);
  put_i32(out + 4, new_case);
  int r = replace_file_locked(path, out, end);
  if (r == REPLACE_NO_TEMP) log_text("Can't open out file5\n", LOG_ERROR);
  if (r != REPLACE_OK) return 0;
  // Set only after the file was replaced, so a failed paste leaves case_num matching the old file.
  case_num = new_case;
  return ccount;
}

void delete_puzzle_clipboard() {
  char clip[FILE_PATH_MAX + 1];
  if (home_path(clip, CLIPBOARD_NAME)) unlink(clip);
}

// One body serves both record types because their fields have the same names.
template <class R>
static void remember(R& rec) {
  snprintf(rec.dir, sizeof rec.dir, "%s", g_puzzle_dir);
  snprintf(rec.file, sizeof rec.file, "%s", g_puzzle_file);
  rec.record_index = g_cur_case;
  rec.list_index = csel_number;
  rec.id = g_puzzle_id;
  snprintf(rec.name, sizeof rec.name, "%s", g_case_name);
}

// The flag is cleared first and set only once the file is written, so reload_original never goes
// back on the strength of a failed backup. The file is the grid followed by the encoded settings,
// the layout that load_puzzle reads in mode 3.
void backup_puzzle() {
  g_orig_load.haveorgiload = 0;
  remember(g_orig_load);
  char path[FILE_PATH_MAX + 1];
  u8 buf[BACKUP_FILE_SIZE];
  std::memcpy(buf, g_grid, NCANDS);
  encode_puzzle_settings(buf + NCANDS);
  int r = home_path(path, BACKUP_NAME) ? replace_file(path, buf, sizeof buf) : REPLACE_NO_TEMP;
  if (r == REPLACE_NO_TEMP) log_text("Can't open backup file\n", LOG_ERROR);
  if (r == REPLACE_OK) g_orig_load.haveorgiload = 1;
}

// With all zero only the two indexes are renewed; directory, file, id and name stay from an
// earlier full save, which must therefore exist.
void save_last(int all) {
  if (all) {
    remember(g_last_load);
    g_last_load.havelastload = 1;
  } else {
    if (!g_last_load.havelastload) {
      log_text("Save last:can't do that\n", LOG_ERROR);
      return;
    }
    g_last_load.record_index = g_cur_case;
    g_last_load.list_index = csel_number;
  }
  set_frame_title(g_last_load.dir, g_last_load.file, g_cur_case);
}

void leave_puzzle_record(BufferPuzzle kind) {
  static const char* const words[] = {"Pasted", "Generated", "Entered"};
  static int numbers[3];
  // A kind outside the enum counts as pasted, which keeps the index inside both arrays.
  const int k = kind >= BUFFER_PASTED && kind <= BUFFER_ENTERED ? kind : BUFFER_PASTED;
  snprintf(g_case_name, CASE_NAME_SIZE, "%s %d", words[k], ++numbers[k]);
  g_cur_case = -1;
  set_frame_title(g_puzzle_dir, g_puzzle_file, -1);
  fill_puzzle_list(1);
}

// Makes the remembered puzzle current again and checks its record.
template <class R>
static int reload_remembered(const R& rec, const char* fallback_msg) {
  // These globals must be set before the check below: a null path means the current file, and
  // verify_puzzle_index compares the record's id with g_puzzle_id.
  snprintf(g_puzzle_file, sizeof g_puzzle_file, "%s", rec.file);
  snprintf(g_puzzle_dir, sizeof g_puzzle_dir, "%s", rec.dir);
  g_puzzle_id = rec.id;
  snprintf(g_case_name, CASE_NAME_SIZE, "%s", rec.name);
  g_cur_case = rec.record_index;
  csel_number = rec.list_index;
  int v = verify_puzzle_index(nullptr, rec.record_index);
  // The remembered file cannot be opened, so the default file becomes current with no record
  // chosen.
  if (v == -2) {
    log_text(fallback_msg, LOG_INFO);
    snprintf(g_puzzle_file, sizeof g_puzzle_file, "%s", DEFAULT_NAME);
    snprintf(g_puzzle_dir, sizeof g_puzzle_dir, "%s/puzzle", g_home_dir);
    g_cur_case = -1;
    csel_number = 0;
  } else if (v == -1) {
    // The record at the old index is not this puzzle, as after an insert before it. If it moved
    // from 4 to 6, the search by id returns 6 and both indexes follow.
    int found = find_puzzle_by_id(nullptr, rec.id);
    if (found >= 0) {
      log_text("Puzzle number reassigned\n", LOG_INFO);
      g_cur_case = found;
      csel_number = found;
    } else {
      g_cur_case = -1;
      csel_number = 0;
    }
  }
  return g_cur_case != -1 ? RELOAD_VALID : RELOAD_NO_RECORD;
}

int reload_last() {
  if (!g_last_load.havelastload) {
    log_text("havelastload(0)\n", LOG_NOTICE);
    return 0;
  }
  int r = reload_remembered(g_last_load, "Puzzle file set to duzudi.rir\n");
  // A place that led to no record is dropped, so the next call returns 0 at once.
  if (r == RELOAD_NO_RECORD) g_last_load.havelastload = 0;
  return r;
}

int reload_original() {
  if (!g_orig_load.haveorgiload) {
    log_text("haveorgiload(0)\n", LOG_NOTICE);
    return 0;
  }
  int r = reload_remembered(g_orig_load, "Puzzle file is duzudi.rir\n");
  // The original place is good for one reload, whatever its result.
  g_orig_load.haveorgiload = 0;
  return r;
}

void forget_last() { g_last_load.havelastload = 0; }

int is_last_file() {
  return g_last_load.havelastload && std::strcmp(g_last_load.file, g_puzzle_file) == 0 &&
                 std::strcmp(g_last_load.dir, g_puzzle_dir) == 0
             ? 1
             : 0;
}
