// A preload library that fails exactly one file operation of a program: the
// k-th call, counted over the program's own operations on the files of a
// scratch tree, fails with a chosen errno. libfiu's POSIX wrappers cannot do
// this (they fail with a probability or on every call, and they do not wrap
// openat, renameat2 or lseek, which the DOS layer uses).
//
// Environment:
//   FAULT_SHIM_SCOPE  host directories, separated by ':'; only calls on
//                     paths below them, and on descriptors opened there,
//                     are counted
//   FAULT_SHIM_AT     the number of the call to fail (1 = the first); 0 or
//                     unset counts without failing
//   FAULT_SHIM_ERRNO  the errno of the failed call
//   FAULT_SHIM_LOG    a file to which one line is appended per failed call
//                     ("injected <k> <function> <object>") and, with
//                     FAULT_SHIM_TRACE=1, one line per counted call
//   FAULT_SHIM_FDS    descriptors counted from the start, separated by ','
//                     (1: the console's writes, when it is not a terminal
//                     the test controls)
//   FAULT_SHIM_ONLY   functions that count, separated by ',' (unset: all)
//   FAULT_SHIM_MODE   "fill": the disk fills instead; only writes are
//                     counted, the k-th writes half its bytes and every
//                     later write fails with ENOSPC, as on a full disk
//
// The programs are single-threaded, so the counters need no locking.

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr int kMaxTrackedFd = 65536;

struct ShimState {
  bool configured = false;
  char scope[4096] = {};
  long fail_at = 0;
  int fail_errno = EIO;
  bool trace = false;
  bool fill = false;
  bool full = false;  // fill mode, after the k-th write
  char log_path[PATH_MAX] = {};
  char only[512] = {};  // ",read,write," or empty for every function
  long calls = 0;
  bool tracked[kMaxTrackedFd] = {};
};

ShimState& State() {
  static ShimState state;
  if (!state.configured) {
    state.configured = true;
    if (const char* s = getenv("FAULT_SHIM_SCOPE")) {
      snprintf(state.scope, sizeof state.scope, "%s", s);
    }
    if (const char* s = getenv("FAULT_SHIM_AT")) state.fail_at = atol(s);
    if (const char* s = getenv("FAULT_SHIM_ERRNO")) state.fail_errno = atoi(s);
    if (const char* s = getenv("FAULT_SHIM_TRACE")) state.trace = s[0] == '1';
    if (const char* s = getenv("FAULT_SHIM_MODE")) {
      state.fill = strcmp(s, "fill") == 0;
    }
    if (const char* s = getenv("FAULT_SHIM_LOG")) {
      snprintf(state.log_path, sizeof state.log_path, "%s", s);
    }
    if (const char* s = getenv("FAULT_SHIM_ONLY"); s != nullptr && *s != '\0') {
      snprintf(state.only, sizeof state.only, ",%s,", s);
    }
    if (const char* s = getenv("FAULT_SHIM_FDS")) {
      for (const char* at = s; *at != '\0';) {
        char* end = nullptr;
        const long fd = strtol(at, &end, 10);
        if (fd >= 0 && fd < kMaxTrackedFd) state.tracked[fd] = true;
        if (*end != ',') break;
        at = end + 1;
      }
    }
  }
  return state;
}

