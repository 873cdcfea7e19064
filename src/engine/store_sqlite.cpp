// The persistent integer store on SQLite: one table prefs(key TEXT PRIMARY KEY, value INTEGER),
// WAL journal. Reads come from a write-through copy in memory (the game reads keys every frame);
// every write is committed before set_int returns, so it survives a crash or kill of the game.
// One copy of the game per store: an exclusive lock on prefs.db.lock, held for the whole run.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/engine.h"

namespace eng {

namespace {

// Each copy serves reads from its own memory and writes absolute values, so two copies on one store
// would lose each other's writes. flock on a file of its own never meets SQLite's fcntl locks on
// the database, and the system drops it when the process dies, so a killed copy locks out no one.
class StoreLock {
 public:
  StoreLock() = default;
  StoreLock(StoreLock&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
  StoreLock& operator=(StoreLock&& o) noexcept {
    std::swap(fd_, o.fd_);
    return *this;
  }
  ~StoreLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  // Empty on success, else why not (held by another copy, or the lock file cannot be made).
  std::string take(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) return std::string("cannot make its lock file: ") + std::strerror(errno);
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return {};
    const int err = errno;
    ::close(fd_);
    fd_ = -1;
    return err == EWOULDBLOCK ? "locked by another copy of the game"
                              : std::string("cannot lock it: ") + std::strerror(err);
  }

 private:
  int fd_ = -1;
};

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
  void hold(StoreLock lock) { lock_ = std::move(lock); }  // released after the database closes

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
  StoreLock lock_;  // members go after the destructor body has closed the database
};

struct OpenResult {
  std::unique_ptr<SqliteStore> store;
  std::string error;     // empty on success
  bool corrupt = false;  // holds no usable progress: not a database, damaged, or another layout
};

bool is_corruption(int code) {
  code &= 0xff;
  return code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
}

// Rows of a one-column query, as text ("" for NULL); nullopt when it cannot run.
std::optional<std::vector<std::string>> column_of(sqlite3* db, const char* sql) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) return std::nullopt;
  std::vector<std::string> out;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    const unsigned char* t = sqlite3_column_text(st, 0);
    out.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) return std::nullopt;
  return out;
}

// A valid SQLite file made by something else (a view, other columns, no primary key) holds no
// progress of ours, and every write to it would fail: it is as unusable as a damaged one.
std::string wrong_layout(sqlite3* db) {
  const auto kind = column_of(db, "SELECT type FROM sqlite_master WHERE name = 'prefs';");
  if (!kind || kind->size() != 1 || (*kind)[0] != "table") return "prefs is not a table";
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT name, upper(type), pk FROM pragma_table_info('prefs');", -1,
                         &st, nullptr) != SQLITE_OK)
    return "prefs cannot be read";
  std::vector<std::string> columns;
  while (sqlite3_step(st) == SQLITE_ROW) {
    std::string c;
    for (int i = 0; i < 3; ++i)
      if (const unsigned char* t = sqlite3_column_text(st, i))
        c += (i ? " " : "") + std::string(reinterpret_cast<const char*>(t));
    columns.push_back(c);
  }
  sqlite3_finalize(st);
  if (columns != std::vector<std::string>{"key TEXT 1", "value INTEGER 0"})
    return "prefs is not (key TEXT PRIMARY KEY, value INTEGER)";
  return {};
}

// Reading alone proves nothing: a file SQLite can read but not write (another program holds its
// write lock, a folder where its -shm file belongs, a read-only disk) would save nothing all run.
// Rewriting the header's user version commits one real write; it changes nothing stored.
bool prove_writable(sqlite3* db) {
  const auto v = column_of(db, "PRAGMA user_version;");
  if (!v || v->size() != 1) return false;
  const std::string sql = "BEGIN IMMEDIATE; PRAGMA user_version = " + (*v)[0] + "; COMMIT;";
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) return true;
  if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr);
  return false;
}

