/*
 * Moves a database file and its companions to one shared, time-stamped name that is free for all
 * of them. The main file goes first, so if that rename fails nothing has changed; each companion
 * then follows, or is deleted when it cannot be moved. A failure comes back as nullopt with the
 * text in reason.
 */
#include "engine/store/damaged_file.h"

#include <ctime>
#include <system_error>

#include "engine/core/log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {
constexpr const char* kCompanions[] = {"-wal", "-shm"};

fs::path WithSuffix(const fs::path& file, const std::string& suffix) {
  return fs::path(file.string() + suffix);
}

// Free when neither the file nor any companion name is in use.
bool IsFree(const fs::path& candidate) {
  std::error_code ec;
  // symlink_status does not follow links, so a dangling link counts as taken. A lookup that fails
  // for another reason also yields a type other than not_found, so a doubtful name is passed over.
  if (fs::symlink_status(candidate, ec).type() != fs::file_type::not_found) return false;
  for (const char* c : kCompanions)
    if (fs::symlink_status(WithSuffix(candidate, c), ec).type() != fs::file_type::not_found) return false;
  return true;
}
}  // namespace

std::optional<fs::path> MoveDamagedAside(const fs::path& file, std::string& reason) {
  const std::string base = file.string() + ".damaged-" + std::to_string(std::time(nullptr));
  std::optional<fs::path> aside;
  // Two moves within one second share a base, so a counter follows: x.damaged-1700000000, then
  // x.damaged-1700000000-1, up to -999.
  for (int n = 0; n < 1000 && !aside; ++n) {
    fs::path candidate(n == 0 ? base : base + "-" + std::to_string(n));
    if (IsFree(candidate)) aside = candidate;
  }
  if (!aside) {
    reason = "no free name beside " + file.string();
    return std::nullopt;
  }
  std::error_code ec;
  fs::rename(file, *aside, ec);
  if (ec) {
    reason = "cannot rename " + file.string() + ": " + ec.message();
    return std::nullopt;
  }
  for (const char* c : kCompanions) {
    fs::path companion = WithSuffix(file, c);
    if (fs::symlink_status(companion, ec).type() == fs::file_type::not_found) continue;
    fs::rename(companion, WithSuffix(*aside, c), ec);
    if (!ec) continue;
    // A stale WAL left beside the fresh file would be replayed into it: it must go one way or the other.
    Log::Warning("Store: cannot move " + companion.string() + " aside (" + ec.message() + "), removing it");
    fs::remove(companion, ec);
    if (ec) {
      reason = "cannot move or remove " + companion.string() + ": " + ec.message();
      return std::nullopt;
    }
  }
  return aside;
}

}  // namespace engine
