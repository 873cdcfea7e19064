// The persistent integer store on SQLite: one table prefs(key TEXT PRIMARY KEY, value INTEGER),
// WAL journal. Reads come from a write-through copy in memory (the game reads keys every frame);
// every write is committed before set_int returns, so it survives a crash or kill of the game.
#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

#include "platform/engine.h"

namespace eng {

namespace {

// Values kept in memory, behind a lock (the ads thread's reports reach the store through the
// main thread, but a reader must never see a half-made map).
class MemoryStore : public Store {
 public:
  MemoryStore() = default;
  explicit MemoryStore(std::unordered_map<std::string, int> values) : values_(std::move(values)) {}
  int get_int(const std::string& key) override {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
  }
  void set_int(const std::string& key, int value) override {
    std::lock_guard<std::mutex> lock(mu_);
    values_[key] = value;
    persist(key, value);
  }

 protected:
  virtual void persist(const std::string&, int) {}  // called under the lock

 private:
  std::mutex mu_;
  std::unordered_map<std::string, int> values_;
};

class SqliteStore : public MemoryStore {
 public:
  SqliteStore(sqlite3* db, sqlite3_stmt* upsert, std::unordered_map<std::string, int> values,
              std::string path, std::function<void(const std::string&)> report)
      : MemoryStore(std::move(values)),
        db_(db),
        upsert_(upsert),
        path_(std::move(path)),
        report_(std::move(report)) {}
  ~SqliteStore() override {
    sqlite3_finalize(upsert_);
    sqlite3_close(db_);
  }

 protected:
  void persist(const std::string& key, int value) override {
    sqlite3_reset(upsert_);
    sqlite3_bind_text(upsert_, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(upsert_, 2, value);
    if (sqlite3_step(upsert_) != SQLITE_DONE && !warned_) {
      // The value stays in memory for this run; say once that it could not be saved.
      warned_ = true;
      if (report_) report_("store: cannot save to " + path_ + ": " + sqlite3_errmsg(db_));
    }
  }

 private:
  sqlite3* db_;
  sqlite3_stmt* upsert_;
  std::string path_;
  std::function<void(const std::string&)> report_;
  bool warned_ = false;
};

struct OpenResult {
  std::unique_ptr<Store> store;
  std::string error;  // empty on success
};

OpenResult try_open(const std::string& path,
                    const std::function<void(const std::string&)>& report) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  auto fail = [&](const std::string& what) {
    std::string msg = what + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    if (db) sqlite3_close(db);
    return OpenResult{nullptr, msg};
  };
  if (rc != SQLITE_OK) return fail("cannot open");
  sqlite3_busy_timeout(db, 2000);
  const char* setup =
      "PRAGMA journal_mode=WAL;"
      "PRAGMA synchronous=NORMAL;"
      // Phones have no writable system temp folder: SQLite's scratch files stay in memory.
      "PRAGMA temp_store=MEMORY;"
      "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value INTEGER);";
  char* err = nullptr;
  if (sqlite3_exec(db, setup, nullptr, nullptr, &err) != SQLITE_OK) {
    std::string m = err ? err : "setup failed";
    sqlite3_free(err);
    return fail("not a usable store (" + m + ")");
  }
  // quick_check reads every page: a damaged file is found now, not in the middle of play.
  sqlite3_stmt* chk = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA quick_check;", -1, &chk, nullptr) != SQLITE_OK)
    return fail("check failed");
  bool ok = sqlite3_step(chk) == SQLITE_ROW &&
            std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(chk, 0)), "ok") == 0;
  sqlite3_finalize(chk);
  if (!ok) return fail("damaged");
  std::unordered_map<std::string, int> values;
  sqlite3_stmt* all = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs;", -1, &all, nullptr) != SQLITE_OK)
    return fail("cannot read");
  while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
    const unsigned char* k = sqlite3_column_text(all, 0);
    if (k) values[reinterpret_cast<const char*>(k)] = sqlite3_column_int(all, 1);
  }
  sqlite3_finalize(all);
  if (rc != SQLITE_DONE) return fail("cannot read");
  sqlite3_stmt* upsert = nullptr;
  if (sqlite3_prepare_v2(db,
                         "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                         "ON CONFLICT(key) DO UPDATE SET value = excluded.value;",
                         -1, &upsert, nullptr) != SQLITE_OK)
    return fail("cannot prepare");
  return OpenResult{std::make_unique<SqliteStore>(db, upsert, std::move(values), path, report), ""};
}

std::string stamp() {
  std::time_t t = std::time(nullptr);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", std::localtime(&t));
  return buf;
}

}  // namespace

std::unique_ptr<Store> make_memory_store() {
  return std::make_unique<MemoryStore>();
}

std::unique_ptr<Store> open_sqlite_store(const std::string& dir,
                                         const std::function<void(const std::string&)>& report) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec)
    throw std::runtime_error("store: cannot create the data folder " + dir + ": " + ec.message());
  const std::string path = (fs::path(dir) / "prefs.db").string();
  OpenResult r = try_open(path, report);
  if (r.store) return std::move(r.store);

  // Unreadable or corrupt: keep the old file for inspection, start afresh.
  std::string aside = path + ".corrupt-" + stamp();
  for (int i = 1; fs::exists(aside); ++i)
    aside = path + ".corrupt-" + stamp() + "-" + std::to_string(i);
  fs::rename(path, aside, ec);
  if (ec)
    throw std::runtime_error("store: " + path + " is unusable (" + r.error +
                             ") and cannot be moved aside: " + ec.message());
  for (const char* suffix : {"-wal", "-shm"}) {
    std::error_code e2;
    if (fs::exists(path + suffix)) fs::rename(path + suffix, aside + suffix, e2);
  }
  if (report)
    report("store: " + path + " is unusable (" + r.error + "); moved it aside to " + aside +
           " and started a fresh store");
  OpenResult fresh = try_open(path, report);
  if (!fresh.store)
    throw std::runtime_error("store: cannot make a fresh store at " + path + ": " + fresh.error);
  return std::move(fresh.store);
}

}  // namespace eng
