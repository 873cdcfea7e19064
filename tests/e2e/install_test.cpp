// A copy of the game outside the build tree finds its assets beside itself, not in the source
// tree (nothing of the build machine is compiled in).
#include <elf.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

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

// The names of an ELF file's sections (empty when it is not a 64-bit ELF file).
std::set<std::string> elf_sections(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::set<std::string> names;
  Elf64_Ehdr eh;
  if (bytes.size() < sizeof eh || bytes.compare(0, SELFMAG, ELFMAG) != 0) return names;
  std::memcpy(&eh, bytes.data(), sizeof eh);
  auto header = [&](std::size_t i) {
    Elf64_Shdr sh{};
    const std::size_t at = eh.e_shoff + i * sizeof sh;
    if (at + sizeof sh <= bytes.size()) std::memcpy(&sh, bytes.data() + at, sizeof sh);
    return sh;
  };
  const Elf64_Shdr strtab = header(eh.e_shstrndx);
  for (std::size_t i = 0; i < eh.e_shnum; ++i) {
    const std::size_t at = strtab.sh_offset + header(i).sh_name;
    if (at < bytes.size()) names.insert(bytes.c_str() + at);
  }
  return names;
}

}  // namespace

// `cmake --install` ships the game without its symbols and line tables (11 MB as built, 1.7 MB
// stripped), and the stripped copy still runs.
TEST(InstalledCopy, CmakeInstallStripsTheGame) {
  ASSERT_TRUE(elf_sections(BUSGAME_BINARY).count(".symtab")) << "the build tree's game is stripped";
  e2e::TempDir tmp, data;
  const fs::path prefix = fs::path(tmp.path) / "prefix";
  const e2e::RunResult install = e2e::run_program(
      BUS_CMAKE_COMMAND, {"--install", BUS_BINARY_DIR, "--prefix", prefix.string()});
  ASSERT_EQ(install.exit_code, 0) << install.err;
  const fs::path exe = prefix / "bin" / "busgame";
  const std::set<std::string> sections = elf_sections(exe);
  ASSERT_TRUE(sections.count(".text")) << exe;
  EXPECT_FALSE(sections.count(".symtab"));
  EXPECT_FALSE(sections.count(".debug_info"));
  EXPECT_FALSE(sections.count(".debug_line"));
  EXPECT_LT(fs::file_size(exe), fs::file_size(BUSGAME_BINARY));
  EXPECT_EQ(
      e2e::run_program(exe.string(), {"--headless", "--seconds", "0.5", "--data-dir", data.path})
          .exit_code,
      0);
}
