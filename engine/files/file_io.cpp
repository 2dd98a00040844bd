#include "engine/files/file_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/log.h"
#include "engine/core/stopwatch.h"
#include "engine/host.h"

static ssize_t plain_pwrite(int fd, const void* buf, size_t n, off_t off) {
  return ::pwrite(fd, buf, n, off);
}
static int plain_rename(const char* from, const char* to) { return ::rename(from, to); }

ssize_t (*g_io_pwrite)(int, const void*, size_t, off_t) = plain_pwrite;
int (*g_io_rename)(const char*, const char*) = plain_rename;

i64 tick_record_id() { return (i64)(i32)(u32)read_tick(); }
i64 (*g_io_new_id)() = tick_record_id;

static const char TEMP_NAME[] = "___temp.tmp";

bool join_path(char* out, const char* dir, const char* name) {
  int n = snprintf(out, FILE_PATH_MAX + 1, "%s/%s", dir, name);
  if (n < 0 || n > FILE_PATH_MAX) {
    out[0] = 0;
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

long read_file(const char* path, u8* buf, long cap) {
  int fd = ::open(path, O_RDONLY);
  if (fd < 0) return -1;
  long len = file_length(fd);
  if (len > cap) len = cap;
  long got = len > 0 ? read_at(fd, buf, (size_t)len, 0) : 0;
  ::close(fd);
  return got;
}

// The temporary file lies in the target's directory so that the rename never
// crosses a file system.
static void temp_path_for(char* out, const char* path) {
  const char* slash = strrchr(path, '/');
  if (!slash) {
    snprintf(out, FILE_PATH_MAX + 1, "%s", TEMP_NAME);
    return;
  }
  int dir_len = (int)(slash - path);
  if (snprintf(out, FILE_PATH_MAX + 1, "%.*s/%s", dir_len, path, TEMP_NAME) > FILE_PATH_MAX)
    out[0] = 0;
}

int replace_file(const char* path, const u8* data, long n) {
  // A rename would replace a file the user made read-only.
  if (access(path, F_OK) == 0 && access(path, W_OK) != 0) {
    log_fmt(LOG_FILE_ERROR, "File is read-only, left unchanged: %s\n", path);
    return REPLACE_FAILED;
  }
  char temp[FILE_PATH_MAX + 1];
  temp_path_for(temp, path);
  if (!temp[0]) return REPLACE_NO_TEMP;
  int fd = ::open(temp, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return REPLACE_NO_TEMP;
  errno = 0;
  bool ok = write_at(fd, data, (size_t)n, 0);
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
  if (g_io_rename(temp, path) != 0) {
    log_fmt(LOG_FILE_ERROR, "Rename failed, %s unchanged: %s\n", path, strerror(errno));
    ::unlink(temp);
    return REPLACE_FAILED;
  }
  return REPLACE_OK;
}
