// AudioMixer: sums the playing voices into the device's buffer. The game
// thread queues commands under a short lock; the audio callback only ever
// try-locks, so it never waits for the game: when the lock is busy it mixes
// what it has and picks the commands up on its next call.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {

class AudioMixer {
 public:
  static constexpr size_t kMaxVoices = 64;  // more at once are dropped

  // The process's mixer (fed by every AudioSource, drained by the device callback).
  static AudioMixer& Global();

  // --- game thread ---------------------------------------------------------------
  // Commands are kept only while the mixer is active (a device is open, or a test mixes
  // by hand); otherwise they are dropped, so a headless run queues nothing.
  void SetActive(bool active);
  bool active() const { return active_; }
  void Play(std::uint32_t voice, ClipRef clip, float volume, float pitch, bool loop);
  void Set(std::uint32_t voice, float volume, float pitch, bool loop);
  void Stop(std::uint32_t voice);
  void StopAll();

  // --- audio thread --------------------------------------------------------------
  // Writes `frames` interleaved stereo frames (overwriting `out`), scaled by the listener volume.
  void Mix(float* out, int frames);
  size_t voiceCount() const { return voiceCount_; }  // voices after the last Mix

 private:
  struct Command {
    enum Kind { Play, Set, Stop, StopAll } kind;
    std::uint32_t voice;
    ClipRef clip;
    float volume, pitch;
    bool loop;
  };
  struct Voice {
    std::uint32_t id;
    ClipRef clip;
    double position;  // frames into the clip
    float volume, pitch;
    bool loop;
  };
  void Push(Command c);
  void Apply(Command& c);

  std::mutex mutex_;
  std::vector<Command> pending_;  // game side, under mutex_
  std::vector<Command> taken_;    // audio side
  std::vector<Voice> voices_;     // audio side
  std::atomic<bool> active_{false};
  std::atomic<size_t> voiceCount_{0};
};

}  // namespace engine
