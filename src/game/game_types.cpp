#include "game/game_types.h"

#include "game/ads/ads_services.h"
#include "game/city/city_generator.h"
#include "game/crosspromo/crosspromo_types.h"
#include "game/desktop/desktop_types.h"
#include "game/frontend/frontend_types.h"
#include "game/gameplay/gameplay_types.h"
#include "game/options/options_types.h"
#include "game/traffic/lane_manager.h"
#include "kit/kit_types.h"

namespace game {

void RegisterGameTypes() {
  kit::RegisterKitTypes();
  RegisterGameplayTypes();
  RegisterCityTypes();
  RegisterAdsTypes();
  RegisterCrossPromoTypes();
  RegisterTrafficTypes();
  RegisterFrontendTypes();
  RegisterOptionsTypes();
  RegisterDesktopTypes();
}

}  // namespace game
