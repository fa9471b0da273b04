/*
 * Answers reads from a map in memory and keeps a set of changed keys beside it. Open fills the map
 * from the database, retries once after moving a damaged file aside, and otherwise builds a store
 * with no database. Setters and DeleteKey change the map first and then record the key; Commit
 * looks each recorded key up again to tell a write from a delete. Nothing here locks, so calls
 * must not overlap between threads.
 */
#include "engine/store/store.h"

#include <bit>
#include <cstdint>
#include <system_error>
#include <vector>

#include "engine/core/log.h"
#include "engine/store/damaged_file.h"
#include "engine/store/database.h"
#include "engine/store/prefs.h"

namespace engine {
namespace fs = std::filesystem;

namespace {
// Bitwise for floats, so that writing -0 over 0 (or one NaN over another) still counts as a change.
bool SameValue(const StoreValue& a, const StoreValue& b) {
  // Equal indexes mean equal types, which also keeps the std::get<float>(b) below from throwing.
  if (a.index() != b.index()) return false;
  // Under plain == a NaN differs from itself, so storing the same NaN every frame would mark its
  // key pending each time.
  if (const float* f = std::get_if<float>(&a))
    return std::bit_cast<std::uint32_t>(*f) == std::bit_cast<std::uint32_t>(std::get<float>(b));
  return a == b;
}

// A template because Store's map type is private and cannot be named here. Null means that opening
// or loading failed, with the cause in error; a failed load can leave some rows in values.
template <typename Map>
std::unique_ptr<Database> OpenAndLoad(const fs::path& file, Map& values, DatabaseError& error) {
  values.clear();
  auto db = Database::Open(file, error);
  if (db && !db->LoadAll(
                [&](std::string key, StoreValue value) { values[std::move(key)] = std::move(value); }, error))
    db.reset();
  return db;
}
}  // namespace

namespace {
// Why the path cannot hold a store file at all (a folder, a link to nothing), or "" when it may.
std::string UnusablePath(const fs::path& file) {
  if (file.empty()) return "no file name given";  // SQLite would quietly use a temporary file
  std::error_code ec;
  // The first lookup sees the link itself, the second what it points to. A name absent from the
  // first is simply a file still to be created; one found only by the first is a dangling link.
  fs::file_status link = fs::symlink_status(file, ec);
  if (link.type() == fs::file_type::not_found) return {};
  fs::file_status target = fs::status(file, ec);
  if (fs::is_symlink(link) && target.type() == fs::file_type::not_found)
    return "it is a link to a missing file";
  if (target.type() != fs::file_type::regular && target.type() != fs::file_type::not_found)
    return "it is not a regular file";
  return {};
}
}  // namespace

std::unique_ptr<Store> Store::Open(const fs::path& file) {
  std::error_code ec;
  // A missing folder is created; if that fails, opening fails below and says why.
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);

  ValueMap values;
  // Code 0 is not a damaged code, so a path refused here is never moved aside.
  DatabaseError error{0, UnusablePath(file)};
  std::unique_ptr<Database> db = error.reason.empty() ? OpenAndLoad(file, values, error) : nullptr;
  if (!db && error.damaged() && fs::exists(fs::symlink_status(file, ec))) {
    std::string reason;
    if (auto aside = MoveDamagedAside(file, reason)) {
      Log::Error("Store: " + file.string() + " is damaged (" + error.reason + "); kept it as " +
                 aside->string() + " and started a fresh store");
      // Cleared so that a failure of the second attempt is reported with its own cause. There is
      // no third attempt: that failure falls through to the memory-only store below.
      error = {};
      db = OpenAndLoad(file, values, error);
    } else {
      Log::Error("Store: " + file.string() + " is damaged (" + error.reason + ") and " + reason);
    }
  }
  if (db) {
    Log::Info("Store: opened " + file.string() + " (" + std::to_string(values.size()) + " entries)");
    return std::unique_ptr<Store>(new Store(file, std::move(db), std::move(values)));
  }
  values.clear();
  // A file this run may not write (permissions, a read-only folder) is sound: it is left exactly as it is,
  // and play goes on with what it holds.
  std::string from = "defaults";
  // A file still judged damaged is not read at all, so the run starts from defaults.
  if (!error.damaged() && fs::is_regular_file(file, ec)) {
    DatabaseError readError;
    if (auto reader = Database::OpenReadOnly(file, readError);
        reader &&
        reader->LoadAll([&](std::string key, StoreValue value) { values[std::move(key)] = std::move(value); },
                        readError)) {
      from = "the " + std::to_string(values.size()) + " values read from it";
    } else {
      // The read may have stopped partway; half a set of values is dropped in favour of defaults.
      values.clear();
    }
  }
  Log::Error("Store: cannot use " + file.string() + " (" + error.reason +
             "); nothing will be saved: this run plays on " + from + " and keeps its changes in memory only");
  // The null database is what marks the store as memory-only: Commit, Flush and persistent all
  // test it.
  return std::unique_ptr<Store>(new Store(file, nullptr, std::move(values)));
}

