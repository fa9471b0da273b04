// Feeds arbitrary bytes to the ghost file's reader, as accepting a mission with a record would.
// A path it takes is sampled along its whole length (every place must stay in bounds), written
// again and read back: it must come back the same. Any crash, sanitizer report or difference is a
// finding. An input starting with 'S' is the rest with its checksum added, so that mutations
// reach the checks behind the checksum; any other input is a file as it stands.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/records/ghost_path.h"

namespace {
uint64_t Fnv(const std::string& b) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (char c : b) h = (h ^ static_cast<uint8_t>(c)) * 0x100000001b3ull;
  return h;
}
bool Sane(const game::records::GhostSample& s) {
  const float limit = game::records::kMaxGhostCoordinate;
  return std::fabs(s.position.x) <= limit && std::fabs(s.position.y) <= limit &&
         std::fabs(s.position.z) <= limit && std::isfinite(s.heading);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (!bytes.empty() && bytes[0] == 'S') {
    bytes.erase(0, 1);
    const uint64_t sum = Fnv(bytes);
    bytes.append(reinterpret_cast<const char*>(&sum), sizeof sum);
  }
  game::records::GhostPath path;
  std::string error;
  if (!game::records::DecodeGhost(bytes, path, error)) {
    if (error.empty() || !path.samples.empty()) std::abort();  // a refusal says why and keeps nothing
    return 0;
  }
  const float end = path.duration();
  for (float t = -1; t <= end + 1; t += path.interval * 0.37f)
    if (!Sane(path.At(t))) std::abort();
  game::records::GhostPath back;
  if (!game::records::DecodeGhost(game::records::EncodeGhost(path), back, error) || !(back == path))
    std::abort();
  return 0;
}
