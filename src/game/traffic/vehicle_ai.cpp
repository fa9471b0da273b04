// The detached car's driver: follows its rejoin waypoints through navigation-mesh segments,
// steers at the current corner, reads the obstacle probe fan, backs out when stuck, and puts the
// car back on its lane once the drive is over.
#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics.h"
#include "game/traffic/lane_manager.h"
#include "game/traffic/vehicle.h"

namespace game {

using engine::Vec3;

namespace {
constexpr float kSegmentSearch = 150;  // metres around the car and the waypoint
constexpr float kProbeRadius = 1;
constexpr float kProbeLength = 15;
constexpr int kMaxProbeSteps = 8;  // enough to leave the longest vehicle's own body
// A reversing car that makes less way than this (mph) for this long has backed into something.
constexpr float kBlockedSpeed = 1;
constexpr float kBlockedSeconds = 3;
constexpr float kMaxReverseSeconds = 10;
constexpr float kMaxReverseSpeed = 6;  // mph
}  // namespace

void AICarHandler::UpdateAIInputs() {
  AICarVehicleData& p = PathData;
  if (!p.HasPathGenerated) return;
  if (p.HasReachedDestination) {
    if (SelfRigidbody) {
      SelfRigidbody->SetUseGravity(true);
      SelfRigidbody->SetIsKinematic(true);
    }
    if (SelfVehicleData) SelfVehicleData->IsOnRoad = true;
    SetHazardsActive(false);
    SetWheelCollidersActive(false);
    p.HasPathGenerated = false;
    TimeSinceLastImpact = 0.1f;
    return;
  }
  const int count = static_cast<int>(p.GeneratedPath.size());
  if (count == 0 || p.CurPathId < 0 || p.CurPathId >= count) {
    StopAndWait();  // nothing to drive to: the manager's far rule brings it back
    return;
  }
  const Vec3 at = SelfRigidbody ? SelfRigidbody->position() : gameObject()->position();
  if (p.Path) {
    const engine::NavPath& path = *p.Path;
    if (path.status != engine::NavPathStatus::PathComplete) return;
    if (path.corners.empty()) {
      UpdateDestination();
      return;
    }
    // A segment of a single corner (the car already stands at its waypoint) aims at that corner.
    const int corner = std::clamp(p.CornerId, 0, static_cast<int>(path.corners.size()) - 1);
    float d = 0;
    AIInputCalculation(at, path.corners[static_cast<size_t>(corner)], d);
    if (p.CurPathId == count - 1) {
      // The last segment keeps aiming at its corner; close to the ground point under the lane
      // record (as it was, or as it is now) the drive is over.
      const bool nearRecord = SelfVehicleData && glm::length(at - SelfVehicleData->LastTargetPosition) <=
                                                     p.DistanceToReachWaypoint;
      if (nearRecord || glm::length(at - p.GeneratedPath.back()) <= p.DistanceToReachWaypoint)
        p.HasReachedDestination = true;
      return;
    }
    if (d <= p.DistanceToReachWaypoint) {
      ++p.CornerId;
      if (p.CornerId >= static_cast<int>(path.corners.size())) UpdateDestination();
    }
    return;
  }
  const engine::NavMesh& nav = engine::Navigation::Get(gameObject()->engine()).mesh();
  engine::NavHit from, to;
  if (!nav.SamplePosition(at, from, kSegmentSearch) || std::isinf(from.position.x)) {
    p.HasReachedDestination = true;
    return;
  }
  if (!nav.SamplePosition(p.GeneratedPath[static_cast<size_t>(p.CurPathId)], to, kSegmentSearch) ||
      std::isinf(to.position.x)) {
    p.HasReachedDestination = true;
    return;
  }
  auto path = std::make_shared<engine::NavPath>();
  if (nav.CalculatePath(from.position, to.position, *path)) {
    p.Path = std::move(path);
    p.CornerId = 1;
  } else {
    p.HasReachedDestination = true;
  }
}

void AICarHandler::StopAndWait() {
  Inputs.InputHorizontal = 0;
  // Throttle against the motion brakes (UpdateVehicle); near standstill it rests.
  Inputs.InputAcceleration = Inputs.Speed > 1 ? -1.f : Inputs.Speed < -1 ? 1.f : 0.f;
}

void AICarHandler::UpdateDestination() {
  PathData.CurPathId += 1;
  PathData.Path = nullptr;
}

float AICarHandler::FixDegrees(float Input) {
  float a = Input;
  while (a > 180) a -= 360;
  while (a <= -180) a += 360;
  return a >= 0 ? a - 180 : a + 180;
}

void AICarHandler::AIInputCalculation(Vec3 SourcePos, Vec3 TargetPos, float& Distance) {
  const AICarVehicleConfig& cfg = Config;
  AICarInputs& in = Inputs;
  const float dt = engine::Time::deltaTime();

  // Heading error: the signed yaw from the car's heading to the target, positive to the right.
  float c = std::atan2(SourcePos.z - TargetPos.z, SourcePos.x - TargetPos.x) * engine::Mathf::Rad2Deg +
            (gameObject()->eulerAngles().y - 90);
  while (c < 0) c += 360;
  while (c > 360) c -= 360;
  while (c > 180) c -= 360;
  const float e = c >= 0 ? -(c - 180) : -(c + 180);

  Distance = glm::length(SourcePos - TargetPos);

  // Obstacle steering from the probe fan.
  in.RaycastSpeedAdjustment = 1;
  bool nearObstacle = false;
  float sum = 0;
  for (size_t k = 0; k < RaycastHitDistance.size(); ++k) {
    const float dk = RaycastHitDistance[k];
    if (dk < 0) continue;
    const float g = 2 * static_cast<float>(k) * AngleInc / VisionAngle - 1;
    float o;
    if (engine::Mathf::Approximately(g, 0)) {
      float adj = std::clamp(dk / 15 - 0.5f, -1.f, 1.f);
      if (adj <= 0) {
        adj += 0.25f;
        if (adj >= 0) adj = 0;
      }
      in.RaycastSpeedAdjustment = adj;
      o = ((in.InputHorizontal > 0 ? 0.25f : -0.25f) - g) * (1 - dk / 30);
      nearObstacle = dk <= 10;
    } else if (g > 0) {
      o = std::clamp(g - 1.1f, -1.f, 0.f);
    } else {
      o = std::clamp(g + 1.1f, 0.f, 1.f);
    }
    sum += o;
  }

  // Backing out: stuck behind something, or pushing without getting anywhere.
  const bool stuck = in.RaycastSpeedAdjustment < 0 || nearObstacle ||
                     (in.InputAcceleration >= 0.1f && std::abs(in.Speed) < 5);
  if (stuck) {
    in.WantToReverseTimer += dt;
    if (in.WantToReverseTimer >= 2) {
      in.WantToReverse = true;
      in.WantToReverseTimer = 5;
    }
  } else if (in.WantToReverse) {
    in.WantToReverseTimer -= dt;
    if (in.WantToReverseTimer < 0) {
      in.WantToReverse = false;
      in.WantToReverseTimer = -8;
    }
  } else {
    in.WantToReverseTimer = engine::Mathf::MoveTowards(in.WantToReverseTimer, 0, dt);
  }
  // Renewed for as long as the car still sees the obstacle, a reverse could go on for good: it
  // ends after kMaxReverseSeconds in all, and the car tries forward again.
  reversingSeconds_ = in.WantToReverse ? reversingSeconds_ + dt : 0;
  if (reversingSeconds_ > kMaxReverseSeconds) {
    in.WantToReverse = false;
    in.WantToReverseTimer = -8;
    reversingSeconds_ = 0;
  }
  // Nothing ahead looks at what is behind: a car that still sees the obstacle in front would
  // push back against whatever it backed into for good. Blocked behind, it drives forward again
  // (and may back out once more after the usual two seconds), turning its way out of the wedge.
  const bool blockedBehind =
      in.WantToReverse && in.InputAcceleration < 0 && std::abs(in.Speed) < kBlockedSpeed;
  reversingBlockedSeconds_ = blockedBehind ? reversingBlockedSeconds_ + dt : 0;
  if (reversingBlockedSeconds_ >= kBlockedSeconds) {
    in.WantToReverse = false;
    in.WantToReverseTimer = 0;
    reversingBlockedSeconds_ = 0;
  }

  in.RaycastHorizontalAdjustment = std::clamp(sum, -1.f, 1.f);
  in.InputHorizontal =
      std::clamp(e / cfg.MaxSteer + (in.WantToReverse ? 0.f : in.RaycastHorizontalAdjustment), -1.f, 1.f);
  if (in.WantToReverse) {
    in.InputAcceleration = in.Speed > -kMaxReverseSpeed ? -0.2f : 0.f;  // backs out at a crawl
    in.InputHorizontal = -in.InputHorizontal;
  } else {
    in.RaycastSpeedAdjustment = std::clamp(in.RaycastSpeedAdjustment, 0.1f, 1.f);
    const float upper = in.Speed > cfg.MaxSpeed ? 0.f : 1.f;
    in.InputAcceleration =
        std::clamp(1 - std::abs(in.InputHorizontal * (in.Speed / cfg.MaxSpeed) * 2), -1.f, upper) *
        in.RaycastSpeedAdjustment;
  }
}

float AICarHandler::Probe(Vec3 from, Vec3 dir, engine::LayerMask mask) const {
  // The sphere starts among the car's own colliders, and a tilted car can meet them: the probe
  // steps on past its own body rather than see itself as the obstacle.
  const engine::Rigidbody* own = SelfRigidbody.get();
  float travelled = 0;
  for (int tries = 0; tries < kMaxProbeSteps && travelled < kProbeLength; ++tries) {
    engine::RaycastHit hit;
    if (!engine::Physics::SphereCast(from, kProbeRadius, dir, hit, kProbeLength - travelled, mask)) return -1;
    if (!own || hit.rigidbody() != own) return travelled + hit.distance;
    const float step = hit.distance + kProbeRadius;
    travelled += step;
    from += dir * step;
  }
  return -1;
}

void AICarHandler::UpdateRaycasts() {
  if (AngleInc <= 0 || VisionAngle <= 0) return;  // no fan to sweep
  const int n = static_cast<int>(std::ceil(VisionAngle / AngleInc));
  if (RaycastHitDistance.empty()) RaycastHitDistance.assign(static_cast<size_t>(n), -1.f);
  if (CurRaycastId < 0 || CurRaycastId >= static_cast<int>(RaycastHitDistance.size())) CurRaycastId = 0;
  const int k = CurRaycastId;
  engine::GameObject* self = gameObject();
  const Vec3 dir = engine::Vector3::Normalized(
      engine::Quaternion::AngleAxis(AngleInc * static_cast<float>(k) - VisionAngle / 2, engine::Vector3::up) *
      self->forward());
  TrafficLaneManager* m = TrafficLaneManager::Instance.get();
  const engine::LayerMask mask = m ? m->ObstacleLayer : engine::LayerMask::Nothing();
  RaycastHitDistance[static_cast<size_t>(k)] = Probe(self->position(), dir, mask);
  CurRaycastId = k + 1 >= n ? 0 : k + 1;
}

}  // namespace game
