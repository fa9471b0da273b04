// Level of detail by distance to the monitored points, and fitting on-lane vehicles to the road
// surface with ground ray casts rationed per frame.
#include <algorithm>
#include <optional>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "game/traffic/lane_manager.h"
#include "game/traffic/vehicle.h"

namespace game {

using engine::Vec3;

namespace {

struct Zone {
  int mode;
  float onLane;   // seconds to the next classification for a vehicle on its lane
  float offLane;  // and for one off it
};

Zone ZoneFor(float d2, float s) {
  if (d2 >= 40000 * s) return {3, 0.5f, 0.5f};
  if (d2 >= 20000 * s) return {2, 0.2f, 3};
  if (d2 >= 1000 * s) return {1, 0.05f, 3};
  return {0, 5, 5};
}

float Yaw(engine::Quat q) { return engine::Quaternion::EulerAngles(q).y; }

}  // namespace

void TrafficLaneManager::ConfigureBody(VehicleTrafficData& car, bool interpolate, bool kinematic,
                                       bool gravity, bool collide, bool wheels) {
  if (engine::Rigidbody* rb = car.VehicleRigidbody.get()) {
    rb->SetInterpolation(interpolate ? engine::RigidbodyInterpolation::Interpolate
                                     : engine::RigidbodyInterpolation::None);
    rb->SetIsKinematic(kinematic);
    rb->SetUseGravity(gravity);
    rb->SetDetectCollisions(collide);
  }
  if (AICarHandler* h = car.CarHandler.get()) h->SetWheelCollidersActive(wheels);
}

float TrafficLaneManager::UpdateAICalculationMode(AIVehicleLaneData& LaneData, TrafficLaneData& CurLane,
                                                  Vec3 Position) {
  const Zone zone = ZoneFor(SquaredDistanceToMonitored(Position), CachedGraphicsTier == 0 ? 0.333f : 1.f);
  // The far majority stays far: its vehicle record is not needed to tell it so.
  if (LaneData.CalculationMode == zone.mode && zone.onLane == zone.offLane && zone.mode != 2)
    return zone.onLane;
  VehicleTrafficData& car = CarObjects[LaneData.VehicleID];
  const bool onLane = car.IsOnRoad;
  const float interval = onLane ? zone.onLane : zone.offLane;
  if (LaneData.CalculationMode == zone.mode) {
    if (zone.mode == 2 && onLane) AlignToRoad(car, CurLane, LaneData, Position, 1, false);
    return interval;
  }
  int32_t* counts[4] = {&CalcMode0Count, &CalcMode1Count, &CalcMode2Count, &CalcMode3Count};
  if (LaneData.CalculationMode >= 0 && LaneData.CalculationMode < 4) --*counts[LaneData.CalculationMode];
  ++*counts[zone.mode];
  LaneData.CalculationMode = zone.mode;

  engine::GameObject* obj = car.VehicleObj.get();
  const bool disableFar = TrafficActionWhenFar == ActionWhenFar::DisableGameObject;
  if (zone.mode == 3) {
    ConfigureBody(car, false, true, false, false, false);
    if (!disableFar) {
      if (obj) obj->SetPosition(DespawnCarPosition);
    } else if (obj) {
      obj->SetActive(false);  // far vehicles cost nothing to draw or simulate
    }
    return interval;
  }
  if (disableFar && obj && !obj->activeSelf()) obj->SetActive(true);
  auto place = [&] {
    if (static_cast<size_t>(LaneData.VehicleID) < alignLag_.size()) alignLag_[LaneData.VehicleID] = 0;
    AlignToRoad(car, CurLane, LaneData, Position, 1, true);
    if (obj) obj->SetPosition(car.LastTargetPosition);
  };
  if (!onLane) {
    ConfigureBody(car, zone.mode == 0, false, true, true, true);
    return interval;
  }
  switch (zone.mode) {
    case 2:
      if (disableFar && !car.VehicleRigidbody && obj)
        car.VehicleRigidbody = obj->AddComponent<engine::Rigidbody>();
      ConfigureBody(car, false, true, false, false, false);
      place();
      break;
    case 1:
      ConfigureBody(car, false, true, false, true, false);
      place();
      break;
    default:
      place();
      ConfigureBody(car, true, true, false, true, false);
      break;
  }
  return interval;
}

void TrafficLaneManager::FollowLane(VehicleTrafficData& car, TrafficLaneData& lane, AIVehicleLaneData& rec,
                                    Vec3 WantedVehiclePosition, float DeltaTime) {
  const size_t id = static_cast<size_t>(rec.VehicleID);
  float dt = DeltaTime;
  if (id < alignLag_.size()) {
    // The lag is capped in time as well as in frames: slow frames must not let a car jump far.
    if (sightKnown_ && rec.CalculationMode >= 1 && alignLag_[id] + DeltaTime <= kMaxUnseenLag &&
        (engine::Time::frameCount() + rec.VehicleID) % kUnseenStride != 0) {
      const AICarHandler* handler = car.CarHandler.get();
      const engine::Renderer* body = handler ? handler->VehicleBodyRenderer.get() : nullptr;
      if (body && !body->isVisible()) {
        alignLag_[id] += DeltaTime;
        return;
      }
    }
    dt += std::exchange(alignLag_[id], 0.f);
  }
  AlignToRoad(car, lane, rec, WantedVehiclePosition, dt, false);
}

void TrafficLaneManager::AlignToRoad(VehicleTrafficData& CurCarData, TrafficLaneData& CurLane,
                                     AIVehicleLaneData& CurVehicleLaneData, Vec3 WantedVehiclePosition,
                                     float DeltaTime, bool ForceRaycast) {
  engine::GameObject* obj = CurCarData.VehicleObj.get();
  if (!obj || !CurLane.Bezier) return;  // the curve may have been destroyed after the map was checked
  VehicleTrafficData& car = CurCarData;
  const int m = CurVehicleLaneData.CalculationMode;
  const Vec3 p = WantedVehiclePosition;
  const float dt = DeltaTime;
  const float smooth = std::min(dt * 10, 1.f);
  float y = p.y;
  std::optional<engine::Quat> tilt;  // the up the ground gives, when it gives one
  if (m <= 2) {
    float targetYaw = Yaw(CurLane.Bezier->GetDirection(CurVehicleLaneData.VehicleProgress));
    float newYaw = engine::Mathf::LerpAngle(obj->eulerAngles().y, targetYaw, smooth);
    if (!NeverRaycast) {
      car.LastYBezierPos = p.y;
      bool cast = ForceRaycast;
      if (!cast && !OnlyRaycastWhenActivated &&
          car.TimeSinceLastValidRaycast >= static_cast<float>(m + 1) * dt) {
        float k = RaycastsThisFrame == 0 ? 5.f : 6.f;
        cast = RaycastsThisFrame < MaxRaycastsPerFrame ||
               (m == 0 && RaycastsThisFrame < 2 * MaxRaycastsPerFrame) ||
               car.TimeSinceLastValidRaycast > k * dt;
      }
      engine::RaycastHit hit;
      bool hitGround = false;
      if (cast) {
        ++RaycastsThisFrame;
        hitGround = engine::Physics::Raycast(p + Vec3(0, 10, 0), Vec3(0, -1, 0), hit, 30, RoadLayer);
      }
      if (hitGround) {
        if (car.IsOnRoad) tilt = engine::Quaternion::FromToRotation(engine::Vector3::up, hit.normal);
        y = ForceRaycast ? hit.point.y : engine::Mathf::Lerp(car.LastYPoint, hit.point.y, smooth);
        car.TimeSinceLastValidRaycast = 0;
        car.RaycastUpVector = hit.normal;
        car.LastYPoint = y;
        car.RaycastYPoint = hit.point.y;
      } else {
        car.TimeSinceLastValidRaycast += dt;
        // A vehicle that never hit the ground has no normal yet; it keeps its tilt.
        if (car.IsOnRoad && glm::dot(car.RaycastUpVector, car.RaycastUpVector) > 1e-12f)
          tilt = engine::Quaternion::FromToRotation(engine::Vector3::up, car.RaycastUpVector);
        car.LastYPoint = engine::Mathf::Lerp(car.LastYPoint, car.RaycastYPoint, smooth);
        y = car.LastYPoint;
      }
    }
    if (car.IsOnRoad) {
      if (NeverRaycast && ForceRaycast)
        tilt = engine::Quaternion::FromToRotation(engine::Vector3::up, Vec3(0, 1, 0));
      // The tilt and the turn on top of it go in as one rotation: one move of the object a frame.
      const engine::Quat from = tilt ? glm::normalize(*tilt) : obj->rotation();
      const float yaw = engine::Mathf::DeltaAngle(Yaw(from), newYaw);
      obj->SetRotation(from * engine::Quaternion::Euler(0, yaw, 0));
    }
  }
  if (m == 0) {
    float spin = dt * 360 * CurVehicleLaneData.VehicleSpeed;
    for (auto& w : car.Wheels)
      if (engine::GameObject* g = w.get()) g->Rotate(Vec3(spin, 0, 0), engine::Space::Self);
  }
  car.LastTargetPosition = Vec3(p.x, y, p.z);
}

}  // namespace game
