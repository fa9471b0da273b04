/*
 * Supplies the group titles, ids and fog look as plain functions of their arguments, with no state
 * but one constant list. Ids are text built from indexes, so they can be worked out before the
 * object they name exists.
 */
#include "game/city/city_scene.h"

namespace game::city {

const char* GroupName(Group g) {
  switch (g) {
    case Group::Ground:
      return "Ground";
    case Group::Roads:
      return "Roads";
    case Group::Blocks:
      return "Blocks";
    case Group::Buildings:
      return "Buildings";
    case Group::Water:
      return "Water";
    case Group::Furniture:
      return "Street Furniture";
    case Group::Ramps:
      return "Ramps";
  }
  return "Pieces";
}

const std::vector<std::string>& LaneFields() {
  static const std::vector<std::string> fields = {"EndPoint",
                                                  "IsStartPoint",
                                                  "BezierPoints",
                                                  "JointLanes",
                                                  "IsIntersection",
                                                  "WaitForClearIntersection",
                                                  "DontWaitForThisLane",
                                                  "CachedDir"};
  return fields;
}

// The underscore keeps ids apart: road 1 lane 12 gives L1_12 and road 11 lane 2 gives L11_2.
std::string LaneId(size_t road, size_t lane) {
  return "L" + std::to_string(road) + "_" + std::to_string(lane);
}
std::string PieceId(size_t piece) { return "P" + std::to_string(piece); }

AtmosphereLook AtmosphereOf(const CityPlan& plan) {
  // Only the extent along x counts, and exactly 1000 still takes the small city's longer fog
  // distances.
  const bool big = plan.boundsMax.x - plan.boundsMin.x > 1000;
  return big ? AtmosphereLook{{0.42, 0.44, 0.5}, 90, 380} : AtmosphereLook{{0.5, 0.5, 0.52}, 120, 420};
}

}  // namespace game::city
