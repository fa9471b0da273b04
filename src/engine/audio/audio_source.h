// AudioSource: plays clips from its object. Play restarts its own clip;
// PlayOneShot layers extra sounds (clicks, hits) that Stop also ends.
// isPlaying holds while its clip or any of its one-shots still sounds, counted
// in real time from the frame clock, with or without an audio device.
// Sounds are not placed in space: every source plays at full width.
#pragma once

#include <cstdint>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace engine {

class AudioSource : public Component {
  LS_COMPONENT(AudioSource)
 public:
  ClipRef clip;
  float volume = 1;  // 0..1
  float pitch = 1;   // playback speed (1 = as recorded)
  bool loop = false;
  bool playOnAwake = true;  // plays `clip` whenever the source becomes active
  bool mute = false;
  float spatialBlend = 0;  // kept for scene data; sounds are not placed in space

  void Play();
  void Stop();
  // One more sound at volume x volumeScale; leaves the main clip alone.
  void PlayOneShot(const ClipRef& oneShot, float volumeScale = 1);
  // The same by path under the content folder (for button bindings).
  void PlayOneShotPath(const std::string& path);
  bool isPlaying() const;
  float time() const;  // seconds into the main clip; 0 when it is not playing

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;  // passes volume, pitch, loop and mute changes on

  static void Describe(TypeBuilder<AudioSource>& b) {
    b.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("mute", &AudioSource::mute)
        .field("spatialBlend", &AudioSource::spatialBlend)
        .property("isPlaying", [](const AudioSource& s) { return s.isPlaying(); })
        .op("Play", &AudioSource::Play)
        .op("Stop", &AudioSource::Stop)
        .op("PlayOneShot", &AudioSource::PlayOneShotPath);
  }

 private:
  float EffectiveVolume() const { return mute ? 0.f : volume; }
  std::uint32_t voice_ = 0;  // the main clip's voice
  float sentVolume_ = 0, sentPitch_ = 0;
  bool sentLoop_ = false;
};

}  // namespace engine
