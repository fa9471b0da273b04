// Keeping a damaged database file aside, so a fresh one can take its place and nothing is thrown away.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// Renames file (and its -wal/-shm companions) to <file>.damaged-<unix-time>[-n], the first name not taken.
// Returns the new path of the main file, or nullopt with a reason when the file could not be moved.
std::optional<std::filesystem::path> MoveDamagedAside(const std::filesystem::path& file, std::string& reason);

}  // namespace engine
