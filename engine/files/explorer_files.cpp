#include "engine/files/explorer_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/core/name_text.h"
#include "engine/files/file_io.h"
#include "engine/host.h"

int (*g_pfe_ask_erase)() = nullptr;
i32 g_pfe_no_confirm = 0;

int path_depth(const char* rel) {
  int n = 0;
  for (const char* p = rel; *p; p++)
    if (*p == '/' || *p == '\\') n++;
  return n > PFE_DEPTH_MAX ? PFE_DEPTH_MAX : n;
}

char* puzzle_display_name(char* rel) {
  char* name = std::strrchr(rel, '/');
  if (!name) name = std::strrchr(rel, '\\');
  name = name ? name + 1 : rel;
  if (g_pfe_kind != 1) return name;
  for (int i = 0; i < 4 && ((*name >= '0' && *name <= '9') || *name == '_'); i++) name++;
  for (char* p = name; *p; p++)
    if (*p == '_') *p = ' ';
  return name;
}

namespace {

struct DirEntry {
  std::string name;
  bool is_dir;
};

// The entries of the open directory fd worth showing: real directories, and
// regular files (or links to them) whose names hold ".sud", but not the
// program's temporaries. A pipe, socket or device so named is left out:
// opening it would block or read no puzzle.
void list_dir(int fd, std::vector<DirEntry>* dirs, std::vector<DirEntry>* files) {
  DIR* d = fdopendir(fd);
  if (!d) {
    close(fd);
    return;
  }
  while (dirent* e = readdir(d)) {
    const char* n = e->d_name;
    if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))) continue;
    // A copy or rewrite under way, or one a dead writer left: no puzzles.
    if (own_temp_name(n)) continue;
    unsigned char type = e->d_type;
    const size_t len = std::strlen(n);
    // The lock files earlier writers left are no puzzle files.
    const bool lock = len > 5 && std::strcmp(n + len - 5, ".lock") == 0;
    const bool puzzle = !lock && std::strstr(n, ".sud") != nullptr;
    // Most names of a big directory are neither: they cost no stat.
    if (type != DT_DIR && type != DT_UNKNOWN && !(puzzle && type == DT_LNK)) {
      if (puzzle && type == DT_REG) files->push_back({n, false});
      continue;
    }
    struct stat st;
    if (fstatat(dirfd(d), n, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(st.st_mode)) dirs->push_back({n, true});
    else if (puzzle && S_ISLNK(st.st_mode)) {
      // A link shows when it leads to a regular file; links to directories
      // are not followed.
      if (fstatat(dirfd(d), n, &st, 0) == 0 && S_ISREG(st.st_mode)) files->push_back({n, false});
    } else if (puzzle && S_ISREG(st.st_mode)) files->push_back({n, false});
  }
  closedir(d);
  auto by_name = [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; };
  std::sort(dirs->begin(), dirs->end(), by_name);
  std::sort(files->begin(), files->end(), by_name);
}

// Lists the open directory fd (closed here), which path names, into out under
// parent; false once the tree is full. What dead writers left there goes
// first.
bool scan_dir(int fd, const std::string& path, const std::string& prefix, int parent, int depth,
              std::vector<PfeEntry>* out) {
  remove_stale_temps(path.c_str());
  std::vector<DirEntry> dirs, files;
  int list_fd = dup(fd);
  if (list_fd >= 0) list_dir(list_fd, &dirs, &files);
  bool room = true;
  for (const DirEntry& e : dirs) {
    if ((int)out->size() >= PFE_TREE_MAX) { room = false; break; }
    std::string rel = prefix + e.name;
    // The depth stack has no word for a directory this deep.
    if (rel.size() > PFE_REL_PATH_MAX || depth + 1 > PFE_DEPTH_MAX) continue;
    out->push_back({rel, parent, true});
    const int me = (int)out->size() - 1;
    int sub = openat(fd, e.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (sub >= 0 && !scan_dir(sub, path + "/" + e.name, rel + "/", me, depth + 1, out)) {
      room = false;
      break;
    }
  }
  for (size_t i = 0; room && i < files.size(); i++) {
    if ((int)out->size() >= PFE_TREE_MAX) { room = false; break; }
    std::string rel = prefix + files[i].name;
    if (rel.size() > PFE_REL_PATH_MAX) continue;
    out->push_back({rel, parent, false});
  }
  close(fd);
  return room && (int)out->size() < PFE_TREE_MAX;
}

}  // namespace

