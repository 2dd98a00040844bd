#include "engine/files/file_io.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

// A waiter that wakes on a replaced file locks again; a file replaced this
// often while waiting means something other than a rewrite is at work.
static const int LOCK_RETRIES_MAX = 1000;

TargetLock::TargetLock(const char* path) : fd_(-1), ok_(false) {
  char target[TARGET_PATH_MAX];
  if (!resolve_target(target, path)) {
    log_fmt(LOG_FILE_ERROR, "Can't lock %s: %s\n", path, strerror(errno));
    return;
  }
  for (int tries = 0; tries < LOCK_RETRIES_MAX; tries++) {
    // Read-write where allowed: where flock is emulated (NFS) an exclusive
    // lock needs it. Nothing is written through this descriptor.
    const int how = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int fd = ::open(target, O_RDWR | how);
    if (fd < 0 && errno != ENOENT && errno != ELOOP) fd = ::open(target, O_RDONLY | how);
    if (fd < 0 && errno == ENOENT) {
      ok_ = true;
      return;
    }
    if (fd < 0) {
      log_fmt(LOG_FILE_ERROR, "Can't lock %s: %s\n", target, strerror(errno));
      return;
    }
    struct stat held, now;
    if (fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
      log_fmt(LOG_FILE_ERROR, "Not a regular file, left unchanged: %s\n", path);
      ::close(fd);
      return;
    }
    int r;
    while ((r = flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (r != 0) {
      log_fmt(LOG_FILE_ERROR, "Can't lock %s: %s\n", target, strerror(errno));
      ::close(fd);
      return;
    }
    // The lock counts only while the name still holds the locked file.
    if (lstat(target, &now) == 0 && now.st_dev == held.st_dev && now.st_ino == held.st_ino) {
      fd_ = fd;
      ok_ = true;
      return;
    }
    ::close(fd);
  }
  log_fmt(LOG_FILE_ERROR, "Can't lock %s: %s\n", target, strerror(EAGAIN));
}

TargetLock::~TargetLock() {
  if (fd_ >= 0) ::close(fd_);
}

// "___temp.XXXXXX", as mkstemp fills the template.
static bool rewrite_temp_name(const char* name) {
  static const char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  const size_t stem = sizeof TEMP_STEM - 1;
  if (std::strncmp(name, TEMP_STEM, stem) != 0 || std::strlen(name) != stem + 6) return false;
  for (const char* p = name + stem; *p; p++)
    if (!std::strchr(kAlphabet, *p)) return false;
  return true;
}

// Decimal digits up to end, at least one.
static bool all_digits(const char* p, const char* end) {
  if (p == end) return false;
  for (; p < end; p++)
    if (*p < '0' || *p > '9') return false;
  return true;
}

bool copy_temp_name(const char* name) {
  const size_t stem = sizeof COPY_TEMP_STEM - 1;
  if (std::strncmp(name, COPY_TEMP_STEM, stem) != 0) return false;
  const char* pid = name + stem;
  const char* dot = std::strchr(pid, '.');
  return dot && all_digits(pid, dot) && all_digits(dot + 1, dot + 1 + std::strlen(dot + 1));
}

bool own_temp_name(const char* name) { return rewrite_temp_name(name) || copy_temp_name(name); }

bool remove_tree_at(int dir, const char* name, void (*each)(), int depth) {
  struct stat st;
  if (fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
  if (each) each();
  if (!S_ISDIR(st.st_mode)) return unlinkat(dir, name, 0) == 0;
  if (depth > TREE_DEPTH_MAX) return false;
  int fd = openat(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  DIR* d = fdopendir(fd);
  if (!d) {
    ::close(fd);
    return false;
  }
  bool ok = true;
  while (dirent* e = readdir(d)) {
    const char* n = e->d_name;
    if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))) continue;
    if (!remove_tree_at(dirfd(d), n, each, depth + 1)) ok = false;
  }
  closedir(d);
  return ok && unlinkat(dir, name, AT_REMOVEDIR) == 0;
}

int lock_new_entry_at(int dir, const char* name) {
  int fd = openat(dir, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat mine, named;
  // Where the file system has no locks, no tidy can take it either.
  const bool taken = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  if (!taken && fstat(fd, &mine) == 0 && fstatat(dir, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
      mine.st_dev == named.st_dev && mine.st_ino == named.st_ino)
    return fd;
  ::close(fd);
  errno = EAGAIN;
  return -1;
}

// "<name>.lock" beside a file this program writes, as earlier versions left it.
static bool old_lock_name(const char* name) {
  static const char* const kOwnEnds[] = {".rir", ".dfs", ".set", ".bak", ".cbf"};
  size_t len = std::strlen(name), suffix = sizeof LOCK_SUFFIX - 1;
  if (len <= suffix || std::strcmp(name + len - suffix, LOCK_SUFFIX) != 0) return false;
  std::string stem(name, len - suffix);
  if (stem.find(".sud") != std::string::npos) return true;
  for (const char* end : kOwnEnds)
    if (stem.size() > 4 && stem.compare(stem.size() - 4, 4, end) == 0) return true;
  return false;
}

// Removes dir/name when it is this user's and no one holds it locked. Every
// writer of a temporary locks it from just after making it until it is
// renamed or removed, and makes it again when it lost it in between: a
// temporary nobody holds belongs to a writer that is gone. A rewrite's
// temporary is a regular file, a copy's a regular file or a directory. The
// lock files of earlier versions were never locked for long: they go when
// empty and old.
static void remove_if_abandoned(int dir, const char* name, bool lock_file) {
  int fd = openat(dir, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st, now;
  bool stale = fstat(fd, &st) == 0 &&
               (S_ISREG(st.st_mode) || (!lock_file && copy_temp_name(name) && S_ISDIR(st.st_mode))) &&
               st.st_uid == geteuid() &&
               (!lock_file || (st.st_size == 0 && time(nullptr) - st.st_mtime >= STALE_LOCK_SECONDS)) &&
               flock(fd, LOCK_EX | LOCK_NB) == 0 &&
               fstatat(dir, name, &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == st.st_dev &&
               now.st_ino == st.st_ino;
  if (stale) remove_tree_at(dir, name, nullptr, 0);
  ::close(fd);
}

static void tidy_folder(const char* dir) {
  int fd = ::open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  DIR* d = fdopendir(fd);
  if (!d) {
    ::close(fd);
    return;
  }
  std::vector<std::string> temps, locks;
  while (dirent* e = readdir(d)) {
    if (own_temp_name(e->d_name)) temps.push_back(e->d_name);
    else if (old_lock_name(e->d_name)) locks.push_back(e->d_name);
  }
  // Removed after the listing: a directory read while it changes may skip names.
  for (const std::string& n : temps) remove_if_abandoned(dirfd(d), n.c_str(), false);
  for (const std::string& n : locks) remove_if_abandoned(dirfd(d), n.c_str(), true);
  closedir(d);
}

void remove_stale_temps(const char* dir) {
  static std::mutex lock;
  static std::vector<std::string> done;
  {
    std::lock_guard<std::mutex> hold(lock);
    if (std::find(done.begin(), done.end(), dir) != done.end()) return;
    done.push_back(dir);
  }
  tidy_folder(dir);
}

// The directory of a path ("." for a bare name).
static std::string dir_of(const char* path) {
  const char* slash = strrchr(path, '/');
  return slash ? std::string(path, (size_t)(slash - path)) : std::string(".");
}

// Whether a write may replace target (path as the user named it): missing, or
// a regular file that is not read-only; logged when not. Without following,
// the name itself must hold that file: a link, pipe or directory there is
// left alone.
static bool target_writable(const char* target, const char* path, bool follow, struct stat* st,
                            bool* exists) {
  *exists = (follow ? stat(target, st) : lstat(target, st)) == 0;
  if (*exists && !S_ISREG(st->st_mode)) {
    log_fmt(LOG_FILE_ERROR, "Not a regular file, left unchanged: %s\n", path);
    return false;
  }
  // A rename would replace a file the user made read-only.
  if (*exists && file_read_only(target)) {
    log_fmt(LOG_FILE_ERROR, "File is read-only, left unchanged: %s\n", path);
    return false;
  }
  return true;
}

bool replaceable_file(const char* path, bool* exists) {
  struct stat st;
  bool there;
  bool ok = target_writable(path, path, false, &st, &there);
  if (exists) *exists = there;
  return ok;
}

ReplaceWriter::~ReplaceWriter() { discard(); }

void ReplaceWriter::discard() {
  if (fd_ >= 0) ::close(fd_);
  if (!temp_.empty()) ::unlink(temp_.c_str());
  if (hold_ >= 0) ::close(hold_);
  fd_ = hold_ = -1;
  temp_.clear();
}

// A fresh temporary from the template, locked: the lock is taken after the
// file is made, so a tidy may have removed it in between; then it is made
// again. The lock lives in a second descriptor, so that the write's own close
// is checked before the rename.
static int make_locked_temp(char* temp, const char* tmpl, int* hold) {
  const int tries_max = 8;
  for (int tries = 0; tries < tries_max; tries++) {
    std::memcpy(temp, tmpl, strlen(tmpl) + 1);
    int fd = g_io_mkstemp(temp);
    if (fd < 0) return -1;
    struct stat mine, named;
    // Where the file system has no locks, no tidy can take it either.
    const bool taken = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    if (!taken && fstat(fd, &mine) == 0 && lstat(temp, &named) == 0 && mine.st_dev == named.st_dev &&
        mine.st_ino == named.st_ino) {
      *hold = dup(fd);
      return fd;
    }
    ::close(fd);
  }
  errno = EAGAIN;
  return -1;
}

int ReplaceWriter::open(const char* path, bool follow_links) {
  discard();
  shown_ = path;
  char target[TARGET_PATH_MAX], temp[TARGET_PATH_MAX];
  bool named = follow_links ? resolve_target(target, path)
                            : snprintf(target, sizeof target, "%s", path) < (int)sizeof target;
  if (!named || !temp_template(temp, target)) {
    log_fmt(LOG_FILE_ERROR, "Can't create temporary file for %s: %s\n", path,
            strerror(named ? ENAMETOOLONG : errno ? errno : ENAMETOOLONG));
    return REPLACE_NO_TEMP;
  }
  struct stat st;
  bool exists;
  if (!target_writable(target, path, follow_links, &st, &exists)) return REPLACE_FAILED;
  remove_stale_temps(dir_of(temp).c_str());
  char made[TARGET_PATH_MAX];
  int hold = -1;
  int fd = make_locked_temp(made, temp, &hold);
  if (fd < 0) {
    log_fmt(LOG_FILE_ERROR, "Can't create temporary file for %s: %s\n", path, strerror(errno));
    return REPLACE_NO_TEMP;
  }
  fd_ = fd;
  hold_ = hold;
  temp_ = made;
  target_ = target;
  // The new file keeps the old one's permission bits; a new file gets 0600.
  errno = 0;
  if (fchmod(fd_, exists ? (st.st_mode & 07777) : 0600) != 0) return fail(errno);
  return REPLACE_OK;
}

int ReplaceWriter::fail(int err) {
  log_fmt(LOG_FILE_ERROR, "Write failed, %s unchanged: %s\n", shown_.c_str(),
          err ? strerror(err) : "short write");
  discard();
  return REPLACE_FAILED;
}

int ReplaceWriter::commit() {
  if (fd_ < 0) return REPLACE_FAILED;
  if (::fsync(fd_) != 0) return fail(errno);
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) return fail(errno);
  if (g_io_rename(temp_.c_str(), target_.c_str()) != 0) {
    log_fmt(LOG_FILE_ERROR, "Rename failed, %s unchanged: %s\n", shown_.c_str(), strerror(errno));
    discard();
    return REPLACE_FAILED;
  }
  temp_.clear();
  discard();
  return REPLACE_OK;
}

int ReplaceWriter::close_temp() {
  if (fd_ < 0) return REPLACE_FAILED;
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) return fail(errno);
  return REPLACE_OK;
}

int replace_file_locked(const char* path, const u8* data, long n) {
  ReplaceWriter out;
  int r = out.open(path, true);
  if (r != REPLACE_OK) return r;
  errno = 0;
  if (!write_at(out.fd(), data, (size_t)n, 0)) return out.fail(errno);
  return out.commit();
}

int replace_file(const char* path, const u8* data, long n) {
  TargetLock hold(path);
  // Like a temporary that cannot be made: the caller's open message follows.
  if (!hold.ok()) return REPLACE_NO_TEMP;
  return replace_file_locked(path, data, n);
}
