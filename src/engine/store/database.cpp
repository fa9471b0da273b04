#include "engine/store/database.h"

#include <sqlite3.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/core/log.h"

namespace engine {
namespace {
// Stored in the file: never renumber.
enum Kind : int { kInt = 0, kFloat = 1, kString = 2 };

// The value column has no declared type, so SQLite keeps each value's own storage class.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) "
    "WITHOUT ROWID";

// Whether SQLite's last failure came from writing (the file, its WAL or its shared memory), as on
// a full disk, rather than from reading.
bool FailedWriting(sqlite3* db) {
  switch (sqlite3_extended_errcode(db)) {
    case SQLITE_FULL:
    case SQLITE_IOERR_WRITE:
    case SQLITE_IOERR_FSYNC:
    case SQLITE_IOERR_DIR_FSYNC:
    case SQLITE_IOERR_TRUNCATE:
    case SQLITE_IOERR_SHMOPEN:
    case SQLITE_IOERR_SHMSIZE:
    case SQLITE_IOERR_SHMMAP:
      return true;
    default:
      return false;
  }
}

std::string ColumnText(sqlite3_stmt* s, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, column))) : std::string();
}
}  // namespace

bool DatabaseError::damaged() const {
  switch (code & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
      return true;
    default:
      return false;  // the file may be fine: leave it exactly where and as it is
  }
}

Database::Database(sqlite3* db) : db_(db) {}

Database::~Database() {
  for (sqlite3_stmt* s : {begin_, commit_, rollback_, upsert_, erase_, selectAll_}) sqlite3_finalize(s);
  sqlite3_close_v2(db_);
}

DatabaseError Database::Failure(int code, std::string_view what) const {
  std::string reason(what);
  reason += ": ";
  reason += sqlite3_errmsg(db_);
  // "disk I/O error" alone does not tell a full disk from a failing one.
  const int primary = code & 0xff;
  if ((primary == SQLITE_IOERR || primary == SQLITE_FULL) && sqlite3_system_errno(db_) != 0)
    reason += std::string(" (") + std::strerror(sqlite3_system_errno(db_)) + ")";
  return {code, std::move(reason)};
}

std::unique_ptr<Database> Database::Open(const std::filesystem::path& file, DatabaseError& error) {
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    error = {rc, std::string("cannot open: ") + (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc))};
    sqlite3_close_v2(raw);
    return nullptr;
  }
  std::unique_ptr<Database> db(new Database(raw));
  // SQLite falls back to reading a file it may not write; such a file is for OpenReadOnly.
  if (sqlite3_db_readonly(raw, "main") == 1) {
    error = {SQLITE_READONLY, "the file is read-only"};
    return nullptr;
  }
  // Until the file has passed its checks, closing must not checkpoint a WAL into it: a damaged file and its
  // WAL are kept aside exactly as found.
  sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  // Another instance may be mid-commit: wait a moment rather than failing the open.
  sqlite3_busy_timeout(raw, 1000);

  // A file that is not a database fails here first (SQLITE_NOTADB).
  sqlite3_stmt* s = nullptr;
  rc = sqlite3_prepare_v2(raw, "PRAGMA journal_mode=WAL", -1, &s, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(s);
  std::string mode = rc == SQLITE_ROW ? ColumnText(s, 0) : std::string();
  // Switching to WAL reads the file and creates the WAL and shared-memory files beside it.
  if (rc != SQLITE_ROW)
    error = db->Failure(rc, FailedWriting(raw) ? "cannot write the file" : "cannot read the file");
  sqlite3_finalize(s);
  if (rc != SQLITE_ROW) return nullptr;
  if (mode != "wal") Log::Warning("Store: " + file.string() + " stays in journal mode '" + mode + "'");

  // NORMAL under WAL survives the process dying; only a power cut can lose the last commits.
  rc = sqlite3_exec(raw, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    error = db->Failure(rc, "cannot set synchronous mode");
    return nullptr;
  }

  if (!db->CheckIntegrity(error)) return nullptr;

  rc = sqlite3_exec(raw, kCreateTable, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    error = db->Failure(rc, "cannot create the table");
    return nullptr;
  }
  bool tableMissing = false;
  if (!db->CheckLayout(error, tableMissing) || !db->CheckWritable(error) || !db->Prepare(error))
    return nullptr;
  sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  // From here on a frame never stalls on another process: a busy commit is simply retried next frame.
  sqlite3_busy_timeout(raw, 0);
  return db;
}

