// AudioSystem: the sound device. With openDevice it opens SDL's default output
// and mixes every playing voice into it; without (headless, tests) nothing is
// opened and sources behave the same, silently. It also tidies the book of
// voices at the end of each frame and hands finished music decodes to the mixer.
//
//   engine.AddSystem<AudioSystem>(/*openDevice=*/!headless);
#pragma once

#include "engine/core/engine.h"

namespace engine {

class AudioSystem : public System {
 public:
  explicit AudioSystem(bool openDevice = false);
  ~AudioSystem() override;  // closes the device and silences every voice
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  bool hasDevice() const { return device_ != 0; }
  void EndFrame() override;

 private:
  unsigned device_ = 0;  // SDL_AudioDeviceID
};

}  // namespace engine
