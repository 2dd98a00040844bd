#include "engine/files/file_io.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/log.h"
#include "engine/core/stopwatch.h"
#include "engine/host.h"

static ssize_t plain_pwrite(int fd, const void* buf, size_t n, off_t off) {
  return ::pwrite(fd, buf, n, off);
}
static int plain_rename(const char* from, const char* to) { return ::rename(from, to); }
static int plain_mkstemp(char* name_template) { return ::mkostemp(name_template, O_CLOEXEC); }

ssize_t (*g_io_pwrite)(int, const void*, size_t, off_t) = plain_pwrite;
int (*g_io_rename)(const char*, const char*) = plain_rename;
int (*g_io_mkstemp)(char*) = plain_mkstemp;

i64 tick_record_id() { return (i64)(i32)(u32)read_tick(); }
i64 (*g_io_new_id)() = tick_record_id;

// Resolved targets may be longer than the paths the operations accept.
static const int TARGET_PATH_MAX = PATH_MAX;
static const int SYMLINK_HOPS_MAX = 16;
static const char TEMP_STEM[] = "___temp.";
static const char LOCK_SUFFIX[] = ".lock";

bool join_path(char* out, const char* dir, const char* name) {
  int n = snprintf(out, FILE_PATH_MAX + 1, "%s/%s", dir, name);
  if (n < 0 || n > FILE_PATH_MAX) {
    errno = ENAMETOOLONG;
    return false;
  }
  return true;
}

long read_at(int fd, void* buf, size_t n, long off) {
  size_t got = 0;
  while (got < n) {
    ssize_t r = ::pread(fd, (u8*)buf + got, n - got, off + (long)got);
    if (r < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (r == 0) break;
    got += (size_t)r;
  }
  return (long)got;
}

bool write_at(int fd, const void* buf, size_t n, long off) {
  size_t done = 0;
  while (done < n) {
    ssize_t r = g_io_pwrite(fd, (const u8*)buf + done, n - done, off + (long)done);
    if (r < 0 && errno == EINTR) continue;
    if (r == 0) errno = ENOSPC;
    if (r <= 0) return false;
    done += (size_t)r;
  }
  return true;
}

long file_length(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0) return -1;
  return (long)st.st_size;
}

