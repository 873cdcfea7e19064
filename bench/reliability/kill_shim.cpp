// LD_PRELOAD shim for the kill harness: counts the process's file writes and syncs (SQLite's own
// I/O among them) and kills the process with SIGKILL right after the Nth, as a crash would.
//   BUS_KILL_AT=N        kill after the Nth counted call (0: never)
//   BUS_COUNT_FILE=PATH  on a normal exit, write the number of counted calls there
//   BUS_FAIL_WRITES=1    every positioned write fails with EIO instead (a store that cannot be
//                        written, whatever the user's rights: the harness runs as root)
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

std::atomic<long> g_calls{0};

long kill_at() {
  static const long n = [] {
    const char* v = std::getenv("BUS_KILL_AT");
    return v ? std::atol(v) : 0L;
  }();
  return n;
}

bool fail_writes() {
  static const bool on = [] {
    const char* v = std::getenv("BUS_FAIL_WRITES");
    return v && *v && *v != '0';
  }();
  return on;
}

void counted() {
  const long n = ++g_calls;
  if (kill_at() > 0 && n == kill_at()) kill(getpid(), SIGKILL);
}

struct Reporter {
  ~Reporter() {
    if (const char* path = std::getenv("BUS_COUNT_FILE")) {
      if (FILE* f = std::fopen(path, "w")) {
        std::fprintf(f, "%ld\n", g_calls.load());
        std::fclose(f);
      }
    }
  }
} g_reporter;

template <class F>
F next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

ssize_t pwrite64(int fd, const void* buf, size_t n, off_t off) {
  static auto real = next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite64");
  if (fail_writes()) {
    errno = EIO;
    return -1;
  }
  const ssize_t r = real(fd, buf, n, off);
  counted();
  return r;
}

int fsync(int fd) {
  static auto real = next<int (*)(int)>("fsync");
  const int r = real(fd);
  counted();
  return r;
}

int fdatasync(int fd) {
  static auto real = next<int (*)(int)>("fdatasync");
  const int r = real(fd);
  counted();
  return r;
}

int ftruncate64(int fd, off_t len) {
  static auto real = next<int (*)(int, off_t)>("ftruncate64");
  const int r = real(fd, len);
  counted();
  return r;
}

}  // extern "C"
