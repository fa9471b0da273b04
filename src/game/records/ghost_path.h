// GhostPath: where the bike was during a record run, sampled at a fixed interval of game time,
// and its encoding as a small file (kept beside the replays, see ghost_file.h).
//
// File (little-endian): "LSGHOST" and a zero byte, u32 version, u32 sample count, f32 interval
// in seconds, then per sample f32 x, y, z and heading in degrees, then the u64 checksum of
// everything before it. A file that is cut, too long, of another version, out of bounds or with
// a wrong checksum is refused with the reason.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace game::records {

inline constexpr uint32_t kGhostVersion = 1;
inline constexpr float kGhostInterval = 0.2f;         // five samples a second
inline constexpr uint32_t kMaxGhostSamples = 72000;   // four hours at five a second
inline constexpr float kMaxGhostCoordinate = 100000;  // metres from the origin
inline constexpr size_t kGhostHeader = 8 + 4 + 4 + 4;
inline constexpr size_t kGhostSampleBytes = 4 * 4;

struct GhostSample {
  engine::Vec3 position{0};
  float heading = 0;  // degrees about the up axis, 0 facing +Z
  bool operator==(const GhostSample&) const = default;
};

struct GhostPath {
  float interval = kGhostInterval;
  std::vector<GhostSample> samples;

  // Where the ghost is `seconds` after the start: between the two samples around it, the
  // heading turning the short way; the first sample before the start, the last after the end.
  GhostSample At(float seconds) const;
  float duration() const;
  bool operator==(const GhostPath&) const = default;
};

std::string EncodeGhost(const GhostPath& path);
// False with `error` (and `out` untouched) when the bytes are no ghost this game wrote.
bool DecodeGhost(std::string_view bytes, GhostPath& out, std::string& error);
// The size of a file of `samples` samples.
size_t GhostFileBytes(size_t samples);

}  // namespace game::records