Store::Store(fs::path file, std::unique_ptr<Database> db, ValueMap values)
    : file_(std::move(file)), db_(std::move(db)), values_(std::move(values)) {}

Store::~Store() {
  // Unbinding comes first, so Prefs cannot reach a store that is being destroyed. A different
  // store bound in the meantime is left alone.
  if (Prefs::Bound() == this) Prefs::Bind(nullptr);
  Commit();
}

int Store::GetInt(std::string_view key, int defaultValue) const {
  auto it = values_.find(key);
  // get_if gives null for another type and nothing is converted: a key holding the float 2.0 read
  // with GetInt returns the default, not 2.
  const int* v = it == values_.end() ? nullptr : std::get_if<int>(&it->second);
  return v ? *v : defaultValue;
}

float Store::GetFloat(std::string_view key, float defaultValue) const {
  auto it = values_.find(key);
  const float* v = it == values_.end() ? nullptr : std::get_if<float>(&it->second);
  return v ? *v : defaultValue;
}

std::string Store::GetString(std::string_view key, std::string_view defaultValue) const {
  auto it = values_.find(key);
  const std::string* v = it == values_.end() ? nullptr : std::get_if<std::string>(&it->second);
  return v ? *v : std::string(defaultValue);
}

bool Store::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

// The pointer leads into the map: it survives later inserts, shows a new value after a Set, and
// dangles once the key is deleted.
const StoreValue* Store::Find(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

void Store::SetInt(std::string_view key, int value) { Set(key, value); }
void Store::SetFloat(std::string_view key, float value) { Set(key, value); }
void Store::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

void Store::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  // A key set and deleted between two commits stays pending; Commit then sends a delete that may
  // match no row, which is harmless.
  MarkPending(key);
}

void Store::Set(std::string_view key, StoreValue value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), std::move(value));
  } else if (SameValue(it->second, value)) {
    return;  // rewriting the same value each frame costs nothing
  } else {
    it->second = std::move(value);
  }
  MarkPending(key);
}

// Only the key is recorded, so three writes to one key before a commit leave one entry, and the
// last value is the one saved.
void Store::MarkPending(std::string_view key) {
  if (!pending_.contains(key)) pending_.emplace(key);
}

void Store::Commit() {
  if (pending_.empty()) return;
  if (!db_) {
    pending_.clear();  // memory only: the map already holds everything there is
    return;
  }
  // The entries hold views of the pending keys and pointers into the map, so neither container may
  // change until Write returns. With "a" set to 5 and "b" deleted, the list is a with a pointer to
  // 5 and b with nullptr.
  std::vector<DatabaseChange> changes;
  changes.reserve(pending_.size());
  for (const std::string& key : pending_) {
    auto it = values_.find(key);
    changes.push_back({key, it == values_.end() ? nullptr : &it->second});
  }
  DatabaseError error;
  if (!db_->Write(changes, error)) {
    if (!commitFailing_)
      Log::Error("Store: cannot save " + std::to_string(changes.size()) + " changes to " + file_.string() +
                 " (" + error.reason + "); keeping them to retry");
    // The pending set is left intact, so the next Commit sends these keys again with whatever
    // values they hold by then.
    commitFailing_ = true;
    return;
  }
  if (commitFailing_) Log::Info("Store: saving to " + file_.string() + " works again");
  commitFailing_ = false;
  pending_.clear();
}

void Store::Flush() {
  Commit();
  if (!db_) return;
  DatabaseError error;
  // Runs even when Commit had nothing to write, since earlier commits may still sit only in the
  // WAL.
  if (!db_->Checkpoint(error))
    Log::Warning("Store: flush of " + file_.string() + " incomplete (" + error.reason + ")");
}

// In a memory-only store this also drops to 0 after Commit, so 0 alone does not mean saved;
// persistent tells the two apart.
size_t Store::PendingCount() const { return pending_.size(); }
const fs::path& Store::path() const { return file_; }
bool Store::persistent() const { return db_ != nullptr; }

}  // namespace engine
