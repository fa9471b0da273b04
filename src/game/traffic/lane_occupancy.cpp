// Whether a vehicle may move on, whether a spot is free, and whether a vehicle may continue into
// another lane. These read the manager's state and change nothing.
#include "game/traffic/lane_manager.h"

namespace game {

using engine::Vec3;

namespace {
Vec3 Flat(Vec3 v) { return {v.x, 0, v.z}; }
}  // namespace

BlockageType TrafficLaneManager::GetTrafficBlockState(const TrafficLaneData& SelectedLane, float MinProgress,
                                                      float MaxProgress) const {
  for (int j = 0; j < SelectedLane.TotalActiveAIVehicles; ++j) {
    const AIVehicleLaneData& rec = SelectedLane.ActiveAIVehicles[j];
    float q = rec.VehicleProgress;
    if (!(MinProgress < q && q < MaxProgress)) continue;
    if (!StopForOffRoadCars && MayBeOffLane(rec.VehicleID) && !CarObjects[rec.VehicleID].IsOnRoad) continue;
    // A queue behind a vehicle that waits for the player waits for the player too.
    return rec.LastBlockageReason == BlockageType::Player ? BlockageType::Player : BlockageType::AI;
  }
  return BlockageType::None;
}

BlockageType TrafficLaneManager::IsVehicleInProgress(TrafficLaneData& SelectedLane, float MinProgress,
                                                     int CalculationMode, float DistanceMultiplier) {
  if (!SelectedLane.Bezier) return BlockageType::AI;  // a lane whose curve is gone takes nobody
  return IsVehicleInProgressOnLane(SelectedLane, LaneLength(SelectedLane), MinProgress,
                                   CalculationMode, DistanceMultiplier);
}

BlockageType TrafficLaneManager::IsVehicleInProgressOnLane(TrafficLaneData& SelectedLane, float length,
                                                           float MinProgress, int CalculationMode,
                                                           float DistanceMultiplier) {
  const float d = DistanceBetweenVehicles;
  const float maxP = MinProgress + d / length * DistanceMultiplier;
  BlockageType s = GetTrafficBlockState(SelectedLane, MinProgress, maxP);
  if (s != BlockageType::None) return s;
  if (CalculationMode >= 2) return BlockageType::None;  // far vehicles see only their own lane
  for (const auto& t : TrafficMonitoredTransforms) {
    if (maxP >= 1 && SelectedLane.JointLaneCount >= 1) {
      for (int j = 0; j < SelectedLane.JointLaneCount; ++j) {
        TrafficLaneData& next = GetLane(SelectedLane.JointLanes[j]);
        if (!next.Bezier) continue;
        s = GetTrafficBlockState(next, -1, d / LaneLength(next));
        if (s != BlockageType::None) return s;
      }
    }
    if (CalculationMode == 0 && t && IsPlayerInLaneCorridor(SelectedLane, MinProgress, maxP, t->position()))
      return BlockageType::Player;
  }
  return BlockageType::None;
}

bool TrafficLaneManager::IsPlayerInLaneCorridor(TrafficLaneData& lane, float MinProgress, float MaxProgress,
                                                Vec3 T) const {
  const LaneBezierHandler& curve = *lane.Bezier;
  const float w = LaneWidth;
  Vec3 t = Flat(T);
  Vec3 a = Flat(curve.GetPosition(MinProgress, true));
  Vec3 b = Flat(curve.GetPosition(MaxProgress, true));
  engine::Quat qa = curve.GetDirection(MinProgress), qb = curve.GetDirection(MaxProgress);
  Vec3 fa = Flat(qa * Vec3(0, 0, 1)), ra = Flat(qa * Vec3(1, 0, 0));
  Vec3 fb = Flat(qb * Vec3(0, 0, 1)), rb = Flat(qb * Vec3(1, 0, 0));
  if (glm::dot(fa, t - a) < 0 || glm::dot(fb, t - b) > 0) return false;
  auto across = [&](Vec3 c, Vec3 r) {
    return glm::dot(r, t - (c - w * r)) >= 0 && glm::dot(r, t - (c + w * r)) <= 0;
  };
  return across(a, ra) || across(b, rb);
}

bool TrafficLaneManager::CanJoinLane(TrafficLaneData& NewLane, const AIVehicleLaneData& CurVehicleLaneData,
                                     float CarDistance, bool IsRoadChange) {
  if (!IsRoadChange) {
    // A lane change within a road: the new lane must be free around the vehicle's progress.
    float p = CurVehicleLaneData.VehicleProgress;
    return GetTrafficBlockState(NewLane, p - CarDistance, p + CarDistance) == BlockageType::None;
  }
  const TrafficRoadData& road = ActiveMapTrafficData->RoadData[NewLane.RoadID];
  if (road.RoadClosed) return false;
  if (road.IntersectionID < 0) return IsVehicleInProgress(NewLane, 0, 0, 1) == BlockageType::None;
  // Intersections: only the occupancy of the intersection's lanes counts.
  if (NewLane.WaitForClearIntersection) {
    for (int k = 0; k < road.LaneCount; ++k) {
      const TrafficLaneData& other = road.Lanes[k];
      if (&other != &NewLane && !other.DontWaitForThisLane && other.TotalActiveAIVehicles > 0) return false;
    }
    return true;
  }
  if (NewLane.DontWaitForThisLane) return true;
  for (int k = 0; k < road.LaneCount; ++k)
    if (road.Lanes[k].WaitForClearIntersection && road.Lanes[k].TotalActiveAIVehicles > 0) return false;
  return true;
}

}  // namespace game
