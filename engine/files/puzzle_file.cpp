/*
 * Creates, indexes, loads and edits puzzle files, which are a header followed by records at a
 * fixed stride. Operations that add, replace or remove records read the whole file into
 * g_puzzle_image under its lock, build the new contents in memory and hand them to commit_rewrite.
 * Loading, renaming, URL access and the default case work on the open file and touch only the
 * header or one record. The two images are shared and guarded by g_puzzle_image_lock, which the
 * rewriting functions take before the file's own lock. The globals for the current case, id and
 * name change in those functions only after the file has been replaced.
 */
#include "engine/files/puzzle_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

#include "engine/core/bit_count.h"
#include "engine/core/grid.h"
#include "engine/core/log.h"
#include "engine/core/marks.h"
#include "engine/core/path_store.h"
#include "engine/files/explorer_files.h"
#include "engine/files/file_io.h"
#include "engine/files/image_export.h"
#include "engine/files/le_bytes.h"
#include "engine/files/puzzle_settings.h"
#include "engine/host.h"
#include "engine/render/camera.h"
#include "engine/render/cube_scene.h"
#include "engine/render/logic_diagram.h"
#include "engine/render/palette.h"
#include "engine/render/raster.h"
#include "engine/render/raster3d.h"
#include "engine/render/status_panel.h"
#include "engine/search/chaos_settings.h"

char g_puzzle_dir[PUZZLE_DIR_SIZE];
char g_puzzle_file[PUZZLE_FILE_SIZE];
i32 g_puzzle_count;
i32 case_num;
i32 g_file_version;
char g_case_name[CASE_NAME_SIZE] = "<no case>";
i64 g_puzzle_id;
i32 g_cur_case_has_url;
// Points into s_name_pool and owns nothing; the next successful read_puzzle_index overwrites the
// texts.
char* g_case_names[MAX_PUZZLES];
u8 g_case_url_flags[MAX_PUZZLES];
i32 g_loaded_logic_version;
i32 g_short_load_mode;

// Not recursive: a function that holds it must not call another that takes it, such as
// find_puzzle_by_id, or the thread would wait for itself.
std::mutex g_puzzle_image_lock;
u8 g_puzzle_image[PUZZLE_IMAGE_SIZE];
u8 g_puzzle_out[PUZZLE_IMAGE_SIZE];

static char s_name_pool[CASE_NAME_POOL_SIZE];

// Header fields.
static const int H_COUNT = 0, H_CASE = 4, H_VERSION = 8;
// Head fields.
static const int R_MAGIC = 0, R_FLAGS = 4, R_LOGIC = 8;

static const char TEMPLATE_NAME[] = "__xnew__.su_";
static const char DEFAULT_NAME[] = "duzudi.rir";

bool current_puzzle_path(char* out) { return join_path(out, g_puzzle_dir, g_puzzle_file); }

static long record_offset(int i) { return PUZZLE_HEADER_SIZE + (long)PUZZLE_RECORD_SIZE * i; }

// Bytes a file of count records needs at least.
static long puzzle_extent(int count) {
  // The last record may end after its used part, since a save does not write the reserved tail.
  // Three records need the header, two full strides and one PUZZLE_RECORD_USED.
  return count == 0 ? (long)PUZZLE_HEADER_SIZE : record_offset(count - 1) + PUZZLE_RECORD_USED;
}

// Only notes and logs the version; a file with another version is still read.
int check_file_version(const u8* header) {
  g_file_version = get_i32(header + H_VERSION);
  if (g_file_version != PUZZLE_FILE_VERSION) log_text("Old or wrong file version.", LOG_ERROR);
  return g_file_version;
}

void report_file_limit() { log_fmt(LOG_NOTICE, "File limit: %d puzzles\n", MAX_PUZZLES); }

static void report_damaged(const char* path) {
  log_fmt(LOG_ERROR, "Puzzle file damaged or truncated, left unchanged: %s\n", path);
}

long read_puzzle_image(const char* path, u8* buf, bool* larger) {
  return read_file(path, buf, PUZZLE_IMAGE_SIZE, larger);
}

// An operation's own message, then the file and the reason.
static void report_open_failure(const char* msg, int level, const char* path, int err) {
  log_text(msg, level);
  log_file_reason(path, err);
}

enum : int { OPEN_NO_LOCK = -2 };

// Opens path for an in-place edit under its lock. A missing file is reported
// as such (-1, errno); OPEN_NO_LOCK when the lock cannot be had (logged). The
// file is opened again once the lock is held, since a rewrite may have
// replaced it meanwhile.
static int open_locked(const char* path, int flags, std::optional<TargetLock>& hold) {
  // This first open only finds out whether the file can be opened, before a lock is made for it.
  // The lock goes to the caller's hold, which must outlive the writes through the returned
  // descriptor.
  int fd = open_regular(path, flags);
  if (fd < 0) return -1;
  close(fd);
  hold.emplace(path);
  if (!hold->ok()) return OPEN_NO_LOCK;
  return open_regular(path, flags);
}

