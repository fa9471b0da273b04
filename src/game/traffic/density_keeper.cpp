#include "game/traffic/density_keeper.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/render/camera.h"
#include "game/traffic/lane_manager.h"
#include "game/traffic/vehicle.h"

namespace game {

using engine::Vec3;

namespace {

struct Far {
  int vehicle, road, lane;
};

// Seen by the main camera: in front of it and inside its frame, with room for a car's size.
bool InView(Vec3 p) {
  const engine::Camera* cam = engine::Camera::main();
  if (!cam) return false;
  const Vec3 v = cam->WorldToViewportPoint(p);
  return v.z > 0 && v.z < cam->farClipPlane && v.x > -0.2f && v.x < 1.2f && v.y > -0.3f && v.y < 1.3f;
}

}  // namespace

void TrafficDensityKeeper::FrameStart() {
  sinceCheck_ += engine_.time().deltaTime;
  if (sinceCheck_ < tuning_.checkInterval) return;
  const float elapsed = sinceCheck_;
  sinceCheck_ = 0;
  TrafficLaneManager* m = TrafficLaneManager::Instance.get();
  // Nothing to keep: no traffic beyond the roaming vehicles, a despawn under way, or no rider.
  if (!m || m->TotalAIVehicles <= tuning_.roaming || m->CachedActiveMap < 0 ||
      m->CachedActiveMap >= static_cast<int>(m->TrafficData.size())) {
    farFor_.clear();
    return;
  }
  const engine::GameObject* rider = nullptr;
  for (const auto& t : m->TrafficMonitoredTransforms)
    if (t) {
      rider = t.get();
      break;
    }
  if (!rider) return;
  if (farFor_.size() > m->CarObjects.size()) farFor_.clear();  // the traffic was replaced
  farFor_.resize(m->CarObjects.size(), 0.f);
  Vec3 ahead = rider->forward();
  ahead.y = 0;
  ahead = glm::length(ahead) > 1e-3f ? glm::normalize(ahead) : Vec3(0, 0, 1);
  for (float& t : farFor_) t += elapsed;  // reset below for every vehicle that is near
  Check(*m, rider->position(), ahead);
}

void TrafficDensityKeeper::Check(TrafficLaneManager& m, Vec3 rider, Vec3 ahead) {
  const float far2 = tuning_.farDistance * tuning_.farDistance;
  std::vector<Far> due;
  std::vector<bool> seen(farFor_.size(), false);
  m.ForEachOccupiedLane([&](int r, int l, TrafficLaneData& lane) {
    const int n = std::min<int>(lane.TotalActiveAIVehicles, static_cast<int>(lane.ActiveAIVehicles.size()));
    if (!lane.Bezier) return;
    for (int j = 0; j < n; ++j) {
      const AIVehicleLaneData& rec = lane.ActiveAIVehicles[j];
      const size_t id = static_cast<size_t>(rec.VehicleID);
      if (rec.VehicleID < tuning_.roaming || id >= farFor_.size()) continue;
      const VehicleTrafficData& car = m.CarObjects[id];
      seen[id] = true;
      // A car knocked off its lane, or a wreck, stays where the rider left it.
      const Vec3 at = rec.CalculationMode < 3 ? car.LastTargetPosition
                                              : lane.Bezier->GetPosition(rec.VehicleProgress, false);
      const Vec3 d = at - rider;
      const bool wreck = car.CarHandler && car.CarHandler->IsDestroyed;
      if (!car.IsOnRoad || wreck || !car.VehicleObj || glm::dot(d, d) <= far2) {
        farFor_[id] = 0;
        continue;
      }
      if (farFor_[id] >= tuning_.farSeconds) due.push_back({rec.VehicleID, r, l});
    }
  });
  for (size_t id = 0; id < seen.size(); ++id)
    if (!seen[id]) farFor_[id] = 0;
  // The longest-far first.
  std::sort(due.begin(), due.end(), [&](const Far& a, const Far& b) {
    return farFor_[static_cast<size_t>(a.vehicle)] > farFor_[static_cast<size_t>(b.vehicle)];
  });
  std::vector<Move> moves;
  for (const Far& f : due) {
    if (static_cast<int>(moves.size()) >= tuning_.movesPerCheck) break;
    if (auto move = MoveAhead(m, f.vehicle, f.road, f.lane, rider, ahead)) {
      farFor_[static_cast<size_t>(f.vehicle)] = 0;
      moves.push_back(*move);
    }
  }
  moveCount_ += static_cast<int>(moves.size());
  if (!moves.empty()) lastMoves_ = std::move(moves);
}

std::optional<TrafficDensityKeeper::Move> TrafficDensityKeeper::MoveAhead(TrafficLaneManager& m, int vehicle,
                                                                          int road, int lane, Vec3 rider,
                                                                          Vec3 ahead) {
  MapTrafficData& map = m.TrafficData[static_cast<size_t>(m.CachedActiveMap)];
  const int roads = std::min<int>(map.RoadCount, static_cast<int>(map.RoadData.size()));
  if (roads <= 0) return std::nullopt;
  const float nearest2 = tuning_.nearest * tuning_.nearest, farthest2 = tuning_.farthest * tuning_.farthest;
  for (int tries = 0; tries < tuning_.triesPerMove; ++tries) {
    const int r = engine::Random::Range(0, roads);
    TrafficRoadData& candidateRoad = map.RoadData[static_cast<size_t>(r)];
    if (candidateRoad.IntersectionID >= 0 || candidateRoad.Lanes.empty()) continue;  // never in a junction
    const int l = engine::Random::Range(0, static_cast<int>(candidateRoad.Lanes.size()));
    TrafficLaneData& to = candidateRoad.Lanes[static_cast<size_t>(l)];
    LaneBezierHandler* curve = to.Bezier.get();
    if (!curve) continue;
    const float p = engine::Random::Range(0.f, 1.f);
    const Vec3 at = curve->GetPosition(p, true);
    Vec3 d = at - rider;
    d.y = 0;
    const float d2 = glm::dot(d, d);
    if (d2 < nearest2 || d2 > farthest2 || glm::dot(d, ahead) <= 0 || InView(at)) continue;
    // Driving towards the rider, or across their way: a lane leading away would take it off again.
    if (glm::dot(curve->GetVelocity(p), d) > 0) continue;
    // The spawn's own room check: one vehicle distance either side, and the rider's corridor.
    const float length = curve->GetLength(10, false);
    if (length <= 0 ||
        m.IsVehicleInProgress(to, p - m.DistanceBetweenVehicles / length, 0, 2) != BlockageType::None)
      continue;
    AIVehicleLaneData* rec = m.MoveVehicleToLane(vehicle, road, lane, r, l, p);
    if (!rec) return std::nullopt;
    m.UpdateAICalculationMode(*rec, to, at);  // placed at once when it is close enough to be drawn
    return Move{vehicle, r, l, p, at};
  }
  return std::nullopt;
}

}  // namespace game