template <typename Fn>
Fn Next(const char* name) {
  return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

// True when path lies at or below one of the scope directories.
bool InScopeAbsolute(const char* path) {
  const char* scope = State().scope;
  while (*scope != '\0') {
    const char* end = strchr(scope, ':');
    size_t length = end ? static_cast<size_t>(end - scope) : strlen(scope);
    if (length > 0 && strncmp(path, scope, length) == 0 &&
        (path[length] == '\0' || path[length] == '/')) {
      return true;
    }
    if (!end) break;
    scope = end + 1;
  }
  return false;
}

bool DirectoryOf(int dirfd, char* out, size_t size) {
  if (dirfd == AT_FDCWD) return getcwd(out, size) != nullptr;
  char link[64];
  snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
  ssize_t n = readlink(link, out, size - 1);
  if (n < 0) return false;
  out[n] = '\0';
  return true;
}

bool PathInScope(int dirfd, const char* path) {
  if (path == nullptr || State().scope[0] == '\0') return false;
  if (path[0] == '/') return InScopeAbsolute(path);
  char dir[PATH_MAX];
  if (!DirectoryOf(dirfd, dir, sizeof dir)) return false;
  char full[2 * PATH_MAX];
  snprintf(full, sizeof full, "%s/%s", dir, path);
  return InScopeAbsolute(full);
}

bool FdInScope(int fd) {
  return fd >= 0 && fd < kMaxTrackedFd && State().tracked[fd];
}

void Track(int fd, bool in_scope) {
  if (fd >= 0 && fd < kMaxTrackedFd) State().tracked[fd] = in_scope;
}

void AppendLog(const char* line) {
  ShimState& state = State();
  if (state.log_path[0] == '\0') return;
  static auto real_open = Next<int (*)(const char*, int, ...)>("open");
  static auto real_write = Next<ssize_t (*)(int, const void*, size_t)>("write");
  static auto real_close = Next<int (*)(int)>("close");
  int fd = real_open(state.log_path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC,
                     0644);
  if (fd < 0) return;
  ssize_t ignored = real_write(fd, line, strlen(line));
  (void)ignored;
  real_close(fd);
}

// Counts one call of the program's own file operations and answers whether
// it is the one to fail (errno is then set).
bool CountCall(const char* function, const char* object) {
  ShimState& state = State();
  long number = ++state.calls;
  bool fail = state.fail_at > 0 && number == state.fail_at;
  if (fail || state.trace) {
    char line[PATH_MAX + 128];
    snprintf(line, sizeof line, "%s %ld %s %s\n", fail ? "injected" : "call",
             number, function, object);
    AppendLog(line);
  }
  if (fail) errno = state.fail_errno;
  return fail;
}

bool Counted(const char* function) {
  const ShimState& state = State();
  if (state.only[0] == '\0') return true;
  char key[64];
  snprintf(key, sizeof key, ",%s,", function);
  return strstr(state.only, key) != nullptr;
}

// Every operation but a write, which fill mode counts on its own.
bool CountAndDecide(const char* function, const char* object) {
  return !State().fill && Counted(function) && CountCall(function, object);
}

bool DecideForFd(const char* function, int fd) {
  if (!FdInScope(fd)) return false;
  char object[PATH_MAX];
  if (!DirectoryOf(fd, object, sizeof object))
    snprintf(object, sizeof object, "fd%d", fd);
  return CountAndDecide(function, object);
}

// In fill mode: how many of count bytes a write may still put on the disk
// (errno is ENOSPC when none).
size_t RoomOnFullDisk(const char* function, int fd, size_t count) {
  ShimState& state = State();
  if (!FdInScope(fd)) return count;
  if (!state.full) {
    char object[PATH_MAX];
    if (!DirectoryOf(fd, object, sizeof object))
      snprintf(object, sizeof object, "fd%d", fd);
    if (!CountCall(function, object)) return count;
    state.full = true;
    errno = ENOSPC;
    return count / 2;
  }
  errno = ENOSPC;
  return 0;
}

bool DecideForPath(const char* function, int dirfd, const char* path) {
  if (!PathInScope(dirfd, path)) return false;
  return CountAndDecide(function, path);
}

mode_t ModeArgument(int flags, va_list args) {
  if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
    return static_cast<mode_t>(va_arg(args, int));
  }
  return 0;
}

int OpenAt(const char* function, int dirfd, const char* path, int flags,
           mode_t mode) {
  static auto real_openat = Next<int (*)(int, const char*, int, ...)>("openat");
  bool in_scope = PathInScope(dirfd, path);
  if (in_scope && CountAndDecide(function, path)) return -1;
  int fd = real_openat(dirfd, path, flags, mode);
  Track(fd, in_scope);
  return fd;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  mode_t mode = ModeArgument(flags, args);
  va_end(args);
  return OpenAt("open", AT_FDCWD, path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  mode_t mode = ModeArgument(flags, args);
  va_end(args);
  return OpenAt("open", AT_FDCWD, path, flags, mode);
}

int __open_2(const char* path, int flags) {
  return OpenAt("open", AT_FDCWD, path, flags, 0);
}

int __open64_2(const char* path, int flags) {
  return OpenAt("open", AT_FDCWD, path, flags, 0);
}

int openat(int dirfd, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  mode_t mode = ModeArgument(flags, args);
  va_end(args);
  return OpenAt("openat", dirfd, path, flags, mode);
}

int openat64(int dirfd, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  mode_t mode = ModeArgument(flags, args);
  va_end(args);
  return OpenAt("openat", dirfd, path, flags, mode);
}

int __openat_2(int dirfd, const char* path, int flags) {
  return OpenAt("openat", dirfd, path, flags, 0);
}

int __openat64_2(int dirfd, const char* path, int flags) {
  return OpenAt("openat", dirfd, path, flags, 0);
}

// Scratch files: glibc opens them through internal calls that a preload
// cannot see, so the creation itself is the counted operation.
int mkostemp(char* name_template, int flags) {
  static auto real = Next<int (*)(char*, int)>("mkostemp");
  bool in_scope = PathInScope(AT_FDCWD, name_template);
  if (in_scope && CountAndDecide("mkostemp", name_template)) return -1;
  int fd = real(name_template, flags);
  Track(fd, in_scope);
  return fd;
}

int mkostemp64(char* name_template, int flags) {
  return mkostemp(name_template, flags);
}

int mkstemp(char* name_template) { return mkostemp(name_template, 0); }

int mkstemp64(char* name_template) { return mkostemp(name_template, 0); }

DIR* opendir(const char* path) {
  static auto real = Next<DIR* (*)(const char*)>("opendir");
  if (DecideForPath("opendir", AT_FDCWD, path)) return nullptr;
  return real(path);
}

int creat(const char* path, mode_t mode) {
  return OpenAt("creat", AT_FDCWD, path, O_CREAT | O_WRONLY | O_TRUNC, mode);
}

int creat64(const char* path, mode_t mode) {
  return OpenAt("creat", AT_FDCWD, path, O_CREAT | O_WRONLY | O_TRUNC, mode);
}

ssize_t read(int fd, void* buffer, size_t count) {
  static auto real = Next<ssize_t (*)(int, void*, size_t)>("read");
  if (DecideForFd("read", fd)) return -1;
  return real(fd, buffer, count);
}

ssize_t pread(int fd, void* buffer, size_t count, off_t offset) {
  static auto real = Next<ssize_t (*)(int, void*, size_t, off_t)>("pread");
  if (DecideForFd("pread", fd)) return -1;
  return real(fd, buffer, count, offset);
}

ssize_t pread64(int fd, void* buffer, size_t count, off_t offset) {
  return pread(fd, buffer, count, offset);
}

ssize_t write(int fd, const void* buffer, size_t count) {
  static auto real = Next<ssize_t (*)(int, const void*, size_t)>("write");
  if (State().fill) {
    const size_t room = RoomOnFullDisk("write", fd, count);
    if (room == 0 && count > 0) return -1;
    return real(fd, buffer, room);
  }
  if (DecideForFd("write", fd)) return -1;
  return real(fd, buffer, count);
}

ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset) {
  static auto real =
      Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
  if (State().fill) {
    const size_t room = RoomOnFullDisk("pwrite", fd, count);
    if (room == 0 && count > 0) return -1;
    return real(fd, buffer, room, offset);
  }
  if (DecideForFd("pwrite", fd)) return -1;
  return real(fd, buffer, count, offset);
}