bool puzzle_image_intact(const u8* img, long len, const char* path) {
  // A file too short for a header gets the count -1, so the test below refuses it together with a
  // negative count.
  int count = len >= PUZZLE_HEADER_SIZE ? get_i32(img + H_COUNT) : -1;
  if (count < 0 || count > MAX_PUZZLES || len < puzzle_extent(count)) {
    report_damaged(path);
    return false;
  }
  return true;
}

// Fills one whole slot of out: the bytes the source has, at most a full stride, then zeros, so
// nothing from an earlier use of the buffer remains. The result is the file length if this record
// is the last one. A source record that stops at PUZZLE_RECORD_USED gives to + PUZZLE_RECORD_USED,
// so copying it does not lengthen the file. src and out must be different buffers.
long copy_puzzle_record(u8* out, int dst, const u8* src, long src_len, int src_index) {
  long from = record_offset(src_index), to = record_offset(dst);
  long avail = src_len - from;
  if (avail > PUZZLE_RECORD_SIZE) avail = PUZZLE_RECORD_SIZE;
  if (avail < 0) avail = 0;
  std::memcpy(out + to, src + from, (size_t)avail);
  std::memset(out + to + avail, 0, (size_t)(PUZZLE_RECORD_SIZE - avail));
  return to + (avail < PUZZLE_RECORD_USED ? (long)PUZZLE_RECORD_USED : avail);
}

// Cuts by bytes and always ends the text, so out needs PUZZLE_NAME_MAX + 1 bytes. strnlen stops at
// the limit, so name may be a record field with no NUL in it.
static void cut_name(char* out, const char* name) {
  size_t n = strnlen(name, PUZZLE_NAME_MAX);
  std::memcpy(out, name, n);
  out[n] = 0;
}

// Builds a full record from the current grid and settings. The clearing comes first, so every byte
// that no field covers is zero, also when rec is a slot of the reused g_puzzle_out.
void build_puzzle_record(u8* rec, const char* name, u32 flags, i64 id) {
  std::memset(rec, 0, PUZZLE_RECORD_SIZE);
  put_i32(rec + R_MAGIC, PUZZLE_MAGIC);
  put_u32(rec + R_FLAGS, flags);
  put_i32(rec + R_LOGIC, PUZZLE_LOGIC_VERSION);
  put_i64(rec + PUZZLE_ID_OFFSET, id);
  cut_name((char*)rec + PUZZLE_NAME_OFFSET, name);
  std::memcpy(rec + PUZZLE_GRID_OFFSET, g_grid, NCANDS);
  encode_puzzle_settings(rec + PUZZLE_SETTINGS_OFFSET);
}

// ---- Creating files ---------------------------------------------------------

int create_puzzle_file(const char* dir, const char* name) {
  char path[FILE_PATH_MAX + 1];
  if (!join_path(path, dir, name)) {
    report_open_failure("Can't open new puzzle file\n", LOG_ERROR, path, ENAMETOOLONG);
    return 0;
  }
  if (access(path, F_OK) == 0) {
    log_text("Puzzle file exists.\n", LOG_ERROR);
    return 0;
  }
  // O_EXCL makes the open fail if the file has appeared since the test above, so an existing
  // puzzle file is never truncated. Mode 0600 gives access to the owner alone.
  int fd = open(path, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    report_open_failure("Can't open new puzzle file\n", LOG_ERROR, path, errno);
    return 0;
  }
  u8 header[PUZZLE_HEADER_SIZE] = {};
  // Version is the only field that is not zero: a new file has count 0 and default case 0.
  put_i32(header + H_VERSION, PUZZLE_FILE_VERSION);
  bool ok = write_at(fd, header, sizeof header, 0);
  int err = errno;
  // close can report a write error that came late, so it counts as a failure too; an error already
  // found by write_at keeps its own errno.
  if (close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    // A file without its header would read as damaged: do not leave it.
    unlink(path);
    report_open_failure("Can't open new puzzle file\n", LOG_ERROR, path, err);
    return 0;
  }
  g_puzzle_count = 0;
  return 1;
}

int create_default_puzzle_file(const char* dir) {
  char from[FILE_PATH_MAX + 1], to[FILE_PATH_MAX + 1];
  if (!join_path(from, dir, TEMPLATE_NAME) || !join_path(to, dir, DEFAULT_NAME)) return 0;
  // One byte more than the pieces allow tells a template that is too long.
  static u8 copy[TEMPLATE_PIECE * TEMPLATE_MAX_PIECES + 1];
  long len = read_file(from, copy, sizeof copy);
  if (len < 0) return 0;
  if (len > TEMPLATE_PIECE * (TEMPLATE_MAX_PIECES - 1)) {
    log_fmt(LOG_ERROR, "Template too long: %s\n", from);
    return 0;
  }
  // The current file and g_puzzle_count are not touched; the caller has to select and index the
  // new file.
  return replace_file(to, copy, len) == REPLACE_OK ? 1 : 0;
}

