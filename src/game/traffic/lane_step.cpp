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

float TrafficLaneManager::LaneLength(TrafficLaneData& lane) {
  if (lane.length_ > 0) return lane.length_;
  LaneBezierHandler* curve = lane.Bezier.get();
  return curve ? curve->GetLength(10, false) : 0;
}

void TrafficLaneManager::UpdateAIMovement(int CurRoad, float DeltaTime) {
  const float dt = DeltaTime;
  TrafficRoadData& road = ActiveMapTrafficData->RoadData[CurRoad];
  for (int li = 0; li < road.LaneCount; ++li) {
    TrafficLaneData& lane = road.Lanes[li];
    if (lane.TotalActiveAIVehicles <= 0) continue;  // most lanes of a big city
    const float length = LaneLength(lane);
    if (!(length > 0)) continue;  // its curve was destroyed before its shape was copied
    // The curve object is looked up only for records that need more than its straight line.
    LaneBezierHandler* curve = nullptr;
    bool curveLooked = false;
    auto Curve = [&] {
      if (!curveLooked) curve = lane.Bezier.get(), curveLooked = true;
      return curve;
    };
    // Backwards, so a record may leave the lane during its own turn.
    for (int j = lane.TotalActiveAIVehicles - 1; j >= 0; --j) {
      AIVehicleLaneData& rec = lane.ActiveAIVehicles[j];
      const bool near = rec.CalculationMode <= 2;
      if (near && !Curve()) break;  // the curve was destroyed after the map was checked
      // Far vehicles on their lane never touch their vehicle records or objects: that keeps a big
      // city in cache.
      VehicleTrafficData* car = near || MayBeOffLane(rec.VehicleID) ? &CarObjects[rec.VehicleID] : nullptr;
      AICarHandler* handler = car && (near || !car->IsOnRoad) ? car->CarHandler.get() : nullptr;
      if (near && handler) handler->TrafficAIUpdate();
      if (car) offLane_[static_cast<size_t>(rec.VehicleID)] = !car->IsOnRoad;

      if (car && !car->IsOnRoad) {
        if (rec.TimeUntilNextDistanceCheck > 0) {
          rec.TimeUntilNextDistanceCheck -= dt;
        } else {
          engine::GameObject* body = handler ? handler->gameObject() : car->VehicleObj.get();
          float interval =
              UpdateAICalculationMode(rec, lane, body ? body->position() : car->LastTargetPosition);
          if (rec.CalculationMode == 3) {
            // Far enough that nobody sees it: back onto its lane.
            car->IsOnRoad = true;
            car->IsAllowedOffRoadMovement = false;
            offLane_[static_cast<size_t>(rec.VehicleID)] = 0;
            if (handler) handler->ResetVehicle();
            if (engine::Rigidbody* rb = car->VehicleRigidbody.get()) {
              rb->SetIsKinematic(true);
              rb->SetUseGravity(false);
            }
          } else {
            rec.TimeUntilNextDistanceCheck = interval;
          }
        }
        if (TrafficActionWhenHit != ActionWhenHit::SmartAIDynamicallyRejoin) continue;
      }

      if (car) car->Speed = rec.VehicleSpeed;
      const bool onLane = !car || car->IsOnRoad;
      Vec3 target(0);
      if (rec.CalculationMode < 3)
        target = Curve()->GetPosition(rec.VehicleProgress, true);
      else if (rec.TimeUntilNextDistanceCheck <= 0)
        target = lane.length_ > 0 ? lane.LinePosition(rec.VehicleProgress)
                 : Curve()        ? curve->GetPosition(rec.VehicleProgress, false)
                                  : Vec3(0);
      if (onLane && rec.TimeUntilNextDistanceCheck <= 0)
        rec.TimeUntilNextDistanceCheck = UpdateAICalculationMode(rec, lane, target);

      if (rec.TimeUntilNextProgressCheck <= 0) {
        BlockageType b = IsVehicleInProgressOnLane(lane, length, rec.VehicleProgress, rec.CalculationMode, 1);
        if (b == BlockageType::None && rec.VehicleProgress < 1) {
          if (rec.VehicleSpeed < 1) rec.VehicleSpeed += dt;
        } else {
          if (rec.CalculationMode <= 1 && b == BlockageType::Player && rec.TimeUntilHornCanBeUsedAgain <= 0)
            SoundHorn(CarObjects[rec.VehicleID], rec);
          if (rec.VehicleProgress >= 1) {
            if (rec.VehicleSpeed <= 0)
              rec.TimeUntilNextProgressCheck = kEndCheckInterval[std::min(rec.CalculationMode, 3)];
          } else {
            if (car && car->IsChangingLane) {
              car->LaneChangePositionOffset = engine::Vector3::MoveTowards(
                  car->LaneChangePositionOffset, Vec3(0), 2.5f * engine::Time::deltaTime());
              if (glm::length(car->LaneChangePositionOffset) <= 0.1f) car->IsChangingLane = false;
            }
            if (b == BlockageType::Player || b == BlockageType::AI) rec.VehicleSpeed = 0;
          }
        }
        rec.LastBlockageReason = b;
      }

      if (rec.CalculationMode <= 2 && (rec.VehicleSpeed > 0 || AlignPending(rec.VehicleID)))
        FollowLane(CarObjects[rec.VehicleID], lane, rec, target, dt);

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

void TrafficLaneManager::SyncCarSpeeds(std::deque<VehicleTrafficData>& cars) const {
  if (!ActiveMapTrafficData) return;
  for (const TrafficRoadData& road : ActiveMapTrafficData->RoadData)
    for (const TrafficLaneData& lane : road.Lanes)
      for (const AIVehicleLaneData& rec : lane.ActiveAIVehicles)
        if (static_cast<size_t>(rec.VehicleID) < cars.size())
          cars[static_cast<size_t>(rec.VehicleID)].Speed = rec.VehicleSpeed;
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
