// AudioClip: a sound decoded from a WAV file in content/ and converted once to
// the mixer's format (32-bit float, stereo, 44 100 Hz). Clips are shared and
// immutable; fields of type ClipRef are authored in scene files as the path
// under the content folder ("sounds/click.wav").
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/registry.h"

namespace engine {

class AudioClip {
 public:
  static constexpr int kRate = 44100;
  static constexpr int kChannels = 2;

  // Decodes a WAV file; nullptr (and a log line) when it is missing or not a WAV SDL can read.
  static std::shared_ptr<const AudioClip> LoadWav(const std::filesystem::path& file, std::string name);
  // A clip from interleaved stereo samples at kRate (generated sounds, tests).
  static std::shared_ptr<const AudioClip> FromSamples(std::string name, std::vector<float> stereo);

  const std::string& name() const { return name_; }  // the path it was loaded by
  size_t frames() const { return samples_.size() / kChannels; }
  float length() const { return float(frames()) / float(kRate); }  // seconds
  const std::vector<float>& samples() const { return samples_; }   // interleaved L R

 private:
  std::string name_;
  std::vector<float> samples_;
};

using ClipRef = std::shared_ptr<const AudioClip>;

namespace AudioClips {
// The clip at a path under the current engine's content folder, loaded once and kept.
// nullptr (logged once per path) when it cannot be loaded.
ClipRef Get(const std::string& path);
void Clear();  // forgets the cache (tests)
}  // namespace AudioClips

template <>
struct FieldTraits<ClipRef> {
  static Value To(const ClipRef& c) { return c ? Value(c->name()) : Value(); }
  static bool From(const Value& v, ClipRef& out, std::string& error);
};

}  // namespace engine
