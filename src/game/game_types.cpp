/*
 * Registers nothing itself: it forwards to the kit's function and then to one function per game
 * subsystem. A subsystem added later has its types registered through this path only once its own
 * call is added to the list.
 */
#include "game/game_types.h"

#include "game/ads/ads_services.h"
#include "game/city/city_generator.h"
#include "game/crosspromo/crosspromo_types.h"
#include "game/frontend/frontend_types.h"
#include "game/gameplay/gameplay_types.h"
#include "game/missions/mission_types.h"
#include "game/options/options_types.h"
#include "game/scene/scene_types.h"
#include "game/traffic/lane_manager.h"
#include "kit/kit_types.h"

namespace game {

// Every subsystem's types, each from its own folder: no folder registers another's.
void RegisterGameTypes() {
  kit::RegisterKitTypes();
  RegisterGameplayTypes();
  RegisterSceneTypes();
  RegisterMissionTypes();
  RegisterCityTypes();
  RegisterAdsTypes();
  RegisterCrossPromoTypes();
  RegisterTrafficTypes();
  RegisterFrontendTypes();
  RegisterOptionsTypes();
}

}  // namespace game