namespace {
// A file name as an SQLite URI path: the characters that would start the query or fragment are escaped.
std::string UriPath(const std::filesystem::path& file) {
  std::string out = "file:";
  for (char c : std::filesystem::absolute(file).string()) {
    if (c == '%' || c == '?' || c == '#') {
      static const char* hex = "0123456789ABCDEF";
      out += '%';
      out += hex[(static_cast<unsigned char>(c) >> 4) & 15];
      out += hex[static_cast<unsigned char>(c) & 15];
    } else {
      out += c;
    }
  }
  return out;
}
}  // namespace

std::unique_ptr<Database> Database::OpenReadOnly(const std::filesystem::path& file, DatabaseError& error) {
  // Without a WAL beside it the file is read as it stands, which leaves no shared-memory file behind; a
  // WAL's last commits need a plain read-only open (and a folder that lets SQLite make that file).
  std::error_code ec;
  const bool hasWal = std::filesystem::exists(file.string() + "-wal", ec);
  std::vector<const char*> queries;
  if (hasWal) queries.push_back("?mode=ro");
  queries.push_back("?mode=ro&immutable=1");
  for (const char* query : queries) {
    sqlite3* raw = nullptr;
    std::string uri = UriPath(file) + query;
    int rc = sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (rc != SQLITE_OK) {
      error = {rc, std::string("cannot open: ") + (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc))};
      sqlite3_close_v2(raw);
      continue;
    }
    std::unique_ptr<Database> db(new Database(raw));
    bool tableMissing = false;
    if (!db->CheckIntegrity(error) || !db->CheckLayout(error, tableMissing)) {
      if (error.damaged()) return nullptr;
      continue;
    }
    if (tableMissing) return db;  // an empty database: nothing to load
    int prc = sqlite3_prepare_v3(raw, "SELECT key, kind, value FROM prefs", -1, SQLITE_PREPARE_PERSISTENT,
                                 &db->selectAll_, nullptr);
    if (prc != SQLITE_OK) {
      error = db->Failure(prc, "cannot prepare the read");
      continue;
    }
    return db;
  }
  return nullptr;
}

bool Database::CheckIntegrity(DatabaseError& error) {
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &s, nullptr);
  std::string verdict;
  while (rc == SQLITE_OK || rc == SQLITE_ROW) {
    rc = sqlite3_step(s);
    if (rc == SQLITE_ROW && verdict.empty()) verdict = ColumnText(s, 0);
  }
  if (rc != SQLITE_DONE) error = Failure(rc, "integrity check stopped");
  sqlite3_finalize(s);
  if (rc != SQLITE_DONE) return false;
  if (verdict != "ok") {
    error = {SQLITE_CORRUPT, "integrity check failed: " + verdict};
    return false;
  }
  return true;
}

// A write that changes nothing: header page 1 is rewritten and rolled back, which needs the journal or
// WAL the folder must let SQLite create. Catches a read-only folder before the first real commit.
bool Database::CheckWritable(DatabaseError& error) {
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &s, nullptr);
  int version = 0;
  if (rc == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) version = sqlite3_column_int(s, 0);
  sqlite3_finalize(s);
  std::string probe = "BEGIN IMMEDIATE; PRAGMA user_version = " + std::to_string(version) + ";";
  rc = sqlite3_exec(db_, probe.c_str(), nullptr, nullptr, nullptr);
  if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  // Another instance holding the lock says nothing against the file: its commits are retried.
  if (rc == SQLITE_OK || (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) return true;
  error = Failure(rc, "cannot write the file");
  return false;
}

bool Database::CheckLayout(DatabaseError& error, bool& tableMissing) {
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(db_, "PRAGMA table_info(prefs)", -1, &s, nullptr);
  std::string columns;
  bool keyIsPrimary = false;
  while (rc == SQLITE_OK || rc == SQLITE_ROW) {
    rc = sqlite3_step(s);
    if (rc != SQLITE_ROW) break;
    std::string name = ColumnText(s, 1);
    if (name == "key") keyIsPrimary = sqlite3_column_int(s, 5) == 1;
    columns += (columns.empty() ? "" : ",") + name;
  }
  if (rc != SQLITE_DONE) error = Failure(rc, "cannot read the table layout");
  sqlite3_finalize(s);
  if (rc != SQLITE_DONE) return false;
  tableMissing = columns.empty();
  if (tableMissing && sqlite3_db_readonly(db_, "main") == 1) return true;
  if (columns != "key,kind,value" || !keyIsPrimary) {
    error = {SQLITE_CORRUPT, "table prefs has an unexpected layout (" + columns + ")"};
    return false;
  }
  return true;
}

