// The persistent integer store on SQLite: one table prefs(key TEXT PRIMARY KEY, value INTEGER),
// WAL journal. Reads come from a write-through copy in memory (the game reads keys every frame);
// every write is committed before set_int returns, so it survives a crash or kill of the game.
#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <unordered_map>
#include <vector>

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
    persist({{key, value}});
  }
  void set_ints(const std::vector<Write>& writes) override {
    if (writes.empty()) return;
    std::lock_guard<std::mutex> lock(mu_);
    for (const Write& w : writes) values_[w.key] = w.value;
    persist(writes);
  }

 protected:
  virtual void persist(const std::vector<Write>&) {}  // called under the lock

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
  // One transaction per call: a kill or a full disk between two keys of a purchase leaves neither.
  void persist(const std::vector<Write>& writes) override {
    const bool many = writes.size() > 1;
    bool ok =
        !many || sqlite3_exec(db_, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (const Write& w : writes) {
      if (!ok) break;
      sqlite3_reset(upsert_);
      sqlite3_bind_text(upsert_, 1, w.key.c_str(), static_cast<int>(w.key.size()),
                        SQLITE_TRANSIENT);
      sqlite3_bind_int(upsert_, 2, w.value);
      ok = sqlite3_step(upsert_) == SQLITE_DONE;
    }
    sqlite3_reset(upsert_);
    if (many) {
      if (ok) ok = sqlite3_exec(db_, "COMMIT;", nullptr, nullptr, nullptr) == SQLITE_OK;
      if (!ok && !sqlite3_get_autocommit(db_))
        sqlite3_exec(db_, "ROLLBACK;", nullptr, nullptr, nullptr);
    }
    if (!ok && !warned_) {
      // The values stay in memory for this run; say once that they could not be saved.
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
  std::string error;     // empty on success
  bool corrupt = false;  // the file is not a database or fails its check; anything else is not
};

bool is_corruption(int code) {
  code &= 0xff;
  return code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
}

OpenResult try_open(const std::string& path,
                    const std::function<void(const std::string&)>& report) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  auto fail = [&](const std::string& what, bool corrupt = false) {
    const int code = db ? sqlite3_extended_errcode(db) : rc;
    std::string msg = what + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    if (db) sqlite3_close(db);
    return OpenResult{nullptr, msg, corrupt || is_corruption(code)};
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
  if (sqlite3_step(chk) != SQLITE_ROW) {
    sqlite3_finalize(chk);
    return fail("check failed");
  }
  const unsigned char* verdict = sqlite3_column_text(chk, 0);
  const bool ok = verdict && std::strcmp(reinterpret_cast<const char*>(verdict), "ok") == 0;
  sqlite3_finalize(chk);
  if (!ok) return fail("damaged", true);
  std::unordered_map<std::string, int> values;
  sqlite3_stmt* all = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs;", -1, &all, nullptr) != SQLITE_OK)
    return fail("cannot read");
  std::vector<std::string> damaged;
  while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
    const unsigned char* k = sqlite3_column_text(all, 0);
    if (!k) continue;
    const std::string key = reinterpret_cast<const char*>(k);
    const sqlite3_int64 v = sqlite3_column_int64(all, 1);
    // Low bits of a wider or non-integer value would be a made-up balance: treat the row as damage.
    if (sqlite3_column_type(all, 1) != SQLITE_INTEGER || v < INT32_MIN || v > INT32_MAX) {
      damaged.push_back(key);
      continue;
    }
    values[key] = static_cast<int>(v);
  }
  sqlite3_finalize(all);
  if (rc != SQLITE_DONE) return fail("cannot read");
  sqlite3_stmt* upsert = nullptr;
  if (sqlite3_prepare_v2(db,
                         "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                         "ON CONFLICT(key) DO UPDATE SET value = excluded.value;",
                         -1, &upsert, nullptr) != SQLITE_OK)
    return fail("cannot prepare");
  if (!damaged.empty() && report) {
    std::string list;
    for (const std::string& k : damaged) list += (list.empty() ? "" : ", ") + k.substr(0, 80);
    report("store: " + path + ": damaged value for " + list + " (not a 32-bit integer); reads 0");
  }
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
  // Something that is not a file where the store belongs holds no progress: move it aside.
  const bool not_a_file =
      fs::exists(fs::symlink_status(path, ec)) && !fs::is_regular_file(path, ec);
  OpenResult r = not_a_file ? OpenResult{nullptr, "not a file", true} : try_open(path, report);
  if (r.store) return std::move(r.store);
  // No space, no permission, locked: the saved progress is fine, this machine is not. Keep it.
  if (!r.corrupt)
    throw std::runtime_error("store: cannot open " + path + " (" + r.error +
                             "); saved progress left untouched");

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
