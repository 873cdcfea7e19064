#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "platform/engine.h"

namespace fs = std::filesystem;

namespace {

struct TempDir {
  fs::path path;
  TempDir() {
    std::random_device rd;
    path = fs::temp_directory_path() / ("busgame-store-" + std::to_string(rd()));
    fs::create_directories(path);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

TEST(Store, AbsentKeyReadsZeroAndWritesAreSeenAtOnce) {
  TempDir d;
  std::vector<std::string> reports;
  auto s =
      eng::open_sqlite_store(d.path.string(), [&](const std::string& m) { reports.push_back(m); });
  EXPECT_EQ(s->get_int("coins"), 0);
  s->set_int("coins", 300);
  s->set_int("Coins", -5);  // keys are case-sensitive
  EXPECT_EQ(s->get_int("coins"), 300);
  EXPECT_EQ(s->get_int("Coins"), -5);
  EXPECT_TRUE(reports.empty());
}

// A value written by one process is read by the next, even when the writer is killed
// right after the write returns.
TEST(Store, WriteSurvivesAKilledProcess) {
  TempDir d;
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    auto s = eng::open_sqlite_store(d.path.string(), nullptr);
    s->set_int("levels", 7);
    s->set_int("coins", 2500);
    kill(getpid(), SIGKILL);  // no destructor, no close
    _exit(3);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  auto s = eng::open_sqlite_store(d.path.string(), nullptr);
  EXPECT_EQ(s->get_int("levels"), 7);
  EXPECT_EQ(s->get_int("coins"), 2500);
}

TEST(Store, UnusableFileIsMovedAsideAndAFreshStoreUsed) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> spoil;
  } cases[] = {
      {"garbage bytes",
       [](const fs::path& p) {
         std::ofstream f(p, std::ios::binary);
         for (int i = 0; i < 4096; ++i) f.put(static_cast<char>((i * 7919) & 0xff));
       }},
      {"a folder where the file should be",
       [](const fs::path& p) { fs::create_directories(p / "x"); }},
      {"a database whose pages were overwritten",
       [](const fs::path& p) {
         {
           auto s = eng::open_sqlite_store(p.parent_path().string(), nullptr);
           for (int i = 0; i < 500; ++i) s->set_int("k" + std::to_string(i), i);
         }
         std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(4096);  // every page after the first
         for (int i = 0; i < 4096 * 6; ++i) f.put('\xAB');
       }},
  };
  for (auto& c : cases) {
    TempDir d;
    fs::path db = d.path / "prefs.db";
    c.spoil(db);
    std::vector<std::string> reports;
    std::unique_ptr<eng::Store> s;
    ASSERT_NO_THROW(s = eng::open_sqlite_store(d.path.string(),
                                               [&](const std::string& m) { reports.push_back(m); }))
        << c.name;
    ASSERT_EQ(reports.size(), 1u) << c.name;
    EXPECT_NE(reports[0].find("moved it aside"), std::string::npos) << reports[0];
    EXPECT_EQ(s->get_int("coins"), 0) << c.name;
    s->set_int("coins", 5);
    EXPECT_EQ(s->get_int("coins"), 5);
    int aside = 0;
    for (auto& e : fs::directory_iterator(d.path))
      if (e.path().filename().string().find("prefs.db.corrupt-") == 0) ++aside;
    EXPECT_GE(aside, 1) << c.name << ": the old file is kept for inspection";
  }
}

TEST(Store, FolderThatCannotBeMadeIsAClearError) {
  TempDir d;
  fs::path file = d.path / "plain-file";
  std::ofstream(file) << "x";
  try {
    eng::open_sqlite_store((file / "sub").string(), nullptr);
    FAIL() << "expected an error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("plain-file"), std::string::npos) << e.what();
  }
}

}  // namespace