// ---- Indexing ---------------------------------------------------------------

int read_puzzle_index() {
  // Rebuilds the list data, which is g_case_names, the URL flags, g_puzzle_count and case_num,
  // from the current file. Returns the count, and 0 for an empty file as well as for a failure.
  // When the file cannot be read the old count stays; a damaged one sets it to 0.
  std::lock_guard<std::mutex> hold(g_puzzle_image_lock);
  char path[FILE_PATH_MAX + 1];
  long len = current_puzzle_path(path) ? read_puzzle_image(path, g_puzzle_image) : -1;
  if (len < 0) {
    report_open_failure("No puzzle file\n", LOG_ERROR, path, errno);
    return 0;
  }
  if (len < PUZZLE_HEADER_SIZE) {
    report_damaged(path);
    g_puzzle_count = 0;
    return 0;
  }
  const u8* img = g_puzzle_image;
  check_file_version(img);
  int count = get_i32(img + H_COUNT);
  // A count past the limit is damage: listing 2000 records of it would show
  // names that are not there.
  if (count > MAX_PUZZLES) {
    log_text("Too many puzzles in file\n", LOG_ERROR);
    g_puzzle_count = 0;
    return 0;
  }
  g_puzzle_count = count;
  if (!puzzle_image_intact(img, len, path)) {
    g_puzzle_count = 0;
    return 0;
  }
  int used = 0;
  for (int i = 0; i < count; i++) {
    const u8* head = img + record_offset(i);
    char name[PUZZLE_NAME_MAX + 1];
    if (get_i32(head + R_MAGIC) == PUZZLE_MAGIC)
      cut_name(name, (const char*)head + PUZZLE_NAME_OFFSET);
    else
      std::strcpy(name, " <no puzzle> ");
    int n = (int)std::strlen(name) + 1;
    // 2000 names of at most 92 bytes always fit; the test keeps it so.
    if (used + n > CASE_NAME_POOL_SIZE) n = 0;
    // Names lie end to end with their NULs: "Ab" takes bytes 0 to 2, and "Cde" then starts at byte
    // 3.
    std::memcpy(s_name_pool + used, name, (size_t)n);
    g_case_names[i] = s_name_pool + used;
    used += n;
    g_case_url_flags[i] = (get_u32(head + R_FLAGS) & PUZZLE_HAS_URL) ? 1 : 0;
  }
  int hc = get_i32(img + H_CASE);
  // A default equal to count is accepted and means the place after the last record. Anything
  // outside 0 to count is mended in case_num only; the file is not written here.
  if (hc < 0 || hc > count) {
    case_num = count;
    log_text("fix case_num\n", LOG_PLAIN);
  } else {
    case_num = hc;
  }
  return count;
}

// ---- Loading ----------------------------------------------------------------

static int restore_backup() {
  char path[FILE_PATH_MAX + 1];
  u8 buf[BACKUP_FILE_SIZE];
  long len = join_path(path, g_home_dir, "puzzle.bak") ? read_file(path, buf, sizeof buf) : -1;
  if (len < 0) {
    report_open_failure("Can't open restore file\n", LOG_ERROR, path, errno);
    return 0;
  }
  // The length is checked before anything is copied, so a short backup leaves grid and settings as
  // they are.
  if (len < BACKUP_FILE_SIZE) {
    log_fmt(LOG_ERROR, "Backup file damaged or truncated: %s\n", path);
    return 0;
  }
  std::memcpy(g_grid, buf, NCANDS);
  decode_puzzle_settings(buf + NCANDS);
  // The backup carries no logic version, so its settings are taken as being of the current one.
  fix_loaded_settings(PUZZLE_LOGIC_VERSION);
  g_logic_restored = 1;
  reset_path_display();
  return 1;
}

