// Finding the asset root at run time and reading files from it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/engine.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

// The error_code overload makes a folder that cannot be examined count as "no" instead of
// throwing.
bool holds_assets(const fs::path& dir) {
  std::error_code ec;
  return fs::is_regular_file(dir / "settings.json", ec);
}

}  // namespace

// A non-empty override is returned unchecked. Next comes the installed layout, then the program's
// folder and up to three parents: from /src/build/bin the last two tries are /src/assets and
// /assets. An empty result means nothing was found.
std::string find_assets_dir(const std::string& program_dir, const char* override) {
  if (override && *override) return override;
  if (program_dir.empty()) return {};
  const fs::path base(program_dir);
  if (const fs::path installed = base / ".." / "share" / "busgame" / "assets";
      holds_assets(installed))
    return fs::weakly_canonical(installed).string();
  fs::path d = base;
  for (int up = 0; up <= 3 && !d.empty(); ++up, d = d.parent_path())
    if (holds_assets(d / "assets")) return (d / "assets").string();
  return {};
}

// Relies on Linux's /proc. On failure it returns an empty string, which find_assets_dir accepts as
// "unknown".
std::string program_dir() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.parent_path().string();
}

namespace {

std::optional<std::string> failed(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return std::nullopt;
}

// Why a file of this kind is not read; "" for a regular file.
std::string not_regular(mode_t mode) {
  if (S_ISREG(mode)) return {};
  if (S_ISDIR(mode)) return "a folder, not a file";
  return S_ISFIFO(mode) ? "a pipe, not a regular file" : "not a regular file";
}

// The same for a path on disk; "" too when it is not on disk (the APK's files are reached
// through the reader only).
std::string not_regular(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? not_regular(st.st_mode) : std::string();
}

}  // namespace

std::optional<std::string> read_plain_file(const std::string& path, std::size_t max_bytes,
                                           std::string* error) {
  // Non-blocking, so that opening a FIFO does not wait for a writer; fstat then refuses it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return failed(error, std::strerror(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return failed(error, not_regular(st.st_mode));
  }
  std::string bytes;
  char buf[16384];
  while (bytes.size() < max_bytes) {
    const ssize_t n = ::read(fd, buf, std::min(sizeof buf, max_bytes - bytes.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      ::close(fd);
      return failed(error, std::strerror(err));
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return bytes;
}

std::optional<std::string> Assets::read(const std::string& relative, std::size_t max_bytes,
                                        std::string* error) const {
  const std::string full = path(relative);
  if (std::string why = not_regular(full); !why.empty()) return failed(error, why);
  return reader_ ? reader_(full, max_bytes) : read_plain_file(full, max_bytes, error);
}

}  // namespace eng
