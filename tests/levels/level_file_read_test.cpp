// A level file is read no further than its size limit allows, and only when it is a regular file:
// a link to an endless device, a FIFO or a huge file is refused at once with a clear line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "driving/level_targets.h"
#include "platform/engine.h"
#include "support/run_support.h"

namespace fs = std::filesystem;

namespace {

long peak_rss_kib() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

struct BadFile {
  const char* name;
  std::function<void(const std::string&)> make;
  const char* says;
};

const BadFile kBadFiles[] = {
    {"a link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
     "not a regular file"},
    {"a FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
     "a pipe, not a regular file"},
    {"a 300 MB file",
     [](const std::string& p) {
       const int fd = open(p.c_str(), O_CREAT | O_WRONLY, 0600);
       ASSERT_GE(fd, 0);
       ASSERT_EQ(ftruncate(fd, 300L << 20), 0);  // sparse: no disk used
       close(fd);
     },
     "larger than 1 MiB"},
    {"a folder", [](const std::string& p) { fs::create_directories(p); }, "a folder"},
};

std::string refusal(const std::function<void()>& load) {
  try {
    load();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(accepted)";
}

TEST(LevelFileRead, WhatIsNotASmallRegularFileIsRefusedWithoutBeingReadWhole) {
  for (const BadFile& c : kBadFiles) {
    e2e::TempDir d;
    fs::create_directories(d.path + "/levels");
    const std::string path = d.path + "/levels/pickup_3.json";
    c.make(path);
    eng::Assets assets;
    assets.set_dir(d.path);
    const long before = peak_rss_kib();
    const std::string by_path = refusal([&] { validate_level_file(path); });
    const std::string by_asset = refusal([&] { validate_level_asset(assets, "pickup_3.json"); });
    for (const std::string& why : {by_path, by_asset}) {
      EXPECT_NE(why.find("pickup_3.json"), std::string::npos) << c.name << ": " << why;
      EXPECT_NE(why.find(c.says), std::string::npos) << c.name << ": " << why;
    }
    // At most the limit and a byte was held, never the file.
    EXPECT_LT(peak_rss_kib() - before, 64 * 1024) << c.name;
  }
}

// The game itself, reading through SDL, names every such file and exits 1 before its first scene.
TEST(LevelFileRead, TheGameRefusesThemAtStart) {
  e2e::TempDir d;
  const std::string assets = d.path + "/assets";
  for (const auto& entry : fs::recursive_directory_iterator(LEVELS_DIR "/..")) {
    const fs::path rel = fs::relative(entry.path(), LEVELS_DIR "/..");
    if (entry.is_directory())
      fs::create_directories(assets + "/" + rel.string());
    else
      fs::create_symlink(fs::absolute(entry.path()), assets + "/" + rel.string());
  }
  const char* names[] = {"pickup_2.json", "pickup_5.json", "parking_4.json", "parking_9.json"};
  for (int i = 0; i < 4; ++i) {
    const std::string p = assets + "/levels/" + names[i];
    fs::remove(p);
    kBadFiles[i].make(p);
  }
  e2e::RunOptions o;
  o.env = {"BUSGAME_ASSETS=" + assets};
  o.timeout_s = 120;
  auto r = e2e::run_busgame({"--headless", "--data-dir", d.path + "/data", "--seconds", "1"}, o);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_code, 1) << r.err;
  for (int i = 0; i < 4; ++i) {
    const auto at = r.err.find(std::string("busgame: ") + names[i] + ": ");
    ASSERT_NE(at, std::string::npos) << r.err;
    const std::string line = r.err.substr(at, r.err.find('\n', at) - at);
    EXPECT_NE(line.find(kBadFiles[i].says), std::string::npos) << line;
  }
}

}  // namespace