// Mode 3 takes the backup and ignores index and name_out. Mode 0 loads the grid without the
// settings, and other modes pass the settings to load_settings_by_mode. name_out needs
// PUZZLE_NAME_MAX + 1 bytes. Only the header and one record are read, into local buffers, so the
// image lock is not needed.
int load_puzzle(int index, char* name_out, int mode) {
  if (mode == 3) return restore_backup();
  if (index < 0) {
    std::strcpy(name_out, "test case<0.");
    return 0;
  }
  char path[FILE_PATH_MAX + 1];
  int fd = -1, err = ENAMETOOLONG;
  bool have_path = current_puzzle_path(path);
  // The write-backs (default index, a first id) are a read-modify-write like
  // any rewrite; a read-only file still loads, without them.
  bool writable = false;
  std::optional<TargetLock> file_lock;
  if (have_path) {
    if (!file_read_only(path)) fd = open_locked(path, O_RDWR, file_lock);
    writable = fd >= 0;
    // Also reached when the lock could not be had; the puzzle then loads without any write-back.
    if (fd < 0) fd = open_regular(path, O_RDONLY);
    err = errno;
  }
  if (fd < 0) {
    printf("XXXXXXXXXXXX Can't load puzzle -2 %s\n", path);
    printf("XXXXXXXXXXXX Can't load puzzle -3 [%s] [%s]\n", g_puzzle_dir, g_puzzle_file);
    fflush(stdout);
    report_open_failure("Can't load puzzle-2\n", LOG_FILE_ERROR, path, err);
    return 0;
  }
  u8 header[PUZZLE_HEADER_SIZE];
  u8 rec[PUZZLE_RECORD_SIZE];
  if (read_at(fd, header, sizeof header, 0) != PUZZLE_HEADER_SIZE) {
    close(fd);
    report_damaged(path);
    return 0;
  }
  check_file_version(header);
  int count = get_i32(header + H_COUNT);
  if (count < 0 || count > MAX_PUZZLES) {
    close(fd);
    report_damaged(path);
    return 0;
  }
  g_puzzle_count = count;
  // An empty file is no error, so no message is logged, but there is nothing to load and the
  // result is 0.
  if (count == 0) {
    close(fd);
    g_loaded_logic_version = 0;
    return 0;
  }
  if (index >= count) {
    close(fd);
    log_text("Too many puzzles\n", LOG_ERROR);
    return 0;
  }
  long off = record_offset(index);
  // A short read is accepted once it covers the used part, because the last record may have no
  // reserved tail in the file.
  if (read_at(fd, rec, sizeof rec, off) < PUZZLE_RECORD_USED) {
    close(fd);
    report_damaged(path);
    return 0;
  }
  i32 lv = get_i32(rec + R_LOGIC);
  g_loaded_logic_version = lv;
  if (get_i32(rec + R_MAGIC) != PUZZLE_MAGIC) {
    close(fd);
    log_text("Invalid file entry\n", LOG_ERROR);
    return 0;
  }
  bool wrote = true;
  // A record without a valid id gets one on its first load, and the head is written back so that
  // later searches by id find it. Where the file cannot be written the new id lives only in
  // g_puzzle_id, and the next load makes another.
  if (get_u32(rec + R_FLAGS) & PUZZLE_ID_VALID) {
    g_puzzle_id = get_i64(rec + PUZZLE_ID_OFFSET);
  } else {
    g_puzzle_id = g_io_new_id();
    put_i64(rec + PUZZLE_ID_OFFSET, g_puzzle_id);
    put_u32(rec + R_FLAGS, PUZZLE_ID_VALID);
    if (writable) wrote = write_at(fd, rec, PUZZLE_HEAD_SIZE, off);
  }
  g_cur_case_has_url = (get_u32(rec + R_FLAGS) & PUZZLE_HAS_URL) ? 1 : 0;
  // All refusals lie above this line, so a failed load from a file leaves the edited grid alone.
  std::memcpy(g_grid, rec + PUZZLE_GRID_OFFSET, NCANDS);
  if (mode != 0) load_settings_by_mode(rec + PUZZLE_SETTINGS_OFFSET);
  cut_name(name_out, (const char*)rec + PUZZLE_NAME_OFFSET);
  // Logic version 0 means that the settings are taken without adjustment.
  if (lv != 0) fix_loaded_settings(lv);
  case_num = index;
  put_i32(header + H_CASE, index);
  // write_at stands first in the condition so that the header is written even if the head was not.
  // A failed write is only logged, since the puzzle itself is loaded.
  if (writable) wrote = write_at(fd, header, sizeof header, 0) && wrote;
  err = errno;
  close(fd);
  if (!wrote) log_fmt(LOG_FILE_ERROR, "Can't update puzzle file %s: %s\n", path, strerror(err));
  g_logic_restored = 1;
  reset_path_display();
  if (g_pfe_kind == 0 && lv <= 62) log_fmt(LOG_INFO, "Puzzle Version %d\n", popcount9((u32)lv));
  return 1;
}

// ---- Saving and rewriting ---------------------------------------------------

// Reads the current file whole for a rewrite; the caller holds its lock.
// Logs open_msg (and why) when it cannot be opened, and refuses a damaged file
// or one longer than the image, whose tail a rewrite would lose. Returns the
// length, or -1.
static long read_current(const char* path, const char* open_msg) {
  bool larger = false;
  long len = read_puzzle_image(path, g_puzzle_image, &larger);
  if (len < 0) {
    report_open_failure(open_msg, LOG_ERROR, path, errno);
    return -1;
  }
  if (larger) {
    log_fmt(LOG_ERROR, "Puzzle file too large (over %d bytes), left unchanged: %s\n",
            PUZZLE_IMAGE_SIZE, path);
    return -1;
  }
  if (len >= PUZZLE_HEADER_SIZE) check_file_version(g_puzzle_image);
  // Tested before puzzle_image_intact, which would report a count over the limit as damage.
  if (len >= PUZZLE_HEADER_SIZE && get_i32(g_puzzle_image + H_COUNT) > MAX_PUZZLES) {
    report_file_limit();
    return -1;
  }
  if (!puzzle_image_intact(g_puzzle_image, len, path)) return -1;
  return len;
}

