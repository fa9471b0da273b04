/*
 * Carries ghost paths between memory and disk: SaveGhost encodes and writes one, LoadGhost reads
 * and decodes one. Both report trouble as false plus a log line, so a caller can go on without a
 * ghost. The folder kept here is shared by the whole process, but neither function looks at it;
 * they use the path they are given.
 */
#include "game/records/ghost_file.h"

#include "engine/core/log.h"
#include "engine/host/files.h"

namespace game::records {

using namespace engine;

namespace {
std::filesystem::path& Folder() {
  static std::filesystem::path folder;
  return folder;
}
}  // namespace

std::string GhostFileName(int city, int mission) {
  return "ghost-c" + std::to_string(city) + "-m" + std::to_string(mission) + ".lsghost";
}

bool SaveGhost(const std::filesystem::path& file, const GhostPath& path) {
  std::string error;
  if (!Files::CreateFolder(file.parent_path(), &error) ||
      !Files::WriteAtomic(file, EncodeGhost(path), &error)) {
    Log::Error("Ghost: " + file.string() + " is not saved: " + error);
    return false;
  }
  return true;
}

bool LoadGhost(const std::filesystem::path& file, GhostPath& out) {
  std::string error;
  // The longest valid file is 20 + 72000 * 16 + 8 = 1152028 bytes, which is the limit handed to
  // the read.
  const size_t kMaxBytes = GhostFileBytes(kMaxGhostSamples);
  auto bytes = Files::ReadAll(file, &error, kMaxBytes);
  if (!bytes) {
    Log::Warning("Ghost: no ghost from " + file.string() + ": " + error);
    return false;
  }
  if (!DecodeGhost(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), out,
                   error)) {
    Log::Warning("Ghost: " + file.string() + " is refused: " + error);
    return false;
  }
  return true;
}

void SetGhostFolder(std::filesystem::path folder) { Folder() = std::move(folder); }
const std::filesystem::path& GhostFolder() { return Folder(); }

}  // namespace game::records
