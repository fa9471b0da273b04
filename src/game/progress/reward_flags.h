// The reward-kind flags a video button stores just before it asks for a rewarded video; the ad
// manager pays every kind whose flag is 1 when the video ends, and never clears them.
#pragma once

#include <optional>

#include "engine/store/prefs.h"
#include "game/progress/keys.h"

namespace game {

struct RewardFlags {
  std::optional<bool> car, coin, fuel;  // empty: the stored flag keeps its value
};

inline void StoreRewardFlags(const RewardFlags& f) {
  auto put = [](const char* key, std::optional<bool> on) {
    if (on) engine::Prefs::SetInt(key, *on ? 1 : 0);
  };
  put(Keys::AdForCar, f.car);
  put(Keys::AdForCoin, f.coin);
  put(Keys::AdForFuel, f.fuel);
}

}  // namespace game
