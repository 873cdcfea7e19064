#include <gtest/gtest.h>
#include <sqlite3.h>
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
    // The random suffix keeps runs side by side, and folders left by a run that died, from sharing
    // a store.
    path = fs::temp_directory_path() / ("busgame-store-" + std::to_string(rd()));
    fs::create_directories(path);
  }
  ~TempDir() {
    std::error_code ec;
    // The overload taking an error code reports a failed removal there instead of throwing out of
    // the destructor.
    fs::remove_all(path, ec);
  }
};

void make_db(const fs::path& p, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

std::string open_error(const fs::path& dir) {
  try {
    eng::open_sqlite_store(dir.string(), nullptr);
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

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
  // The fork comes before this process opens a store, since an SQLite connection must not be
  // carried across a fork.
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
  // A child that left in another way, such as by an exception or by reaching _exit(3), fails here,
  // so the reads below do follow a kill.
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
      // Valid SQLite files that some other program made: no progress of ours, every write fails.
      {"prefs without a primary key",
       [](const fs::path& p) { make_db(p, "CREATE TABLE prefs(key TEXT, value INTEGER);"); }},
      {"prefs with other columns",
       [](const fs::path& p) { make_db(p, "CREATE TABLE prefs(name TEXT PRIMARY KEY, n INT);"); }},
      {"prefs a view",
       [](const fs::path& p) {
         make_db(p,
                 "CREATE TABLE t(key TEXT PRIMARY KEY, value INTEGER);"
                 "CREATE VIEW prefs AS SELECT * FROM t;");
       }},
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
    // The line says what is wrong, never SQLite's "not an error" from a check that ran fine.
    EXPECT_EQ(reports[0].find("not an error"), std::string::npos) << reports[0];
    EXPECT_EQ(s->get_int("coins"), 0) << c.name;
    s->set_int("coins", 5);
    EXPECT_EQ(s->get_int("coins"), 5);
    int aside = 0;
    for (auto& e : fs::directory_iterator(d.path))
      if (e.path().filename().string().find("prefs.db.corrupt-") == 0) ++aside;
    EXPECT_GE(aside, 1) << c.name << ": the old file is kept for inspection";
  }
}

// A store that cannot be opened for a reason other than damage (here: another process holds it
// locked; on a phone: a full disk, no permission) keeps its file: progress is not thrown away.
TEST(Store, AnOpenFailureThatIsNotDamageLeavesTheFileAlone) {
  TempDir d;
  {
    auto s = eng::open_sqlite_store(d.path.string(), nullptr);
    s->set_int("coins", 1234);
  }
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((d.path / "prefs.db").c_str(), &other), SQLITE_OK);
  // A second connection in this process plays the other holder. BEGIN EXCLUSIVE takes the lock at
  // once, and the exclusive locking mode keeps it beyond COMMIT until the connection closes.
  ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr,
                         nullptr),
            SQLITE_OK);
  std::vector<std::string> reports;
  try {
    eng::open_sqlite_store(d.path.string(), [&](const std::string& m) { reports.push_back(m); });
    ADD_FAILURE() << "a locked store must not be opened as a fresh one";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("left untouched"), std::string::npos) << e.what();
  }
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(reports.empty()) << reports.front();
  sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  for (auto& e : fs::directory_iterator(d.path))
    EXPECT_EQ(e.path().filename().string().find("prefs.db.corrupt"), std::string::npos);
  auto s = eng::open_sqlite_store(d.path.string(), nullptr);
  EXPECT_EQ(s->get_int("coins"), 1234);
}

// Two copies on one store would each write absolute values from their own memory and lose the
// other's: the second is refused while the first holds the store, and a killed holder frees it.
TEST(Store, OneCopyOfTheGamePerStore) {
  TempDir d;
  auto first = eng::open_sqlite_store(d.path.string(), nullptr);
  first->set_int("coins", 500);
  const std::string err = open_error(d.path);
  EXPECT_NE(err.find("locked by another copy of the game"), std::string::npos) << err;
  EXPECT_NE(err.find((d.path / "prefs.db").string()), std::string::npos) << err;
  first.reset();

  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    auto s = eng::open_sqlite_store(d.path.string(), nullptr);
    kill(getpid(), SIGKILL);
    _exit(3);
  }
  waitpid(pid, nullptr, 0);
  auto next = eng::open_sqlite_store(d.path.string(), nullptr);
  EXPECT_EQ(next->get_int("coins"), 500);
}

// A store that can be read but not written would save nothing for the whole run: refused at open,
// its file kept.
TEST(Store, AStoreThatCannotTakeAWriteIsRefusedAtOpen) {
  TempDir d;
  eng::open_sqlite_store(d.path.string(), nullptr)->set_int("coins", 77);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((d.path / "prefs.db").c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr), SQLITE_OK);
  const std::string err = open_error(d.path);
  EXPECT_NE(err.find("cannot be written"), std::string::npos) << err;
  EXPECT_NE(err.find("left untouched"), std::string::npos) << err;
  sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(eng::open_sqlite_store(d.path.string(), nullptr)->get_int("coins"), 77);
}

