/*
 * Calls StaticType on the mission components one after another so that they can be found by name
 * without an object of the type having been made first. The results are dropped, as the calls are
 * made only for the registering. It has to run before a scene file or template that names one of
 * these types is loaded, and a new mission component needs its own line here.
 */
#include "game/missions/mission_types.h"

#include "game/missions/activate_trigger.h"
#include "game/missions/car_color.h"
#include "game/missions/cash_pickers.h"
#include "game/missions/chase_route.h"
#include "game/missions/checkpoint_course.h"
#include "game/missions/collision_detections.h"
#include "game/missions/handle_checkpoint.h"
#include "game/missions/health_down.h"
#include "game/missions/health_downs.h"
#include "game/missions/map_objective.h"
#include "game/missions/off_objects.h"
#include "game/missions/road_placement.h"
#include "game/missions/road_point.h"
#include "game/missions/rotater.h"
#include "game/missions/timer.h"
#include "game/missions/waypoints.h"

namespace game {

void RegisterMissionTypes() {
  Timer::StaticType();
  Handle_checkPoint::StaticType();
  checkPoint_course::StaticType();
  HealthDown::StaticType();
  HealthDowns::StaticType();
  CollisionDetections::StaticType();
  ChaseRoute::StaticType();
  cash_pickers::StaticType();
  ActivateTrigger::StaticType();
  OffObjects::StaticType();
  Rotater::StaticType();
  Waypoints::StaticType();
  CarColor::StaticType();
  RoadPoint::StaticType();
  RoadPlacement::StaticType();
  MapObjective::StaticType();
}

}  // namespace game
