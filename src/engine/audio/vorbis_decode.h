// Ogg Vorbis decoding through stb_vorbis, kept apart because it is third-party and slow to compile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct DecodedVorbis {
  int channels = 0;
  int rate = 0;
  std::vector<std::int16_t> samples;  // interleaved
};

// Decodes a whole Ogg Vorbis file held in memory. False with `error` when it is not one, has more
// than two channels, an odd rate or lasts longer than `maxSeconds` (checked while decoding, so a
// small hostile file cannot make it allocate without end).
bool DecodeVorbis(const std::string& bytes, double maxSeconds, DecodedVorbis& out, std::string& error);

}  // namespace engine