bool pfe_scan_tree(const char* root, std::vector<PfeEntry>* out) {
  out->clear();
  out->push_back({"", -1, true});
  int fd = open(root, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  scan_dir(fd, root, "", 0, 0, out);
  return true;
}

static const char SUD_EXT[] = ".sud";
static const size_t SUD_EXT_LEN = sizeof SUD_EXT - 1;

static bool ends_with_sud(const std::string& name) {
  return name.size() > SUD_EXT_LEN && name.compare(name.size() - SUD_EXT_LEN, SUD_EXT_LEN, SUD_EXT) == 0;
}

// One path component of valid UTF-8 without control characters, not blank,
// at most max bytes.
static bool component_ok(const char* name, size_t max) {
  if (!name || !*name) return false;
  if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
  if (std::strpbrk(name, "/\\") || !name_text_ok(name)) return false;
  return std::strlen(name) <= max;
}

bool pfe_name_ok(const char* name) {
  if (!component_ok(name, PFE_ENTRY_NAME_MAX)) return false;
  // The characters a user may give; a file's ".sud" comes on top.
  std::string stem = name;
  if (ends_with_sud(stem)) stem.resize(stem.size() - SUD_EXT_LEN);
  return utf8_chars(stem.c_str(), stem.size()) <= PFE_NAME_MAX;
}

bool pfe_rename_name(const char* answer, bool file, char* out, size_t size) {
  if (!answer || !name_text_ok(answer)) return false;
  const char* ext = file ? SUD_EXT : "";
  const size_t ext_len = std::strlen(ext);
  // A file's answer that already ends in ".sud" keeps one.
  std::string given = answer;
  if (file && ends_with_sud(given)) given.resize(given.size() - SUD_EXT_LEN);
  // Whole characters only: a byte that continues a UTF-8 sequence is never
  // where the cut falls.
  size_t bytes = 0;
  for (int chars = 0; bytes < given.size() && chars < PFE_NAME_MAX; chars++) {
    size_t next = bytes + 1;
    while (next < given.size() && (given[next] & 0xC0) == 0x80) next++;
    if (next + ext_len > PFE_ENTRY_NAME_MAX) break;
    bytes = next;
  }
  if (bytes == 0) return false;
  std::string name(given, 0, bytes);
  // The name without its extension is a name of its own: "." is none.
  if (!component_ok(name.c_str(), PFE_ENTRY_NAME_MAX)) return false;
  name += ext;
  if (name.size() + 1 > size || !component_ok(name.c_str(), PFE_ENTRY_NAME_MAX)) return false;
  std::memcpy(out, name.c_str(), name.size() + 1);
  return true;
}

static bool name_from_answer(const char* answer, const char* suffix, char* out, size_t size) {
  if (!answer) return false;
  const char* dot = std::strchr(answer, '.');
  size_t n = dot ? (size_t)(dot - answer) : std::strlen(answer);
  // The limit is one of characters, the extension not counted.
  if (n == 0 || utf8_chars(answer, n) > PFE_NAME_MAX) return false;
  std::string name(answer, n);
  if (!component_ok(name.c_str(), PFE_ENTRY_NAME_MAX)) return false;
  name += suffix;
  if (name.size() + 1 > size || !pfe_name_ok(name.c_str())) return false;
  std::memcpy(out, name.c_str(), name.size() + 1);
  return true;
}

bool pfe_new_file_name(const char* answer, char* out, size_t size) { return name_from_answer(answer, ".sud", out, size); }
bool pfe_new_dir_name(const char* answer, char* out, size_t size) { return name_from_answer(answer, "", out, size); }

bool pfe_replace_last(const char* rel, const char* name, char* out, size_t size) {
  const char* slash = std::strrchr(rel, '/');
  size_t keep = slash ? (size_t)(slash - rel) + 1 : 0;
  size_t n = std::strlen(name);
  if (keep + n + 1 > size) return false;
  std::memmove(out, rel, keep);
  std::memcpy(out + keep, name, n + 1);
  return true;
}

bool pfe_exists(const char* path) {
  struct stat st;
  return lstat(path, &st) == 0;
}

bool pfe_is_dir(const char* path) {
  struct stat st;
  return lstat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

void (*g_pfe_walk_progress)(int done) = nullptr;

namespace {

int s_walk_done = 0;

void walk_step() {
  s_walk_done++;
  if (g_pfe_walk_progress) g_pfe_walk_progress(s_walk_done);
}

int count_at(int dir, const char* name, int depth, int limit, int n) {
  struct stat st;
  if (n >= limit || fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return n;
  n++;
  if (!S_ISDIR(st.st_mode) || depth > PFE_WALK_DEPTH_MAX) return n;
  int fd = openat(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return n;
  DIR* d = fdopendir(fd);
  if (!d) {
    close(fd);
    return n;
  }
  while (dirent* e = readdir(d)) {
    const char* c = e->d_name;
    if (c[0] == '.' && (c[1] == 0 || (c[1] == '.' && c[2] == 0))) continue;
    n = count_at(dirfd(d), c, depth + 1, limit, n);
    if (n >= limit) break;
  }
  closedir(d);
  return n;
}

// Copies the regular file src_dir/sname into the open file out.
bool fill_file(int src_dir, const char* sname, int out, mode_t mode) {
  int in = openat(src_dir, sname, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (in < 0) return false;
  bool ok = true;
  char buf[65536];
  for (;;) {
    ssize_t r = read(in, buf, sizeof buf);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) { ok = false; break; }
    if (r == 0) break;
    for (ssize_t done = 0; done < r;) {
      ssize_t w = write(out, buf + done, (size_t)(r - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) { ok = false; break; }
      done += w;
    }
    if (!ok) break;
  }
  if (ok && fchmod(out, mode & 07777) != 0) ok = false;
  close(in);
  return ok;
}

// Copies the regular file src_dir/sname into dst_dir/dname, which must not exist.
bool copy_file_at(int src_dir, const char* sname, int dst_dir, const char* dname, mode_t mode) {
  int out = openat(dst_dir, dname, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (out < 0) return false;
  bool ok = fill_file(src_dir, sname, out, mode);
  if (close(out) != 0) ok = false;
  if (!ok) unlinkat(dst_dir, dname, 0);
  return ok;
}

bool copy_entry_at(int src_dir, const char* sname, int dst_dir, const char* dname, int depth);

// Copies the entries of the directory src_dir/sname into the open directory to.
bool fill_dir(int src_dir, const char* sname, int to, mode_t mode, int depth) {
  if (depth > PFE_WALK_DEPTH_MAX) return false;
  int from = openat(src_dir, sname, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (from < 0) return false;
  DIR* d = fdopendir(from);
  if (!d) {
    close(from);
    return false;
  }
  bool ok = true;
  while (dirent* e = readdir(d)) {
    const char* n = e->d_name;
    if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))) continue;
    if (!copy_entry_at(dirfd(d), n, to, n, depth + 1)) ok = false;
  }
  closedir(d);
  if (fchmod(to, mode & 07777) != 0) ok = false;
  return ok;
}

bool copy_tree_at(int src_dir, const char* sname, int dst_dir, const char* dname, mode_t mode, int depth) {
  if (depth > PFE_WALK_DEPTH_MAX || mkdirat(dst_dir, dname, 0700) != 0) return false;
  int to = openat(dst_dir, dname, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (to < 0) return false;
  bool ok = fill_dir(src_dir, sname, to, mode, depth);
  close(to);
  return ok;
}

bool copy_link_at(int src_dir, const char* sname, int dst_dir, const char* dname) {
  char target[4096];
  ssize_t n = readlinkat(src_dir, sname, target, sizeof target - 1);
  if (n < 0) return false;
  target[n] = 0;
  return symlinkat(target, dst_dir, dname) == 0;
}

bool copy_entry_at(int src_dir, const char* sname, int dst_dir, const char* dname, int depth) {
  struct stat st;
  if (fstatat(src_dir, sname, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  walk_step();
  if (S_ISDIR(st.st_mode)) return copy_tree_at(src_dir, sname, dst_dir, dname, st.st_mode, depth);
  if (S_ISREG(st.st_mode)) return copy_file_at(src_dir, sname, dst_dir, dname, st.st_mode);
  if (S_ISLNK(st.st_mode)) return copy_link_at(src_dir, sname, dst_dir, dname);
  // Devices, pipes and sockets are not puzzle data.
  return true;
}

bool remove_entry_at(int dir, const char* name, int depth) {
  return remove_tree_at(dir, name, walk_step, depth);
}

// The directory of path opened, and its last component; false when path has
// no last component.
struct Split {
  int dir = -1;
  std::string name;
  ~Split() {
    if (dir >= 0) close(dir);
  }
};
bool split_open(const char* path, Split* s) {
  std::string p(path);
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  size_t slash = p.rfind('/');
  std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : p.substr(0, slash);
  s->name = slash == std::string::npos ? p : p.substr(slash + 1);
  if (s->name.empty() || s->name == "." || s->name == "..") return false;
  s->dir = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return s->dir >= 0;
}

// Tries at a temporary name that a tidy took between its making and its lock.
const int COPY_TEMP_TRIES = 8;

// Copies the file or directory src_dir/sname to dst_dir/dname through a
// temporary name beside the target, renamed at the end: a copy that fails
// half way leaves nothing behind, under the target's name or another. The
// temporary stays locked while it is filled, so that no tidy takes it and
// one left by a killed copy is known to be dead.
bool copy_whole_at(int src_dir, const char* sname, int dst_dir, const char* dname) {
  struct stat st;
  if (fstatat(src_dir, sname, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  // A link is made in one step: it needs no temporary.
  if (S_ISLNK(st.st_mode)) {
    walk_step();
    return copy_link_at(src_dir, sname, dst_dir, dname);
  }
  if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) {
    errno = EINVAL;
    return false;
  }
  static unsigned s_copy_serial = 0;
  for (int tries = 0; tries < COPY_TEMP_TRIES; tries++) {
    char temp[64];
    struct stat there;
    // A name nobody holds: stale copies of a dead process may share the pid.
    do {
      std::snprintf(temp, sizeof temp, "%s%ld.%u", COPY_TEMP_STEM, (long)getpid(), s_copy_serial++);
    } while (fstatat(dst_dir, temp, &there, AT_SYMLINK_NOFOLLOW) == 0);
    if (errno != ENOENT) return false;
    const bool dir = S_ISDIR(st.st_mode);
    int out = -1;
    if (dir ? mkdirat(dst_dir, temp, 0700) != 0
            : (out = openat(dst_dir, temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)) < 0)
      return false;
    int lock = lock_new_entry_at(dst_dir, temp);
    if (lock < 0) {
      if (out >= 0) close(out);
      remove_tree_at(dst_dir, temp, nullptr, 0);
      continue;
    }
    walk_step();
    bool ok;
    if (dir) {
      // The lock's descriptor is the new directory itself.
      ok = fill_dir(src_dir, sname, lock, st.st_mode, 0);
    } else {
      ok = fill_file(src_dir, sname, out, st.st_mode);
      if (close(out) != 0) ok = false;
    }
    ok = ok && renameat2(dst_dir, temp, dst_dir, dname, RENAME_NOREPLACE) == 0;
    const int err = errno;
    if (!ok) remove_tree_at(dst_dir, temp, nullptr, 0);
    close(lock);
    errno = err;
    return ok;
  }
  return false;
}

}  // namespace

int pfe_count_entries(const char* path, int limit) {
  Split s;
  if (!path || !split_open(path, &s)) return 0;
  return count_at(s.dir, s.name.c_str(), 0, limit, 0);
}

int sud_copy_dir(const char* source, const char* target, int operation, int flags) {
  if (!source) return SUD_FAILED;
  s_walk_done = 0;
  const bool is_dir = pfe_is_dir(source);
  const bool forced = (flags & SUD_FORCED) || g_pfe_no_confirm == 1;
  if (operation == SUD_DELETE) {
    if (!forced && g_pfe_ask_erase && g_pfe_ask_erase() != 1) return SUD_CANCELLED;
    Split s;
    if (!split_open(source, &s)) return SUD_FAILED;
    struct stat st;
    if (fstatat(s.dir, s.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
      return forced && errno == ENOENT ? SUD_DONE : SUD_FAILED;
    if (is_dir && !(flags & SUD_IS_DIR)) return SUD_FAILED;
    return remove_entry_at(s.dir, s.name.c_str(), 0) ? SUD_DONE : SUD_FAILED;
  }
  if (operation != SUD_COPY && operation != SUD_MOVE) return SUD_FAILED;
  if (!target || (is_dir && !(flags & SUD_IS_DIR))) return SUD_FAILED;
  Split from, to;
  if (!split_open(source, &from) || !split_open(target, &to)) return SUD_FAILED;
  struct stat st;
  if (fstatat(from.dir, from.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return SUD_FAILED;
  // Never replace what is there.
  if (fstatat(to.dir, to.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT) return SUD_FAILED;
  if (operation == SUD_MOVE) {
    if (renameat2(from.dir, from.name.c_str(), to.dir, to.name.c_str(), RENAME_NOREPLACE) == 0) return SUD_DONE;
    if (errno != EXDEV) return SUD_FAILED;
    if (!copy_whole_at(from.dir, from.name.c_str(), to.dir, to.name.c_str())) return SUD_FAILED;
    return remove_entry_at(from.dir, from.name.c_str(), 0) ? SUD_DONE : SUD_FAILED;
  }
  return copy_whole_at(from.dir, from.name.c_str(), to.dir, to.name.c_str()) ? SUD_DONE : SUD_FAILED;
}

bool pfe_make_clip_dir(const char* dir) {
  if (mkdir(dir, 0777) == 0) return true;
  return errno == EEXIST && pfe_is_dir(dir);
}

bool pfe_remove_clip_entry(const char* dir, const char* path) {
  if (!dir || !path || !*dir) return false;
  size_t n = std::strlen(dir);
  if (std::strncmp(path, dir, n) != 0 || path[n] != '/') return false;
  const char* name = path + n + 1;
  if (!pfe_name_ok(name)) return false;
  int fd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  s_walk_done = 0;
  bool ok = remove_entry_at(fd, name, 0);
  close(fd);
  return ok;
}

bool is_http_url(const char* text) {
  if (!text) return false;
  const char* rest = nullptr;
  if (std::strncmp(text, "http://", 7) == 0) rest = text + 7;
  else if (std::strncmp(text, "https://", 8) == 0) rest = text + 8;
  if (!rest || !std::strchr(rest, '.')) return false;
  for (const char* p = text; *p; p++) {
    unsigned char c = (unsigned char)*p;
    if (c <= 0x20 || c == 0x7f) return false;
  }
  return true;
}
