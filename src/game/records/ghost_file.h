// Ghost files: a record run's GhostPath kept beside the replays as
// "ghost-c<city>-m<mission>.lsghost", written whole or not at all.
#pragma once

#include <filesystem>
#include <string>

#include "game/records/ghost_path.h"

namespace game::records {

std::string GhostFileName(int city, int mission);
// Written whole or not at all; false (and a log line) when it could not be.
bool SaveGhost(const std::filesystem::path& file, const GhostPath& path);
// False (and a log line naming the file and the reason) when absent, unreadable or damaged.
bool LoadGhost(const std::filesystem::path& file, GhostPath& out);

// Where ghost files live (the replays folder); empty: ghosts are neither saved nor loaded.
void SetGhostFolder(std::filesystem::path folder);
const std::filesystem::path& GhostFolder();

}  // namespace game::records
