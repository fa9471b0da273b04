// AudioListener: the ears of the scene and the game's master volume. The
// volume is global (0..1, default 1): pausing the game sets it to 0.
#pragma once

#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace engine {

class AudioListener : public Component {
  LS_COMPONENT(AudioListener)
 public:
  static float volume();
  static void SetVolume(float volume);  // clamped to 0..1; NaN reads as 0
  // The player's chosen level (an option), applied under the volume: pausing still mutes and
  // resuming gives back this level. Clamped to 0..1; default 1.
  static float playerLevel();
  static void SetPlayerLevel(float level);

  static void Describe(TypeBuilder<AudioListener>& b) {
    b.property(
        "volume", [](const AudioListener&) { return AudioListener::volume(); },
        [](AudioListener&, float v) { AudioListener::SetVolume(v); });
  }
};

}  // namespace engine
