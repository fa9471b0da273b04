// The persistent key-value store: ints, floats and strings under string keys, kept in an SQLite file.
// Every value is loaded at Open and read from memory; changes wait in memory until Commit, which the
// engine calls once per frame, and reach the disk together in one transaction.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "engine/store/store_value.h"

namespace engine {

class Database;

class Store {
 public:
  // Opens (creating it and its folder) the database file. Never fails: a damaged file (not a database,
  // corrupt, wrong layout) is moved aside as <file>.damaged-<unix-time>[-n] (with its -wal/-shm), logged,
  // and the store starts fresh. A file that cannot be opened or written (permissions, a read-only folder,
  // a folder or dangling link in its place) is left exactly as it is: the run plays on what could be read
  // from it, or on defaults, keeps changes in memory only and logs why nothing is saved.
  static std::unique_ptr<Store> Open(const std::filesystem::path& file);
  // Commits what is still pending, then closes the file.
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // Reads return the default when the key is absent or holds another type.
  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
  // True when the key holds a value of any type.
  bool HasKey(std::string_view key) const;
  // The value under the key whatever its type, or nullptr.
  const StoreValue* Find(std::string_view key) const;

  // Writes replace any value (of any type) under the key; they stay in memory until Commit.
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  // Removes the key (no-op when absent).
  void DeleteKey(std::string_view key);

  // Writes every changed key in one transaction. On failure it logs and keeps them pending for the next call.
  void Commit();
  // Commit, then make everything committed durable on disk (checkpoint, synced).
  void Flush();
  // Keys changed since the last successful Commit.
  size_t PendingCount() const;
  // The file asked for at Open (also when running in memory).
  const std::filesystem::path& path() const;
  // False when the file could not be used and this run keeps its values in memory only.
  bool persistent() const;

 private:
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };
  using ValueMap = std::unordered_map<std::string, StoreValue, KeyHash, std::equal_to<>>;
  using KeySet = std::unordered_set<std::string, KeyHash, std::equal_to<>>;

  Store(std::filesystem::path file, std::unique_ptr<Database> db, ValueMap values);
  void Set(std::string_view key, StoreValue value);
  void MarkPending(std::string_view key);

  std::filesystem::path file_;
  std::unique_ptr<Database> db_;  // null when running in memory only
  ValueMap values_;
  KeySet pending_;
  bool commitFailing_ = false;  // log a failing commit once, not every frame
};

}  // namespace engine