// The current file's path, locked for a rewrite; false after open_msg and the
// reason when the path is too long or the lock cannot be had.
static bool lock_current(char* path, std::optional<TargetLock>& hold, const char* open_msg) {
  if (!current_puzzle_path(path)) {
    report_open_failure(open_msg, LOG_ERROR, path, ENAMETOOLONG);
    return false;
  }
  // A missing file is reported as such.
  if (access(path, F_OK) != 0) {
    report_open_failure(open_msg, LOG_ERROR, path, errno);
    return false;
  }
  // The lock is made in the caller's optional, so it outlasts this function and covers the read
  // and the rewrite that follow.
  hold.emplace(path);
  if (!hold->ok()) {
    log_text(open_msg, LOG_ERROR);
    return false;
  }
  return true;
}

// The current file locked and read whole into the image, for a rewrite.
struct CurrentFile {
  char path[FILE_PATH_MAX + 1];
  // Held as long as the struct lives, so the struct must stay in scope until commit_rewrite has
  // returned.
  std::optional<TargetLock> lock;
  long len = -1;
  int count = 0;
};

// False after the message and its reason (see lock_current, read_current).
static bool read_current_locked(CurrentFile& f, const char* msg) {
  if (!lock_current(f.path, f.lock, msg)) return false;
  f.len = read_current(f.path, msg);
  if (f.len < 0) return false;
  f.count = get_i32(g_puzzle_image + H_COUNT);
  return true;
}

// Replaces the file; false when it stays as it was (the reason is logged).
static bool commit_rewrite(const char* path, const u8* data, long len, const char* temp_msg) {
  int r = replace_file_locked(path, data, len);
  if (r == REPLACE_NO_TEMP) log_text(temp_msg, LOG_ERROR);
  return r == REPLACE_OK;
}

// Replaces the record at index, or appends. With 5 records, index 2 rewrites record 2 and the
// count stays 5, while -1 or 9 writes record 5 and the count becomes 6. No record moves, so the
// change is made in g_puzzle_image itself.
int save_puzzle(int index, const char* name) {
  std::lock_guard<std::mutex> hold(g_puzzle_image_lock);
  CurrentFile cur;
  if (!read_current_locked(cur, "Can't open outfile-2\n")) return 0;
  const char* path = cur.path;
  const long len = cur.len;
  const int count = cur.count;
  u8* img = g_puzzle_image;
  // Any negative index appends: a negative position would write before the records.
  bool append = index < 0 || index >= count;
  int pos = append ? count : index;
  if (pos >= MAX_PUZZLES) {
    report_file_limit();
    return 0;
  }
  bool url = is_http_url(g_puzzle_url);
  // Every save gives a new id, also over an existing record, so a place remembered with the old id
  // no longer matches it.
  i64 id = g_io_new_id();
  u8 rec[PUZZLE_RECORD_SIZE];
  build_puzzle_record(rec, name, PUZZLE_ID_VALID | (url ? (u32)PUZZLE_HAS_URL : 0u), id);
  long off = record_offset(pos);
  // The old last record may end before its full stride. An append then leaves a gap, which must be
  // zeroed because the shared image can hold bytes of an earlier file there.
  if (len < off) std::memset(img + len, 0, (size_t)(off - len));
  // The reserved tail of the record is not written: what was there stays.
  std::memcpy(img + off, rec, PUZZLE_RECORD_USED);
  // Replacing a record inside the file keeps the length; only a write past the old end makes it
  // grow.
  long new_len = off + PUZZLE_RECORD_USED > len ? off + PUZZLE_RECORD_USED : len;
  int new_count = append ? count + 1 : count;
  // The saved record becomes the default, also after an append: a stored -1
  // would open no puzzle at the next start.
  int new_case = pos;
  put_i32(img + H_COUNT, new_count);
  put_i32(img + H_CASE, new_case);
  if (!commit_rewrite(path, img, new_len, "Can't open outfile-2\n")) return 0;
  int clues = 0, cands = 0;
  // A grid byte of exactly 1 counts as a clue, and any other byte with bit 2 set as a candidate.
  // The figures are only for the log.
  for (int i = 0; i < NCANDS; i++) {
    if (g_grid[i] == 1)
      clues++;
    else if (g_grid[i] & 2)
      cands++;
  }
  log_fmt(LOG_PLAIN, "Save %d clues, %d cand.\n", clues, cands);
  g_cur_case_has_url = url ? 1 : 0;
  g_puzzle_id = id;
  cut_name(g_case_name, name);
  case_num = new_case;
  g_puzzle_count = new_count;
  g_diag_just_saved = 0;
  return 1;
}

