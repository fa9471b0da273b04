#include "game/gameplay/gameplay_types.h"

#include "game/gameplay/bike_gui.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/ride_autopilot.h"
#include "game/gameplay/ride_keys.h"
#include "game/missions/mission_types.h"
#include "game/scene/limit_render_distance.h"
#include "game/scene/quality_adjustment.h"
#include "game/scene/unfreeze_manager.h"
#include "game/scene/unfreeze_on_collision.h"
#include "game/scene/wheels_knock_props.h"

namespace game {

void RegisterGameplayTypes() {
  GameManager::StaticType();
  BikeGUI::StaticType();
  RideKeys::StaticType();
  RideAutopilot::StaticType();
  UnfreezeOnCollision::StaticType();
  UnfreezeManager::StaticType();
  WheelsKnockProps::StaticType();
  LimitRenderDistance::StaticType();
  QualityAdjustment::StaticType();
  RegisterMissionTypes();
}

}  // namespace game