int open_regular(const char* path, int flags) {
  int fd = ::open(path, flags | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  const bool seen = fstat(fd, &st) == 0;
  if (!seen || !S_ISREG(st.st_mode)) {
    int err = !seen ? errno : S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    ::close(fd);
    errno = err;
    return -1;
  }
  if (!(flags & O_NONBLOCK)) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

long read_file(const char* path, u8* buf, long cap, bool* larger) {
  if (larger) *larger = false;
  int fd = open_regular(path, O_RDONLY);
  if (fd < 0) return -1;
  long len = file_length(fd);
  if (len > cap) {
    if (larger) *larger = true;
    len = cap;
  }
  long got = len > 0 ? read_at(fd, buf, (size_t)len, 0) : 0;
  int err = errno;
  ::close(fd);
  errno = err;
  return got;
}

void log_file_reason(const char* path, int err) {
  // A log line holds 255 characters: a long path keeps its end.
  const int shown_max = 180;
  int len = (int)strlen(path);
  const char* cut = len > shown_max ? "..." : "";
  struct stat st;
  const bool odd = err == EINVAL && stat(path, &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
  log_fmt(LOG_FILE_ERROR, "%s%s: %s\n", cut, len > shown_max ? path + len - shown_max : path,
          odd ? "not a regular file" : strerror(err));
}

bool file_read_only(const char* path) {
  struct stat st;
  if (stat(path, &st) != 0) return false;
  // The permission bits say what the user wants even where root may write.
  return (st.st_mode & 0222) == 0 || access(path, W_OK) != 0;
}

// The file a write of path lands on: path itself, or what its chain of
// symbolic links points at (a dangling link names the file to create).
static bool resolve_target(char* out, const char* path) {
  if (snprintf(out, TARGET_PATH_MAX, "%s", path) >= TARGET_PATH_MAX) return false;
  for (int hop = 0; hop < SYMLINK_HOPS_MAX; hop++) {
    struct stat st;
    if (lstat(out, &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    char link[TARGET_PATH_MAX];
    ssize_t n = readlink(out, link, sizeof link - 1);
    if (n < 0) return false;
    link[n] = 0;
    if (link[0] == '/') {
      std::memcpy(out, link, (size_t)n + 1);
      continue;
    }
    // A relative link is relative to the directory that holds it.
    char* slash = strrchr(out, '/');
    int dir_len = slash ? (int)(slash - out) + 1 : 0;
    char next[TARGET_PATH_MAX];
    if (snprintf(next, sizeof next, "%.*s%s", dir_len, out, link) >= (int)sizeof next)
      return false;
    std::memcpy(out, next, strlen(next) + 1);
  }
  errno = ELOOP;
  return false;
}

// "<dir>/___temp.XXXXXX" in the target's directory, so that the rename never
// crosses a file system and two writers never share a temporary name.
static bool temp_template(char* out, const char* target) {
  const char* slash = strrchr(target, '/');
  int n = slash ? snprintf(out, TARGET_PATH_MAX, "%.*s/%sXXXXXX", (int)(slash - target), target,
                           TEMP_STEM)
                : snprintf(out, TARGET_PATH_MAX, "%sXXXXXX", TEMP_STEM);
  return n > 0 && n < TARGET_PATH_MAX;
}

TargetLock::TargetLock(const char* path) : fd_(-1) {
  char target[TARGET_PATH_MAX], lock[TARGET_PATH_MAX + sizeof LOCK_SUFFIX];
  if (!resolve_target(target, path)) {
    log_fmt(LOG_FILE_ERROR, "Can't lock %s: %s\n", path, strerror(errno));
    return;
  }
  snprintf(lock, sizeof lock, "%s%s", target, LOCK_SUFFIX);
  int fd = ::open(lock, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  // A lock file made by another user still locks when it can be read.
  if (fd < 0 && errno == EACCES) fd = ::open(lock, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    log_fmt(LOG_FILE_ERROR, "Can't lock %s: %s\n", lock, strerror(errno));
    return;
  }
  while (flock(fd, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    log_fmt(LOG_FILE_ERROR, "Can't lock %s: %s\n", lock, strerror(errno));
    ::close(fd);
    return;
  }
  fd_ = fd;
}

// The lock file stays: removing it would let a waiter lock a file that a
// newcomer no longer sees.
TargetLock::~TargetLock() {
  if (fd_ >= 0) ::close(fd_);
}

int replace_file_locked(const char* path, const u8* data, long n) {
  char target[TARGET_PATH_MAX], temp[TARGET_PATH_MAX];
  if (!resolve_target(target, path) || !temp_template(temp, target)) {
    log_fmt(LOG_FILE_ERROR, "Can't create temporary file for %s: %s\n", path, strerror(errno));
    return REPLACE_NO_TEMP;
  }
  struct stat st;
  bool exists = stat(target, &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {
    log_fmt(LOG_FILE_ERROR, "Not a regular file, left unchanged: %s\n", path);
    return REPLACE_FAILED;
  }
  // A rename would replace a file the user made read-only.
  if (exists && file_read_only(target)) {
    log_fmt(LOG_FILE_ERROR, "File is read-only, left unchanged: %s\n", path);
    return REPLACE_FAILED;
  }
  int fd = g_io_mkstemp(temp);
  if (fd < 0) {
    log_fmt(LOG_FILE_ERROR, "Can't create temporary file for %s: %s\n", path, strerror(errno));
    return REPLACE_NO_TEMP;
  }
  errno = 0;
  bool ok = true;
  // The new file keeps the old one's permission bits; a new file gets 0600.
  if (fchmod(fd, exists ? (st.st_mode & 07777) : 0600) != 0) ok = false;
  if (ok) ok = write_at(fd, data, (size_t)n, 0);
  int err = errno;
  if (ok && ::fsync(fd) != 0) {
    ok = false;
    err = errno;
  }
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    log_fmt(LOG_FILE_ERROR, "Write failed, %s unchanged: %s\n", path,
            err ? strerror(err) : "short write");
    ::unlink(temp);
    return REPLACE_FAILED;
  }
  if (g_io_rename(temp, target) != 0) {
    log_fmt(LOG_FILE_ERROR, "Rename failed, %s unchanged: %s\n", path, strerror(errno));
    ::unlink(temp);
    return REPLACE_FAILED;
  }
  return REPLACE_OK;
}

int replace_file(const char* path, const u8* data, long n) {
  TargetLock hold(path);
  // Like a temporary that cannot be made: the caller's open message follows.
  if (!hold.ok()) return REPLACE_NO_TEMP;
  return replace_file_locked(path, data, n);
}