// A row whose value a 32-bit read would wrap or invent is left out (it reads 0) and named.
bool read_values(sqlite3* db, std::unordered_map<std::string, int>* values,
                 std::vector<std::string>* damaged) {
  sqlite3_stmt* all = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs;", -1, &all, nullptr) != SQLITE_OK)
    return false;
  int rc;
  while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
    const unsigned char* k = sqlite3_column_text(all, 0);
    if (!k) continue;
    const std::string key = reinterpret_cast<const char*>(k);
    const sqlite3_int64 v = sqlite3_column_int64(all, 1);
    if (sqlite3_column_type(all, 1) != SQLITE_INTEGER || v < INT32_MIN || v > INT32_MAX) {
      damaged->push_back(key);
      continue;
    }
    (*values)[key] = static_cast<int>(v);
  }
  sqlite3_finalize(all);
  return rc == SQLITE_DONE;
}

// Writes that find the file busy give up within a frame: the game must never freeze on one.
constexpr int kBusyAtOpenMs = 250, kBusyInPlayMs = 10;

OpenResult try_open(const std::string& path,
                    const std::function<void(const std::string&)>& report) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  auto fail = [&](const std::string& what, bool corrupt = false, std::string detail = {}) {
    const int code = db ? sqlite3_extended_errcode(db) : rc;
    if (detail.empty()) detail = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (db) sqlite3_close(db);
    return OpenResult{nullptr, what + ": " + detail, corrupt || is_corruption(code)};
  };
  if (rc != SQLITE_OK) return fail("cannot open");
  sqlite3_busy_timeout(db, kBusyAtOpenMs);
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
  const auto verdict = column_of(db, "PRAGMA quick_check;");
  if (!verdict || verdict->empty()) return fail("check failed");
  if ((*verdict)[0] != "ok")
    return fail("damaged", true, "quick_check: " + (*verdict)[0].substr(0, 80));
  if (std::string why = wrong_layout(db); !why.empty()) return fail("not our store", true, why);
  if (!prove_writable(db)) return fail("cannot be written");
  std::unordered_map<std::string, int> values;
  std::vector<std::string> damaged;
  if (!read_values(db, &values, &damaged)) return fail("cannot read");
  sqlite3_stmt* upsert = nullptr;
  if (sqlite3_prepare_v2(db,
                         "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                         "ON CONFLICT(key) DO UPDATE SET value = excluded.value;",
                         -1, &upsert, nullptr) != SQLITE_OK)
    return fail("cannot prepare");
  sqlite3_busy_timeout(db, kBusyInPlayMs);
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

// A free name beside `path` to keep an unusable file under, for inspection.
std::string aside_name(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::string aside = path + ".corrupt-" + stamp();
  for (int i = 1; fs::exists(fs::symlink_status(aside, ec)); ++i)
    aside = path + ".corrupt-" + stamp() + "-" + std::to_string(i);
  return aside;
}

// Something that is not a file where one of the store's side files belongs (the lock, SQLite's
// -wal and -shm) holds none of the progress but would refuse every start: it is moved aside and
// the store itself kept.
void clear_side_file(const std::string& path,
                     const std::function<void(const std::string&)>& report) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(path, ec)) || fs::is_regular_file(path, ec)) return;
  const std::string aside = aside_name(path);
  fs::rename(path, aside, ec);
  if (ec)
    throw std::runtime_error("store: " + path +
                             " is not a file and cannot be moved aside: " + ec.message());
  if (report) report("store: " + path + " is not a file; moved it aside to " + aside);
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
  auto refuse = [&](const std::string& why) {
    return std::runtime_error("store: cannot open " + path + " (" + why +
                              "); saved progress left untouched");
  };
  // The lock comes first: nothing is moved aside under another copy's feet.
  clear_side_file(path + ".lock", report);
  StoreLock lock;
  if (std::string why = lock.take(path + ".lock"); !why.empty()) throw refuse(why);
  for (const char* suffix : {"-wal", "-shm"}) clear_side_file(path + suffix, report);

  // Something that is not a file where the store belongs holds no progress: move it aside.
  const bool not_a_file =
      fs::exists(fs::symlink_status(path, ec)) && !fs::is_regular_file(path, ec);
  OpenResult r = not_a_file ? OpenResult{nullptr, "not a file", true} : try_open(path, report);
  if (r.store) {
    r.store->hold(std::move(lock));
    return std::move(r.store);
  }
  // No space, no permission, locked: the saved progress is fine, this machine is not. Keep it.
  if (!r.corrupt) throw refuse(r.error);

  // Unreadable, corrupt or another program's: keep the old file for inspection, start afresh.
  const std::string aside = aside_name(path);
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
  fresh.store->hold(std::move(lock));
  return std::move(fresh.store);
}

}  // namespace eng
