// A copy of the game outside the build tree finds its assets beside itself, not in the source
// tree (nothing of the build machine is compiled in).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/run_support.h"

namespace {

namespace fs = std::filesystem;

// PREFIX/bin/busgame and PREFIX/share/busgame/assets, as an install lays them out.
std::string lay_out_install(const fs::path& prefix) {
  fs::create_directories(prefix / "bin");
  const fs::path exe = prefix / "bin" / "busgame";
  std::error_code ec;
  fs::create_hard_link(BUSGAME_BINARY, exe, ec);  // same program, another path
  if (ec) fs::copy_file(BUSGAME_BINARY, exe);
  fs::create_directories(prefix / "share" / "busgame");
  fs::copy(fs::path(BUS_SOURCE_DIR) / "assets", prefix / "share" / "busgame" / "assets",
           fs::copy_options::recursive);
  return exe.string();
}

TEST(InstalledCopy, ReadsTheAssetsBesideItself) {
  e2e::TempDir tmp, data;
  const fs::path prefix = fs::path(tmp.path) / "prefix";
  const std::string exe = lay_out_install(prefix);
  const fs::path assets = prefix / "share" / "busgame" / "assets";
  const std::vector<std::string> args{"--headless", "--seconds", "0.5", "--data-dir", data.path};

  EXPECT_EQ(e2e::run_program(exe, args).exit_code, 0);

  // Take a level away from the copy: the copy's own folder is named, the source tree's intact
  // file is not used.
  fs::remove(assets / "levels" / "pickup_4.json");
  e2e::RunResult r = e2e::run_program(exe, args);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find((assets / "levels" / "pickup_4.json").string()), std::string::npos) << r.err;

  // BUSGAME_ASSETS names another root, which wins over the installed one.
  ::setenv("BUSGAME_ASSETS", (fs::path(BUS_SOURCE_DIR) / "assets").c_str(), 1);
  r = e2e::run_program(exe, args);
  ::unsetenv("BUSGAME_ASSETS");
  EXPECT_EQ(r.exit_code, 0) << r.err;
}

// The level files are checked beside the opening of the window; a broken one still stops the
// game before its first scene, in a window as headless.
TEST(InstalledCopy, ABrokenLevelStopsTheGameBeforeItsFirstScene) {
  e2e::TempDir tmp, data;
  const fs::path prefix = fs::path(tmp.path) / "prefix";
  const std::string exe = lay_out_install(prefix);
  const fs::path level = prefix / "share" / "busgame" / "assets" / "levels" / "parking_9.json";
  {
    std::ofstream out(level, std::ios::trunc);
    out << "{\"mode\": \"parking\", \"title\": ";  // cut off mid-file
  }
  const e2e::RunResult r =
      e2e::run_program(exe, {"--headless", "--trace", "--seconds", "0.5", "--data-dir", data.path});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("parking_9.json"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("trace: load boot"), std::string::npos) << r.err;
}

TEST(InstalledCopy, WithoutAssetsSaysWhereItLooked) {
  e2e::TempDir tmp, data;
  const fs::path prefix = fs::path(tmp.path) / "prefix";
  const std::string exe = lay_out_install(prefix);
  fs::remove_all(prefix / "share");
  const e2e::RunResult r =
      e2e::run_program(exe, {"--headless", "--seconds", "0.5", "--data-dir", data.path});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("no assets found beside " + (prefix / "bin").string()), std::string::npos)
      << r.err;
}

}  // namespace