// Puts the current grid in as a new record and moves the later ones up. With 5 records and index
// 2, the old 2 to 4 become 3 to 5 and the result is 3: the position plus one, so that 0 can mean
// failure. An index past the end appends, but a negative one is refused, unlike in save_puzzle.
int insert_puzzle(int index, const char* name) {
  std::lock_guard<std::mutex> hold(g_puzzle_image_lock);
  CurrentFile cur;
  if (!read_current_locked(cur, "Can't open insert file-2\n")) return 0;
  const char* path = cur.path;
  const long len = cur.len;
  const int count = cur.count;
  const u8* img = g_puzzle_image;
  if (count >= MAX_PUZZLES) {
    report_file_limit();
    return 0;
  }
  if (index < 0) return 0;
  int p = index > count ? count : index;
  u8* out = g_puzzle_out;
  std::memcpy(out, img, PUZZLE_HEADER_SIZE);
  put_i32(out + H_COUNT, count + 1);
  put_i32(out + H_CASE, p);
  long end = PUZZLE_HEADER_SIZE;
  for (int i = 0; i < p; i++) end = copy_puzzle_record(out, i, img, len, i);
  i64 id = g_io_new_id();
  build_puzzle_record(out + record_offset(p), name, PUZZLE_ID_VALID, id);
  // Needed when the new record is the last; otherwise the loop below sets the end again.
  end = record_offset(p) + PUZZLE_RECORD_USED;
  for (int i = p; i < count; i++) end = copy_puzzle_record(out, i + 1, img, len, i);
  if (!commit_rewrite(path, out, end, "Can't open temp file-4\n")) return 0;
  case_num = p;
  g_puzzle_id = id;
  cut_name(g_case_name, name);
  return p + 1;
}

int delete_puzzle(int index) {
  std::lock_guard<std::mutex> hold(g_puzzle_image_lock);
  CurrentFile cur;
  if (!read_current_locked(cur, "Can't delete puzzle-3\n")) return 0;
  const char* path = cur.path;
  const long len = cur.len;
  const int count = cur.count;
  const u8* img = g_puzzle_image;
  if (index < 0 || index >= count) return 0;
  u8* out = g_puzzle_out;
  std::memcpy(out, img, PUZZLE_HEADER_SIZE);
  put_i32(out + H_COUNT, count - 1);
  // The default follows its record; a deleted default becomes the first.
  int hc = get_i32(img + H_CASE);
  bool was_default = hc == index;
  if (was_default) put_i32(out + H_CASE, 0);
  // With 5 records and default 3, deleting record 1 makes it 2, deleting record 4 leaves it 3, and
  // deleting record 3 itself makes it 0.
  if (hc > index && hc < count) put_i32(out + H_CASE, hc - 1);
  // Stays at the header size when the only record is deleted, which leaves a valid empty file.
  long end = PUZZLE_HEADER_SIZE;
  for (int i = 0, j = 0; i < count; i++)
    if (i != index) end = copy_puzzle_record(out, j++, img, len, i);
  if (!commit_rewrite(path, out, end, "Can't open temp file-3\n")) return 0;
  case_num = get_i32(out + H_CASE);
  return 1;
}

// Removes all the listed records in one rewrite. Returns the new index of the record that was at
// current, -1 when that one was cut or current is no record, and -2 when the file was left
// unchanged. One index past the end refuses the whole deletion.
int delete_puzzles(const u16* indices, int n, int current) {
  std::lock_guard<std::mutex> hold(g_puzzle_image_lock);
  CurrentFile cur;
  if (!read_current_locked(cur, "Can't delete puzzle file\n")) return -2;
  const char* path = cur.path;
  const long len = cur.len;
  const int count = cur.count;
  const u8* img = g_puzzle_image;
  static bool cut[MAX_PUZZLES];
  // The array is static and keeps the marks of the last call. Marking also makes a repeated index
  // harmless.
  std::memset(cut, 0, sizeof cut);
  for (int k = 0; k < n; k++) {
    if (indices[k] >= count) {
      log_text("Cut beyond end of file\n", LOG_ERROR);
      return -2;
    }
    cut[indices[k]] = true;
  }
  u8* out = g_puzzle_out;
  std::memcpy(out, img, PUZZLE_HEADER_SIZE);
  long end = PUZZLE_HEADER_SIZE;
  int kept = 0, first_cut = -1, result = -1;
  for (int i = 0; i < count; i++) {
    if (cut[i]) {
      if (first_cut < 0) first_cut = i;
      continue;
    }
    // The number kept so far is the new index: with records 1 and 3 cut, old record 4 follows 0
    // and 2 and becomes 2.
    if (i == current) result = kept;
    end = copy_puzzle_record(out, kept++, img, len, i);
  }
  // The default goes to the record that moved into the first gap, or to the last one when the gap
  // was at the end. Of 6 records, cutting 1 and 3 gives 1, and cutting 4 and 5 leaves 4 records
  // and gives 3.
  int new_case = first_cut < 0 || kept == 0 ? 0 : (first_cut > kept - 1 ? kept - 1 : first_cut);
  put_i32(out + H_COUNT, kept);
  put_i32(out + H_CASE, new_case);
  if (!commit_rewrite(path, out, end, "Can't open temp file-3\n")) return -2;
  case_num = new_case;
  return result;
}

