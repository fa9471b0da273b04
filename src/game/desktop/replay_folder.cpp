#include "game/desktop/replay_folder.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string>
#include <system_error>

#include "engine/core/log.h"

namespace game::desktop {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPrefix = "lanesplit-replay-";

bool Running(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

}  // namespace

ReplayFolder::ReplayFolder(const fs::path& temp)
    : path_(temp / (std::string(kPrefix) + std::to_string(::getpid()))) {
  // A folder of this name is left from a killed replay whose number this process now has.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

ReplayFolder::~ReplayFolder() {
  std::error_code ec;
  if (!path_.empty()) fs::remove_all(path_, ec);
}

void RemoveStaleReplayFolders(const fs::path& temp) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(temp, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.compare(0, kPrefix.size(), kPrefix) != 0) continue;
    pid_t pid = 0;
    const char* digits = name.data() + kPrefix.size();
    const char* end = name.data() + name.size();
    auto [stop, err] = std::from_chars(digits, end, pid);
    if (err != std::errc() || stop != end || pid <= 0) continue;
    // A plain folder only: a link of that name is not ours to follow.
    if (!fs::is_directory(entry.symlink_status(ec)) || Running(pid)) continue;
    fs::remove_all(entry.path(), ec);
    if (ec)
      engine::Log::Warning("Replay: cannot remove the stale folder " + entry.path().string() + ": " +
                           ec.message());
  }
}

}  // namespace game::desktop
