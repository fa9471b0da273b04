/*
 * Registers the scene components by calling StaticType on each, so that scene files and the
 * console can use them. A component left out is not registered here.
 */
#include "game/scene/scene_types.h"

#include "game/scene/limit_render_distance.h"
#include "game/scene/quality_adjustment.h"
#include "game/scene/unfreeze_manager.h"
#include "game/scene/unfreeze_on_collision.h"
#include "game/scene/wheels_knock_props.h"

namespace game {

void RegisterSceneTypes() {
  UnfreezeOnCollision::StaticType();
  UnfreezeManager::StaticType();
  WheelsKnockProps::StaticType();
  LimitRenderDistance::StaticType();
  QualityAdjustment::StaticType();
}

}  // namespace game
