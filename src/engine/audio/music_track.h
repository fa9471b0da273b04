// MusicTrack: a song decoded once from an Ogg Vorbis file and kept as 16-bit samples at its own
// rate (a mono minute and a half at 22 050 Hz is under 4 MB); the mixer resamples it as it plays
// and always loops it, from its last sample straight back to its first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class MusicTrack {
 public:
  static constexpr double kMaxSeconds = 300;  // a longer file is refused

  // Decodes a file; nullptr and `error` when it cannot be read or decoded.
  static std::shared_ptr<const MusicTrack> Load(const std::filesystem::path& file, std::string name,
                                                std::string& error);
  // A track from interleaved samples (tests).
  static std::shared_ptr<const MusicTrack> FromSamples(std::string name, int rate, int channels,
                                                       std::vector<std::int16_t> samples);

  const std::string& name() const { return name_; }  // the path it was asked for by
  int rate() const { return rate_; }
  int channels() const { return channels_; }
  std::size_t frames() const { return samples_.size() / std::size_t(channels_); }
  double length() const { return double(frames()) / double(rate_); }  // seconds
  const std::vector<std::int16_t>& samples() const { return samples_; }

 private:
  std::string name_;
  int rate_ = 0;
  int channels_ = 1;
  std::vector<std::int16_t> samples_;
};

using MusicRef = std::shared_ptr<const MusicTrack>;

}  // namespace engine
