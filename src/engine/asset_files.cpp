// Finding the asset root at run time and reading files from it.
#include <filesystem>
#include <fstream>
#include <sstream>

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

std::optional<std::string> read_plain_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  // Only a real read error fails here; an empty file gives an empty string, not nullopt.
  if (in.bad()) return std::nullopt;
  return std::move(ss).str();
}

std::optional<std::string> Assets::read(const std::string& relative) const {
  const std::string full = path(relative);
  return reader_ ? reader_(full) : read_plain_file(full);
}

}  // namespace eng