// ---- Finding records --------------------------------------------------------

int find_puzzle_by_id(const char* path, i64 id) {
  // Returns the first record with the id, -1 when none has it and -2 when the file cannot be read.
  // It fills g_puzzle_image, so the caller must not hold the image lock or count on the image's
  // old contents.
  std::lock_guard<std::mutex> hold(g_puzzle_image_lock);
  char cur[FILE_PATH_MAX + 1];
  bool current = !path;
  if (current) path = current_puzzle_path(cur) ? cur : nullptr;
  long len = path ? read_puzzle_image(path, g_puzzle_image) : -1;
  if (len < 0) return -2;
  if (len < PUZZLE_HEADER_SIZE) return -1;
  // A file named by the caller leaves g_file_version alone, since that describes the current file.
  if (current) check_file_version(g_puzzle_image);
  int count = get_i32(g_puzzle_image + H_COUNT);
  if (count > MAX_PUZZLES) count = MAX_PUZZLES;
  // Only heads that are in the file are compared.
  for (int i = 0; i < count && record_offset(i) + PUZZLE_ID_OFFSET + 8 <= len; i++)
    if (get_i64(g_puzzle_image + record_offset(i) + PUZZLE_ID_OFFSET) == id) return i;
  return -1;
}

int verify_puzzle_index(const char* path, int index) {
  // Tests whether the record at index is still the puzzle in g_puzzle_id, which must therefore be
  // set before the call. Returns index if so, -1 if not and -2 when the file cannot be opened.
  // Only the header and one head are read, so no image lock is taken.
  char cur[FILE_PATH_MAX + 1];
  bool current = !path;
  if (current) path = current_puzzle_path(cur) ? cur : nullptr;
  int fd = path ? open_regular(path, O_RDONLY) : -1;
  if (fd < 0) return -2;
  u8 header[PUZZLE_HEADER_SIZE], head[PUZZLE_HEAD_SIZE];
  int result = -1;
  if (read_at(fd, header, sizeof header, 0) == PUZZLE_HEADER_SIZE) {
    if (current) check_file_version(header);
    int count = get_i32(header + H_COUNT);
    if (index >= 0 && index < count &&
        read_at(fd, head, sizeof head, record_offset(index)) == PUZZLE_HEAD_SIZE &&
        get_i32(head + R_MAGIC) == PUZZLE_MAGIC && (get_u32(head + R_FLAGS) & PUZZLE_ID_VALID) &&
        get_i64(head + PUZZLE_ID_OFFSET) == g_puzzle_id)
      result = index;
  }
  close(fd);
  return result;
}

// ---- Offered operations -----------------------------------------------------

// An in-place edit refuses a file the user made read-only, as a rewrite does,
// even where the process could write it.
static bool refuse_read_only(const char* path) {
  if (!file_read_only(path)) return false;
  log_fmt(LOG_FILE_ERROR, "File is read-only, left unchanged: %s\n", path);
  return true;
}

// Opens a record for the head edits (write) or a read; fd and its head, or -1
// after the message.
static int open_record(const char* path, int index, u8* head, std::optional<TargetLock>& hold,
                       bool write) {
  // On success the caller closes the descriptor, and for a write it keeps hold until its writes
  // are done.
  char cur[FILE_PATH_MAX + 1];
  if (index < 0) {
    log_text("Bad index entry\n", LOG_NOTICE);
    return -1;
  }
  if (!path && !current_puzzle_path(cur)) {
    report_open_failure("Can't open puzzle file\n", LOG_FILE_ERROR, cur, ENAMETOOLONG);
    return -1;
  }
  if (!path) path = cur;
  if (write && refuse_read_only(path)) return -1;
  int fd = write ? open_locked(path, O_RDWR, hold) : open_regular(path, O_RDONLY);
  // The reason for a missing lock is already logged, so only a failed open reports errno.
  if (fd == OPEN_NO_LOCK) log_text("Can't open puzzle file\n", LOG_FILE_ERROR);
  if (fd == -1) report_open_failure("Can't open puzzle file\n", LOG_FILE_ERROR, path, errno);
  if (fd < 0) return -1;
  u8 header[PUZZLE_HEADER_SIZE];
  const bool have_header = read_at(fd, header, sizeof header, 0) == PUZZLE_HEADER_SIZE;
  int count = have_header ? get_i32(header + H_COUNT) : 0;
  // A write lands only in a file the index would read whole.
  if (write && (!have_header || count < 0 || count > MAX_PUZZLES ||
                file_length(fd) < puzzle_extent(count))) {
    report_damaged(path);
    close(fd);
    return -1;
  }
  // The order matters: the head is read only after index is known to lie below count.
  const char* fail = nullptr;
  if (count <= 0)
    fail = "Empty puzzle file\n";
  else if (index >= count)
    fail = "Beyond end of pfile\n";
  else if (read_at(fd, head, PUZZLE_HEAD_SIZE, record_offset(index)) != PUZZLE_HEAD_SIZE ||
           get_i32(head + R_MAGIC) != PUZZLE_MAGIC)
    fail = "Invalid file entry\n";
  if (fail) {
    log_text(fail, LOG_NOTICE);
    close(fd);
    return -1;
  }
  return fd;
}