ssize_t pwrite64(int fd, const void* buffer, size_t count, off_t offset) {
  return pwrite(fd, buffer, count, offset);
}

int close(int fd) {
  static auto real = Next<int (*)(int)>("close");
  if (DecideForFd("close", fd)) {
    // A failed close still releases the descriptor, as on Linux.
    Track(fd, false);
    real(fd);
    errno = State().fail_errno;
    return -1;
  }
  Track(fd, false);
  return real(fd);
}

off_t lseek(int fd, off_t offset, int whence) {
  static auto real = Next<off_t (*)(int, off_t, int)>("lseek");
  if (DecideForFd("lseek", fd)) return -1;
  return real(fd, offset, whence);
}

off_t lseek64(int fd, off_t offset, int whence) {
  return lseek(fd, offset, whence);
}

int fsync(int fd) {
  static auto real = Next<int (*)(int)>("fsync");
  if (DecideForFd("fsync", fd)) return -1;
  return real(fd);
}

int fdatasync(int fd) {
  static auto real = Next<int (*)(int)>("fdatasync");
  if (DecideForFd("fdatasync", fd)) return -1;
  return real(fd);
}

int ftruncate(int fd, off_t length) {
  static auto real = Next<int (*)(int, off_t)>("ftruncate");
  if (DecideForFd("ftruncate", fd)) return -1;
  return real(fd, length);
}

int ftruncate64(int fd, off_t length) { return ftruncate(fd, length); }

int rename(const char* from, const char* to) {
  static auto real = Next<int (*)(const char*, const char*)>("rename");
  if (DecideForPath("rename", AT_FDCWD, from)) return -1;
  return real(from, to);
}

int renameat(int from_dir, const char* from, int to_dir, const char* to) {
  static auto real =
      Next<int (*)(int, const char*, int, const char*)>("renameat");
  if (DecideForPath("renameat", from_dir, from)) return -1;
  return real(from_dir, from, to_dir, to);
}

int renameat2(int from_dir, const char* from, int to_dir, const char* to,
              unsigned int flags) {
  static auto real =
      Next<int (*)(int, const char*, int, const char*, unsigned int)>(
          "renameat2");
  if (DecideForPath("renameat2", from_dir, from)) return -1;
  return real(from_dir, from, to_dir, to, flags);
}

int link(const char* from, const char* to) {
  static auto real = Next<int (*)(const char*, const char*)>("link");
  if (DecideForPath("link", AT_FDCWD, from)) return -1;
  return real(from, to);
}

int linkat(int from_dir, const char* from, int to_dir, const char* to,
           int flags) {
  static auto real =
      Next<int (*)(int, const char*, int, const char*, int)>("linkat");
  if (DecideForPath("linkat", from_dir, from)) return -1;
  return real(from_dir, from, to_dir, to, flags);
}

int unlink(const char* path) {
  static auto real = Next<int (*)(const char*)>("unlink");
  if (DecideForPath("unlink", AT_FDCWD, path)) return -1;
  return real(path);
}

int unlinkat(int dirfd, const char* path, int flags) {
  static auto real = Next<int (*)(int, const char*, int)>("unlinkat");
  if (DecideForPath("unlinkat", dirfd, path)) return -1;
  return real(dirfd, path, flags);
}

}  // extern "C"