// Something that is not a file where the lock or SQLite's -wal or -shm belongs holds none of the
// progress: it is moved aside with one line and the saved progress is played on.
TEST(Store, AFolderWhereASideFileBelongsIsMovedAsideAndProgressKept) {
  for (const char* side : {"prefs.db-wal", "prefs.db-shm", "prefs.db.lock"}) {
    TempDir d;
    eng::open_sqlite_store(d.path.string(), nullptr)->set_int("coins", 1234);
    fs::remove(d.path / side);  // the lock file stays when a copy ends
    fs::create_directories(d.path / side / "x");
    std::vector<std::string> reports;
    std::unique_ptr<eng::Store> s;
    ASSERT_NO_THROW(s = eng::open_sqlite_store(d.path.string(),
                                               [&](const std::string& m) { reports.push_back(m); }))
        << side;
    EXPECT_EQ(s->get_int("coins"), 1234) << side;
    ASSERT_EQ(reports.size(), 1u) << side;
    EXPECT_NE(reports[0].find(side), std::string::npos) << reports[0];
    s->set_int("coins", 1300);
    s.reset();
    EXPECT_EQ(eng::open_sqlite_store(d.path.string(), nullptr)->get_int("coins"), 1300) << side;
  }
}

// Values a 32-bit read would wrap or invent (hand-edited or damaged rows) read 0 and are reported
// once; the good rows and the file stay.
TEST(Store, ValuesOutsideThirtyTwoBitsAreDamageNotLowBits) {
  TempDir d;
  {
    auto s = eng::open_sqlite_store(d.path.string(), nullptr);
    s->set_int("levels", 6);
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((d.path / "prefs.db").c_str(), &db), SQLITE_OK);
  // 4294967596 is 2^32 + 300, so its low 32 bits would read as a believable 300. -2147483649 is
  // one below the smallest 32-bit value and would wrap to 2147483647. The last row holds exactly
  // the largest value and must be accepted.
  ASSERT_EQ(sqlite3_exec(db,
                         "INSERT INTO prefs VALUES('coins', 4294967596);"
                         "INSERT INTO prefs VALUES('bus2', -2147483649);"
                         "INSERT INTO prefs VALUES('bus3', 'lots');"
                         "INSERT INTO prefs VALUES('bus4', 2.5);"
                         "INSERT INTO prefs VALUES('levelss', 2147483647);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  std::vector<std::string> reports;
  auto s =
      eng::open_sqlite_store(d.path.string(), [&](const std::string& m) { reports.push_back(m); });
  for (const char* k : {"coins", "bus2", "bus3", "bus4"}) EXPECT_EQ(s->get_int(k), 0) << k;
  EXPECT_EQ(s->get_int("levelss"), 2147483647);
  EXPECT_EQ(s->get_int("levels"), 6);
  // Four bad rows make one report, which has to name all of them.
  ASSERT_EQ(reports.size(), 1u);
  for (const char* k : {"coins", "bus2", "bus3", "bus4"})
    EXPECT_NE(reports[0].find(k), std::string::npos) << reports[0];
}

// A batch is one commit: a process killed at any moment leaves either all of its keys or none.
TEST(Store, BatchIsAllOrNothingUnderKills) {
  TempDir d;
  // The fixed seed repeats the same delays in every run, from 2 ms to just under 22 ms, though
  // where each kill lands still depends on scheduling.
  std::mt19937 rng(7);
  for (int round = 0; round < 12; ++round) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      auto s = eng::open_sqlite_store(d.path.string(), nullptr);
      // The loop has no exit of its own; the parent's kill ends it. Starting from the stored value
      // makes the numbers rise across rounds, so a torn batch would show as keys that differ.
      for (int i = s->get_int("a") + 1;; ++i) s->set_ints({{"a", i}, {"b", i}, {"c", -i}});
    }
    usleep(2000 + rng() % 20000);
    kill(pid, SIGKILL);
    int status = 0;
    // Waiting for the child makes sure it is gone, and its file locks with it, before the store is
    // opened here.
    waitpid(pid, &status, 0);
    auto s = eng::open_sqlite_store(d.path.string(), nullptr);
    // This may be 0 when the child died before its first commit; the other two keys must then read
    // 0 as well.
    const int a = s->get_int("a");
    EXPECT_EQ(s->get_int("b"), a) << "round " << round;
    EXPECT_EQ(s->get_int("c"), -a) << "round " << round;
  }
}

TEST(Store, FolderThatCannotBeMadeIsAClearError) {
  TempDir d;
  // A plain file cannot contain a folder, so the creation below fails whatever permissions the
  // test runs with.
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
