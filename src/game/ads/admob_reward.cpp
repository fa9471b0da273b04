// Paying a finished rewarded advert to the live controllers, by the stored
// reward-kind flags (set by the button that asked for the video; never
// cleared here, so one video can pay more than one reward).
#include "engine/store/prefs.h"
#include "game/ads/admob_manager.h"
#include "game/ads/live_controllers.h"
#include "game/progress/keys.h"

namespace game {

void AdmobManager::GiveReward() {
  const std::vector<RewardRoute> routes = RewardRoutes();  // a reward may change the table's owner scene
  for (const RewardRoute& route : routes) {
    if (engine::Prefs::GetInt(route.flag, Keys::AdFlagDefault) != 1) continue;
    for (const ControllerCall& target : route.targets)
      if (CallController(target)) break;  // the first live controller pays
  }
}

}  // namespace game
