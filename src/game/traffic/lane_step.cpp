// The lane step (advancing every lane record of a road) and the placement pass (moving on-lane
// vehicles' objects to where the lane step put them). Both run once per road per frame or
// physics step; neither allocates once the lanes' record lists have grown to their traffic.
#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "game/traffic/lane_manager.h"
#include "game/traffic/vehicle.h"

namespace game {

using engine::Vec3;

namespace {
constexpr float kLaneSpeed = 15;  // metres of curve a second at lane speed 1
// Blockage re-check interval while stopped at a lane end, by calculation mode.
constexpr float kEndCheckInterval[4] = {0.1f, 0.25f, 0.5f, 1.5f};
}  // namespace

void TrafficLaneManager::SoundHorn(VehicleTrafficData& car, AIVehicleLaneData& rec) {
  rec.TimeUntilHornCanBeUsedAgain = engine::Random::Range(1.f, 5.f);
  float pitch = engine::Random::Range(0.9f, 1.1f);
  if (engine::AudioSource* horn = car.HornAudio.get()) {
    horn->pitch = pitch;
    horn->Play();
  }
}

// A record at the end of its lane moves on when no joint lane refuses it; false when it stays.
bool TrafficLaneManager::JoinAtLaneEnd(TrafficLaneData& lane, int recordIndex) {
  AIVehicleLaneData& rec = lane.ActiveAIVehicles[recordIndex];
  for (const JointLaneData& jl : lane.JointLanes) {
    TrafficLaneData& next = GetLane(jl);
    if (!next.Bezier ||
        !CanJoinLane(next, rec, DistanceBetweenVehicles / next.Bezier->GetLength(10, false), true)) {
      rec.VehicleSpeed = 0;
      if (rec.CalculationMode == 3)
        rec.TimeUntilNextProgressCheck = 1;
      else if (rec.CalculationMode == 2)
        rec.TimeUntilNextProgressCheck = 0.5f;
      return false;
    }
  }
  TrafficLaneData& target = GetLane(lane.JointLanes[engine::Random::Range(0, lane.JointLaneCount)]);
  AIVehicleLaneData moved(rec.VehicleID, 0, rec.VehicleSpeed, rec.CalculationMode);
  target.ActiveAIVehicles.push_back(moved);  // may be this very lane: `rec` is not used after this
  ++target.TotalActiveAIVehicles;
  lane.ActiveAIVehicles.erase(lane.ActiveAIVehicles.begin() + recordIndex);
  --lane.TotalActiveAIVehicles;
  return true;
}

// A big city's lanes, their records and their vehicles lie all over the heap, and the step would wait on
// each in turn. Roads are stepped in order, so the memory of the roads just ahead is asked for early,
// one link of the chain at a time: the lanes of the road 3 × kAhead ahead, their records 2 × kAhead
// ahead, the records' vehicles and the lanes' curves kAhead ahead. A road takes less time than a trip to
// memory, hence a few roads of distance. Prefetching changes nothing but timing.
void TrafficLaneManager::PrefetchRoadsAhead(int CurRoad) {
  constexpr int kAhead = 4;
  std::vector<TrafficRoadData>& roads = ActiveMapTrafficData->RoadData;
  const int count = std::min<int>(ActiveMapTrafficData->RoadCount, static_cast<int>(roads.size()));
  if (CurRoad + 3 * kAhead < count) {
    const std::vector<TrafficLaneData>& lanes = roads[CurRoad + 3 * kAhead].Lanes;
    for (size_t i = 0; i < lanes.size(); ++i) __builtin_prefetch(&lanes[i]);
  }
  if (CurRoad + 2 * kAhead < count)
    for (const TrafficLaneData& lane : roads[CurRoad + 2 * kAhead].Lanes)
      if (lane.TotalActiveAIVehicles > 0) __builtin_prefetch(lane.ActiveAIVehicles.data());
  if (CurRoad + kAhead < count)
    for (const TrafficLaneData& lane : roads[CurRoad + kAhead].Lanes) {
      const int n = std::min<int>(lane.TotalActiveAIVehicles, static_cast<int>(lane.ActiveAIVehicles.size()));
      if (n <= 0) continue;
      if (const LaneBezierHandler* curve = lane.Bezier.get()) __builtin_prefetch(&curve->CachedLength);
      for (int j = 0; j < n; ++j) {
        const size_t id = static_cast<size_t>(lane.ActiveAIVehicles[j].VehicleID);
        if (id < CarObjects.size()) __builtin_prefetch(&CarObjects[id]);
      }
    }
}

void TrafficLaneManager::UpdateAIMovement(int CurRoad, float DeltaTime) {
  const float dt = DeltaTime;
  PrefetchRoadsAhead(CurRoad);
  TrafficRoadData& road = ActiveMapTrafficData->RoadData[CurRoad];
  for (int li = 0; li < road.LaneCount; ++li) {
    TrafficLaneData& lane = road.Lanes[li];
    if (lane.TotalActiveAIVehicles <= 0) continue;  // most lanes of a big city: not even their curve is read
    LaneBezierHandler* curve = lane.Bezier.get();
    if (!curve) continue;  // its object was destroyed after the map was checked
    const float length = curve->GetLength(10, false);
    // Backwards, so a record may leave the lane during its own turn.
    for (int j = lane.TotalActiveAIVehicles - 1; j >= 0; --j) {
      AIVehicleLaneData& rec = lane.ActiveAIVehicles[j];
      VehicleTrafficData& car = CarObjects[rec.VehicleID];
      // Far vehicles on their lane never touch their objects: that keeps a big city in cache.
      AICarHandler* handler = rec.CalculationMode <= 2 || !car.IsOnRoad ? car.CarHandler.get() : nullptr;
      if (rec.CalculationMode <= 2 && handler) handler->TrafficAIUpdate();

      if (!car.IsOnRoad) {
        if (rec.TimeUntilNextDistanceCheck > 0) {
          rec.TimeUntilNextDistanceCheck -= dt;
        } else {
          engine::GameObject* body = handler ? handler->gameObject() : car.VehicleObj.get();
          float interval =
              UpdateAICalculationMode(rec, lane, body ? body->position() : car.LastTargetPosition);
          if (rec.CalculationMode == 3) {
            // Far enough that nobody sees it: back onto its lane.
            car.IsOnRoad = true;
            car.IsAllowedOffRoadMovement = false;
            if (handler) handler->ResetVehicle();
            if (engine::Rigidbody* rb = car.VehicleRigidbody.get()) {
              rb->SetIsKinematic(true);
              rb->SetUseGravity(false);
            }
          } else {
            rec.TimeUntilNextDistanceCheck = interval;
          }
        }
        if (TrafficActionWhenHit != ActionWhenHit::SmartAIDynamicallyRejoin) continue;
      }

      car.Speed = rec.VehicleSpeed;
      Vec3 target(0);
      if (rec.CalculationMode < 3 || rec.TimeUntilNextDistanceCheck <= 0)
        target = curve->GetPosition(rec.VehicleProgress, rec.CalculationMode < 3);
      if (car.IsOnRoad && rec.TimeUntilNextDistanceCheck <= 0)
        rec.TimeUntilNextDistanceCheck = UpdateAICalculationMode(rec, lane, target);

      if (rec.TimeUntilNextProgressCheck <= 0) {
        BlockageType b = IsVehicleInProgressOnLane(lane, length, rec.VehicleProgress, rec.CalculationMode, 1);
        if (b == BlockageType::None && rec.VehicleProgress < 1) {
          if (rec.VehicleSpeed < 1) rec.VehicleSpeed += dt;
        } else {
          if (rec.CalculationMode <= 1 && b == BlockageType::Player && rec.TimeUntilHornCanBeUsedAgain <= 0)
            SoundHorn(car, rec);
          if (rec.VehicleProgress >= 1) {
            if (rec.VehicleSpeed <= 0)
              rec.TimeUntilNextProgressCheck = kEndCheckInterval[std::min(rec.CalculationMode, 3)];
          } else {
            if (car.IsChangingLane) {
              car.LaneChangePositionOffset = engine::Vector3::MoveTowards(
                  car.LaneChangePositionOffset, Vec3(0), 2.5f * engine::Time::deltaTime());
              if (glm::length(car.LaneChangePositionOffset) <= 0.1f) car.IsChangingLane = false;
            }
            if (b == BlockageType::Player || b == BlockageType::AI) rec.VehicleSpeed = 0;
          }
        }
        rec.LastBlockageReason = b;
      }

      if (rec.CalculationMode <= 2 && rec.VehicleSpeed > 0) AlignToRoad(car, lane, rec, target, dt, false);

      rec.VehicleProgress =
          engine::Mathf::MoveTowards(rec.VehicleProgress, 1, rec.VehicleSpeed / length * dt * kLaneSpeed);
      if (rec.VehicleProgress >= 1) {
        rec.VehicleProgress = 1;
        if (lane.JointLaneCount < 1) {  // dead end
          rec.VehicleSpeed = 0;
          rec.TimeUntilNextProgressCheck = 10;
        } else if (JoinAtLaneEnd(lane, j)) {
          continue;  // the record now lives in the next lane
        }
      }

      rec.TimeUntilNextProgressCheck -= dt;
      rec.TimeUntilNextDistanceCheck -= dt;
      rec.TimeUntilHornCanBeUsedAgain -= dt;
    }
  }
}

void TrafficLaneManager::UpdatePlacement(int CurRoad) {
  for (TrafficLaneData& lane : ActiveMapTrafficData->RoadData[CurRoad].Lanes) {
    ForPlacedRecords(lane, [&](const AIVehicleLaneData& rec) {
      VehicleTrafficData& car = CarObjects[rec.VehicleID];
      if (car.IsOnRoad || car.IsAllowedOffRoadMovement) PlaceVehicle(car);
      return true;
    });
  }
}

}  // namespace game
