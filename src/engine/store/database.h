// The SQLite file behind the store: one table of (key, kind, value) rows in WAL mode.
// Internal to the store; SQLite itself stays out of this header.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/store/store_value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// Why opening or writing failed: the SQLite result code and a readable reason.
struct DatabaseError {
  int code = 0;
  std::string reason;
  // True when the file's contents are unusable (not a database, corrupt, wrong layout), as opposed to a
  // file this process may not open or write (permissions, a read-only folder) or a passing condition such
  // as another process holding the lock or a full disk: those are never moved aside.
  bool damaged() const;
};

// One change for Write: the new value, or nullptr to delete the key.
struct DatabaseChange {
  std::string_view key;
  const StoreValue* value;
};

class Database {
 public:
  // Opens or creates the file, switches it to WAL, checks its integrity and table layout, and makes sure
  // it can be written. Null on failure.
  static std::unique_ptr<Database> Open(const std::filesystem::path& file, DatabaseError& error);
  // Opens an existing file for reading only, changing nothing on disk (not even its journal mode), for
  // a run that cannot save. Null on failure.
  static std::unique_ptr<Database> OpenReadOnly(const std::filesystem::path& file, DatabaseError& error);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Calls visit for every stored entry; rows of an unknown kind are logged and skipped. False on a read
  // error.
  bool LoadAll(const std::function<void(std::string key, StoreValue value)>& visit, DatabaseError& error);
  // Applies every change in one transaction; on failure nothing is applied.
  bool Write(std::span<const DatabaseChange> changes, DatabaseError& error);
  // Copies the WAL into the database file and truncates it; SQLite syncs the WAL first and the file after.
  bool Checkpoint(DatabaseError& error);

 private:
  explicit Database(sqlite3* db);
  bool Prepare(DatabaseError& error);
  bool CheckIntegrity(DatabaseError& error);
  bool CheckLayout(DatabaseError& error, bool& tableMissing);
  bool CheckWritable(DatabaseError& error);
  bool Run(sqlite3_stmt* statement, DatabaseError& error);
  DatabaseError Failure(int code, std::string_view what) const;

  sqlite3* db_;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* erase_ = nullptr;
  sqlite3_stmt* selectAll_ = nullptr;
};

}  // namespace engine