void rename_puzzle(const char* name, const char* path, int index) {
  u8 head[PUZZLE_HEAD_SIZE];
  std::optional<TargetLock> file_lock;
  int fd = open_record(path, index, head, file_lock, true);
  if (fd < 0) return;
  // The whole field is written, zeros included, so a shorter name leaves no end of the old one
  // behind.
  u8 field[PUZZLE_NAME_MAX + 1] = {};
  cut_name((char*)field, name);
  // Only the file changes here; g_case_name and the list from read_puzzle_index keep the old name
  // until they are read again.
  if (!write_at(fd, field, sizeof field, record_offset(index) + PUZZLE_NAME_OFFSET))
    log_text("Can't rename puzzle\n", LOG_FILE_ERROR);
  close(fd);
}

// For a read, url must have room for PUZZLE_URL_SIZE bytes, and it stays as it was when the record
// cannot be opened. For a write, a longer text is cut to PUZZLE_URL_SIZE - 1 bytes.
void access_puzzle_url(char* url, const char* path, int index, int write) {
  u8 head[PUZZLE_HEAD_SIZE];
  std::optional<TargetLock> file_lock;
  int fd = open_record(path, index, head, file_lock, write != 0);
  if (fd < 0) return;
  long field = record_offset(index) + PUZZLE_URL_OFFSET;
  bool ok = true;
  if (write) {
    // The URL flag follows what is stored, so only a write changes it.
    u32 flags = get_u32(head + R_FLAGS) & ~PUZZLE_HAS_URL;
    if (is_http_url(url)) flags |= PUZZLE_HAS_URL;
    put_u32(head + R_FLAGS, flags);
    u8 text[PUZZLE_URL_SIZE] = {};
    std::memcpy(text, url, strnlen(url, PUZZLE_URL_SIZE - 1));
    // The head with its flag goes first, and the text is not attempted if that fails.
    ok = write_at(fd, head, sizeof head, record_offset(index)) &&
         write_at(fd, text, sizeof text, field);
  } else {
    // A field that is not whole in the file reads as an empty URL; the line below ends one that
    // fills the field without a NUL.
    if (read_at(fd, url, PUZZLE_URL_SIZE, field) != PUZZLE_URL_SIZE) url[0] = 0;
    url[PUZZLE_URL_SIZE - 1] = 0;
  }
  if (!ok) log_text("Can't write puzzle URL\n", LOG_FILE_ERROR);
  close(fd);
}

// Stores g_cur_case as the file's default by rewriting just the header. A result of 1 says that
// the file was opened for the edit, not that an index was stored.
int set_default_case() {
  char path[FILE_PATH_MAX + 1];
  std::optional<TargetLock> file_lock;
  bool have_path = current_puzzle_path(path);
  if (have_path && refuse_read_only(path)) return 0;
  int fd = have_path ? open_locked(path, O_RDWR, file_lock) : -1;
  if (fd == OPEN_NO_LOCK) log_text("Can't set default case\n", LOG_ERROR);
  if (fd == -1) report_open_failure("Can't set default case\n", LOG_ERROR, path, errno);
  if (fd < 0) return 0;
  u8 header[PUZZLE_HEADER_SIZE];
  if (read_at(fd, header, sizeof header, 0) == PUZZLE_HEADER_SIZE) {
    check_file_version(header);
    int cur = g_cur_case;
    // A puzzle of no record (-1) has no index to remember.
    if (cur >= 0 && cur < get_i32(header + H_COUNT)) {
      // Count and version go back as they were read under the same lock, so only the default case
      // changes.
      put_i32(header + H_CASE, cur);
      if (write_at(fd, header, sizeof header, 0))
        case_num = cur;
      else
        report_open_failure("Can't set default case\n", LOG_ERROR, path, errno);
    }
  }
  close(fd);
  return 1;
}