bool Database::Prepare(DatabaseError& error) {
  struct Entry {
    sqlite3_stmt** statement;
    const char* sql;
  };
  const Entry entries[] = {
      {&begin_, "BEGIN IMMEDIATE"},
      {&commit_, "COMMIT"},
      {&rollback_, "ROLLBACK"},
      {&upsert_, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)"},
      {&erase_, "DELETE FROM prefs WHERE key = ?1"},
      {&selectAll_, "SELECT key, kind, value FROM prefs"},
  };
  for (const Entry& e : entries) {
    int rc = sqlite3_prepare_v3(db_, e.sql, -1, SQLITE_PREPARE_PERSISTENT, e.statement, nullptr);
    if (rc != SQLITE_OK) {
      error = Failure(rc, std::string("cannot prepare '") + e.sql + "'");
      return false;
    }
  }
  return true;
}

bool Database::Run(sqlite3_stmt* statement, DatabaseError& error) {
  int rc = sqlite3_step(statement);
  bool ok = rc == SQLITE_DONE || rc == SQLITE_ROW;
  if (!ok) error = Failure(rc, sqlite3_sql(statement));
  sqlite3_reset(statement);
  return ok;
}

bool Database::LoadAll(const std::function<void(std::string, StoreValue)>& visit, DatabaseError& error) {
  if (!selectAll_) return true;  // a read-only file without the table holds nothing
  int rc;
  while ((rc = sqlite3_step(selectAll_)) == SQLITE_ROW) {
    std::string key = ColumnText(selectAll_, 0);
    int kind = sqlite3_column_int(selectAll_, 1);
    int type = sqlite3_column_type(selectAll_, 2);
    if (kind == kInt && type == SQLITE_INTEGER) {
      sqlite3_int64 v = sqlite3_column_int64(selectAll_, 2);
      if (v >= INT_MIN && v <= INT_MAX) {
        visit(std::move(key), static_cast<int>(v));
        continue;
      }
    } else if (kind == kFloat && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
      visit(std::move(key), static_cast<float>(sqlite3_column_double(selectAll_, 2)));
      continue;
    } else if (kind == kFloat && type == SQLITE_NULL) {
      // SQLite keeps a NaN as NULL.
      visit(std::move(key), std::numeric_limits<float>::quiet_NaN());
      continue;
    } else if (kind == kString && (type == SQLITE_TEXT || type == SQLITE_BLOB)) {
      visit(std::move(key), ColumnText(selectAll_, 2));
      continue;
    }
    Log::Warning("Store: skipped entry '" + key + "' of unreadable kind " + std::to_string(kind));
  }
  bool ok = rc == SQLITE_DONE;
  if (!ok) error = Failure(rc, "cannot read the entries");
  sqlite3_reset(selectAll_);
  return ok;
}

bool Database::Write(std::span<const DatabaseChange> changes, DatabaseError& error) {
  if (!Run(begin_, error)) return false;
  bool ok = true;
  for (const DatabaseChange& c : changes) {
    sqlite3_stmt* s = c.value ? upsert_ : erase_;
    sqlite3_bind_text64(s, 1, c.key.data(), c.key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (c.value) {
      if (const int* i = std::get_if<int>(c.value)) {
        sqlite3_bind_int(s, 2, kInt);
        sqlite3_bind_int(s, 3, *i);
      } else if (const float* f = std::get_if<float>(c.value)) {
        sqlite3_bind_int(s, 2, kFloat);
        sqlite3_bind_double(s, 3, static_cast<double>(*f));
      } else {
        const std::string& text = std::get<std::string>(*c.value);
        sqlite3_bind_int(s, 2, kString);
        sqlite3_bind_text64(s, 3, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
      }
    }
    ok = Run(s, error);
    sqlite3_clear_bindings(s);  // the bound text belongs to the caller
    if (!ok) break;
  }
  if (ok && Run(commit_, error)) return true;
  if (!sqlite3_get_autocommit(db_)) {
    DatabaseError ignored;
    Run(rollback_, ignored);
  }
  return false;
}

bool Database::Checkpoint(DatabaseError& error) {
  int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    error = Failure(rc, "checkpoint");
    return false;
  }
  return true;
}

}  // namespace engine
