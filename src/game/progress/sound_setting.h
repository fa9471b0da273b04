// The player's sound switch as a listener volume: the one rule every screen that mutes for a
// while uses to come back to the player's choice rather than to full volume.
#pragma once

#include "engine/store/prefs.h"
#include "game/progress/keys.h"

namespace game {

inline float SoundSettingVolume() {
  return engine::Prefs::GetInt(Keys::Sound, Keys::SoundDefault) == 1 ? 1.f : 0.f;
}

}  // namespace game
