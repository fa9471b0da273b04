// File helpers for the data folder: whole-file reads, crash-safe writes, and the
// listing and last-write times the image cache clean-up works with. Failures
// return false (or nothing) with a readable message in `error`; nothing logs or throws.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::Files {

using Clock = std::chrono::system_clock;

struct FileEntry {
  std::filesystem::path path;  // full path (folder / name)
  Clock::time_point lastWrite;
  std::uintmax_t size = 0;  // bytes
};

// True when `path` names an existing regular file (symlinks followed).
bool Exists(const std::filesystem::path& path);

// Every byte of the file, or nothing (with `error`) when it is missing, not a
// regular file, unreadable or larger than `maxBytes`.
std::optional<std::vector<unsigned char>> ReadAll(const std::filesystem::path& path,
                                                  std::string* error = nullptr,
                                                  std::size_t maxBytes = std::size_t(1) << 30);

// Replaces the file with `bytes` so that a crash at any point leaves either the
// old content or the new one: temp file in the same folder, fsync, rename, fsync of the folder.
bool WriteAtomic(const std::filesystem::path& path, std::span<const unsigned char> bytes,
                 std::string* error = nullptr);
bool WriteAtomic(const std::filesystem::path& path, std::string_view text, std::string* error = nullptr);

// Removes a file; a file that is already gone counts as success.
bool Remove(const std::filesystem::path& path, std::string* error = nullptr);

// Creates the folder and its parents when missing.
bool CreateFolder(const std::filesystem::path& path, std::string* error = nullptr);

// The regular files directly inside `folder` (no recursion, no folders, no
// symlinks), sorted by name. A missing folder gives an empty list and `error`.
std::vector<FileEntry> ListFiles(const std::filesystem::path& folder, std::string* error = nullptr);

// Last modification time of a file, or nothing (with `error`).
std::optional<Clock::time_point> LastWriteTime(const std::filesystem::path& path,
                                               std::string* error = nullptr);

// Sets the last modification time (and access time) of an existing file.
bool SetLastWriteTime(const std::filesystem::path& path, Clock::time_point when,
                      std::string* error = nullptr);

// Test hook: called by WriteAtomic after the temp file is synced and before the
// rename, so a test can kill the writer exactly there. Empty to switch off.
void SetWriteHookForTests(std::function<void()> hook);

}  // namespace engine::Files
