// A replay runs in a data folder of its own, <temp>/lanesplit-replay-PID, so nothing it does
// (stored entries, analytics, the cross-promotion cache, photos) reaches the player's folder.
// The folder goes when the replay ends; one left by a replay that was killed goes at the next start.
#pragma once

#include <filesystem>

namespace game::desktop {

class ReplayFolder {
 public:
  ReplayFolder() = default;  // no replay: no folder
  // A fresh folder for this process under `temp`.
  explicit ReplayFolder(const std::filesystem::path& temp);
  ~ReplayFolder();
  ReplayFolder(const ReplayFolder&) = delete;
  ReplayFolder& operator=(const ReplayFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Removes the replay folders under `temp` whose process no longer runs.
void RemoveStaleReplayFolders(const std::filesystem::path& temp);

}  // namespace game::desktop
