/*
 * Evaluates the curves that traffic lanes follow, and lists the members of the traffic records by
 * name. A curve's start object copies the positions of itself, its control objects and its end
 * object into CachedPoints; positions, velocities and lengths are computed from those copies, and
 * headings are picked from six rotations baked from the velocity. After a point object moves, the
 * order is therefore UpdateCachedPoints first, then BakeDirections and a forced GetLength, since
 * both read the copies. The records are plain data that the lane manager steps, joined by road,
 * lane and vehicle indices rather than pointers.
 */
#include "game/traffic/records.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "game/traffic/bezier.h"
#include "game/traffic/vehicle.h"

namespace game {

using engine::Quat;
using engine::Ref;
using engine::Vec3;

// --- LaneBezierHandler ------------------------------------------------------------------------

void LaneBezierHandler::Awake() {
  // Drops the flag so that waking always rereads the points, even if EnsureCached had already run.
  cached_ = false;
  EnsureCached();
}

// Fills the cache once. While the object is not a start point or has no end, the flag stays unset,
// so a later call tries again. Once it is set, further moves of the points are not picked up here.
void LaneBezierHandler::EnsureCached() {
  if (cached_ || !IsStartPoint || !EndPoint) return;
  cached_ = true;
  UpdateCachedPoints();
  // Must follow UpdateCachedPoints, because baking differentiates the cached points. Directions
  // that were supplied through the CachedDir property are kept as they are.
  if (!dirAuthored_) BakeDirections();
}

// Only the first two control points shape the curve: a list of three still gives 2, matching the
// two middle slots of CachedPoints. Zero means a straight lane.
int LaneBezierHandler::ControlCount() const {
  return static_cast<int>(std::min<size_t>(BezierPoints.size(), 2));
}

// Slot 0 is the start, 1 and 2 the controls, 3 the end. Leaves the old values when there is no end
// or this is not a start point. The baked directions and the cached length are not touched.
void LaneBezierHandler::UpdateCachedPoints() {
  if (!IsStartPoint || !EndPoint) return;
  CachedPoints[0] = gameObject()->position();
  for (int i = 0; i < 2; ++i) {
    engine::GameObject* c = i < static_cast<int>(BezierPoints.size()) ? BezierPoints[i].get() : nullptr;
    // With a single control point, slot 2 holds zero; the evaluators are passed a count of 1 along
    // with the points.
    CachedPoints[1 + i] = c ? c->position() : Vec3(0);
  }
  CachedPoints[3] = EndPoint->position();
}

// Reads the cached points, not the objects. Without UseBezierCurve the control count is passed as
// 0, which ignores the control points.
Vec3 LaneBezierHandler::GetPosition(float t, bool UseBezierCurve) const {
  // The two ends return the stored points themselves, free of rounding, so a record at progress 1
  // sits exactly on the end.
  if (t == 0) return CachedPoints[0];
  if (t == 1) return CachedPoints[3];
  return bezier::Position(CachedPoints, UseBezierCurve ? ControlCount() : 0, t);
}

// Returns the stored length if it is positive, whatever Accuracy was used to get it; pass
// ForceRegen after the points have changed. A length of 0 counts as not yet computed.
float LaneBezierHandler::GetLength(int Accuracy, bool ForceRegen) {
  if (CachedLength > 0 && !ForceRegen) return CachedLength;
  float length = 0;
  int n = ControlCount();
  if (n == 0) {
    // Without control points the lane is its chord, so Accuracy plays no part, even at 1 or below.
    length = glm::length(CachedPoints[3] - CachedPoints[0]);
  } else if (Accuracy <= 1) {
    // The length stays 0 and is stored as such, so the next call computes again instead of
    // returning it as cached.
    engine::Log::Error("GetLength accuracy must be higher than 1!");
  } else {
    length = bezier::PolylineLength(CachedPoints, n, Accuracy);
  }
  CachedLength = length;
  return length;
}

// Unlike GetPosition, this has no straight-line option: the control points always count, and so
// they do in the baked directions.
Vec3 LaneBezierHandler::GetVelocity(float t) const {
  return bezier::Velocity(CachedPoints, ControlCount(), t);
}

// Picks the nearest of the six baked rotations, with no blending between them. For t = 0.37, x is
// 1.85 and rounds to 2, the rotation baked at 0.4. Clamping t keeps the index within 0 to 5, so
// progress beyond the lane's end gets the last rotation.
Quat LaneBezierHandler::GetDirection(float t) const {
  // Float arithmetic on purpose: 0.1 × 5 must land on the half (and round to 0).
  float x = std::clamp(t, 0.f, 1.f) * 5.f;
  return CachedDir[static_cast<size_t>(engine::Mathf::RoundToInt(x))];
}

void LaneBezierHandler::BakeDirections() {
  for (int i = 0; i < 6; ++i) {
    // The samples lie at 0, 0.2, 0.4, 0.6, 0.8 and 1, which is why GetDirection scales by 5; the
    // two must change together.
    Vec3 v = GetVelocity(static_cast<float>(i) * 0.2f);
    Vec3 flat(v.x, 0, v.z);
    if (glm::length(flat) < 1e-6f) continue;  // a vertical tangent has no heading; keep the old one
    // The flat copy serves only the test above. The rotation takes the full tangent, so a sloping
    // lane keeps its pitch.
    CachedDir[i] = engine::Quaternion::LookRotation(glm::normalize(v));
  }
}

// Takes the slot numbers of CachedPoints: 0 start, 1 and 2 controls, 3 end. Another number, or a
// slot without an object, changes nothing.
void LaneBezierHandler::SetPoint(int i, Vec3 position) {
  engine::GameObject* target = nullptr;
  if (i == 0)
    target = gameObject();
  else if (i == 1 || i == 2)
    target = static_cast<size_t>(i - 1) < BezierPoints.size() ? BezierPoints[i - 1].get() : nullptr;
  else if (i == 3)
    target = EndPoint.get();
  if (!target) return;
  target->SetPosition(position);
  UpdateCachedPoints();
}

// Exchanges the two ends while the control points stay where they are in the world.
void LaneBezierHandler::SwapStartAndEndPositions() {
  if (!EndPoint) return;
  engine::GameObject* self = gameObject();
  std::vector<engine::GameObject*> detached;
  auto detach = [&](engine::GameObject* g) {
    // Children would be carried along when this object moves. With the start at x = 0 and the end
    // at 10, a control point left attached would finish 10 too far along. Objects parented
    // elsewhere need no detaching.
    if (g && g->parent() == self) {
      g->SetParent(nullptr, true);
      detached.push_back(g);
    }
  };
  detach(EndPoint.get());
  for (auto& c : BezierPoints) detach(c.get());
  Vec3 start = self->position();
  self->SetPosition(EndPoint->position());
  EndPoint->SetPosition(start);
  // Reattached only after both moves, again keeping world positions, so the hierarchy is as before
  // but the points have not shifted.
  for (auto* g : detached) g->SetParent(self, true);
  UpdateCachedPoints();
}

void LaneBezierHandler::AddBezierPoint() {
  int index = static_cast<int>(BezierPoints.size());
  // The new point starts on the present curve, evaluated before the list grows: the first at t =
  // 0.333, the second at 0.666. A third would be created too, but ControlCount leaves it out of
  // the curve.
  Vec3 at = GetPosition(static_cast<float>(index + 1) * 0.333f, true);
  engine::GameObject* g =
      gameObject()->engine().CreateObject("Bezier " + std::to_string(index), gameObject());
  g->SetPosition(at);
  BezierPoints.emplace_back(g);
  UpdateCachedPoints();
}

void LaneBezierHandler::RemoveBezierPoint(int PointID) {
  if (PointID < 0 || static_cast<size_t>(PointID) >= BezierPoints.size()) return;
  // An entry whose object is already gone is still erased below. Later control points move down
  // one place, so point 1 becomes point 0.
  if (engine::GameObject* g = BezierPoints[PointID].get()) g->engine().DestroyImmediate(g);
  BezierPoints.erase(BezierPoints.begin() + PointID);
}

// Drops the start, end and control objects onto the Road layer; a point with no hit keeps its
// position.
void LaneBezierHandler::SnapPointsToRoadSurface() {
  engine::LayerMask road = engine::LayerMask::Of(engine::Layers::NameToLayer("Road"));
  // The start goes first because moving it carries its children along. Each point's position is
  // read on its own turn, so a carried child is then snapped from where it ended up.
  std::vector<engine::GameObject*> points{gameObject(), EndPoint.get()};
  for (auto& c : BezierPoints) points.push_back(c.get());
  for (engine::GameObject* g : points) {
    if (!g) continue;
    engine::RaycastHit hit;
    // Starting 10 above the point also finds a road that lies up to 10 over it; the ray of 1000
    // then reaches 990 below it.
    if (engine::Physics::Raycast(g->position() + Vec3(0, 10, 0), Vec3(0, -1, 0), hit, 1000, road)) {
      g->SetPosition(hit.point);
      engine::Log::Info(g->name + " snapped to road surface!");
    } else {
      engine::Log::Info("Could not find any valid surfaces below " + g->name + " to snap to!");
    }
  }
  UpdateCachedPoints();
}

void LaneBezierHandler::Describe(engine::TypeBuilder<LaneBezierHandler>& b) {
  b.field("EndPoint", &LaneBezierHandler::EndPoint)
      .field("IsStartPoint", &LaneBezierHandler::IsStartPoint)
      .field("BezierPoints", &LaneBezierHandler::BezierPoints)
      .field("JointLanes", &LaneBezierHandler::JointLanes)
      .field("IsIntersection", &LaneBezierHandler::IsIntersection)
      .field("WaitForClearIntersection", &LaneBezierHandler::WaitForClearIntersection)
      .field("DontWaitForThisLane", &LaneBezierHandler::DontWaitForThisLane)
      .field("CachedLength", &LaneBezierHandler::CachedLength)
      .property(
          "CachedPoints",
          [](const LaneBezierHandler& h) {
            return std::vector<Vec3>(h.CachedPoints.begin(), h.CachedPoints.end());
          },
          [](LaneBezierHandler& h, const std::vector<Vec3>& v) {
            // Takes at most four points, and a shorter list leaves the remaining slots alone.
            // EnsureCached later overwrites them from the objects if it still has to fill the
            // cache.
            for (size_t i = 0; i < 4 && i < v.size(); ++i) h.CachedPoints[i] = v[i];
          })
      .property(
          "CachedDir",
          [](const LaneBezierHandler& h) {
            return std::vector<Quat>(h.CachedDir.begin(), h.CachedDir.end());
          },
          [](LaneBezierHandler& h, const std::vector<Quat>& v) {
            for (size_t i = 0; i < 6 && i < v.size(); ++i) h.CachedDir[i] = v[i];
            // A non-empty list marks the directions as authored, which stops EnsureCached from
            // baking over them; an empty list lets it bake. Calling BakeDirections directly
            // ignores the mark.
            h.dirAuthored_ = !v.empty();
          })
      .op("UpdateCachedPoints", &LaneBezierHandler::UpdateCachedPoints)
      .op("BakeDirections", &LaneBezierHandler::BakeDirections)
      .op("SwapStartAndEndPositions", &LaneBezierHandler::SwapStartAndEndPositions)
      .op("AddBezierPoint", &LaneBezierHandler::AddBezierPoint)
      .op("RemoveBezierPoint", &LaneBezierHandler::RemoveBezierPoint)
      .op("SnapPointsToRoadSurface", &LaneBezierHandler::SnapPointsToRoadSurface);
}
LS_DEFINE_COMPONENT(LaneBezierHandler)

// --- records ------------------------------------------------------------------------------------

void JointLaneData::Describe(engine::RecordBuilder<JointLaneData>& b) {
  // Indices rather than a pointer, so a link stays good when Rehouse moves the lanes to other
  // storage.
  b.field("RoadID", &JointLaneData::RoadID).field("LaneID", &JointLaneData::LaneID);
}

// VehicleID indexes CarObjects and VehicleProgress runs from 0 to 1 along the lane. The three
// timers count down in seconds and are due at 0 or below. A higher CalculationMode means a farther
// vehicle with rarer checks.
void AIVehicleLaneData::Describe(engine::RecordBuilder<AIVehicleLaneData>& b) {
  b.field("VehicleID", &AIVehicleLaneData::VehicleID)
      .field("VehicleProgress", &AIVehicleLaneData::VehicleProgress)
      .field("VehicleSpeed", &AIVehicleLaneData::VehicleSpeed)
      .field("CalculationMode", &AIVehicleLaneData::CalculationMode)
      .field("TimeUntilNextProgressCheck", &AIVehicleLaneData::TimeUntilNextProgressCheck)
      .field("TimeUntilNextDistanceCheck", &AIVehicleLaneData::TimeUntilNextDistanceCheck)
      .field("TimeUntilHornCanBeUsedAgain", &AIVehicleLaneData::TimeUntilHornCanBeUsedAgain)
      .field("LastBlockageReason", &AIVehicleLaneData::LastBlockageReason);
}

// TotalActiveAIVehicles must match the size of ActiveAIVehicles, and JointLaneCount must not
// exceed that of JointLanes, because the manager's loops index by these counts. Whoever adds or
// erases a record adjusts the count with it, as JoinAtLaneEnd does.
void TrafficLaneData::Describe(engine::RecordBuilder<TrafficLaneData>& b) {
  b.field("StartLane", &TrafficLaneData::StartLane)
      .field("EndLane", &TrafficLaneData::EndLane)
      .field("Bezier", &TrafficLaneData::Bezier)
      .field("JointLaneCount", &TrafficLaneData::JointLaneCount)
      .field("RoadID", &TrafficLaneData::RoadID)
      .field("WaitForClearIntersection", &TrafficLaneData::WaitForClearIntersection)
      .field("DontWaitForThisLane", &TrafficLaneData::DontWaitForThisLane)
      .field("JointLanes", &TrafficLaneData::JointLanes)
      .field("TotalActiveAIVehicles", &TrafficLaneData::TotalActiveAIVehicles)
      .field("TotalInactiveAIVehicles", &TrafficLaneData::TotalInactiveAIVehicles)
      .field("ActiveAIVehicles", &TrafficLaneData::ActiveAIVehicles);
}

// LaneCount bounds the loops over Lanes. A negative IntersectionID marks an ordinary road, where
// CanJoinLane checks the space at the lane's start; from 0 up, the intersection rules apply.
// RoadClosed refuses vehicles arriving from another road.
void TrafficRoadData::Describe(engine::RecordBuilder<TrafficRoadData>& b) {
  b.field("RoadObj", &TrafficRoadData::RoadObj)
      .field("LaneCount", &TrafficRoadData::LaneCount)
      .field("IntersectionID", &TrafficRoadData::IntersectionID)
      .field("RoadClosed", &TrafficRoadData::RoadClosed)
      .field("Lanes", &TrafficRoadData::Lanes);
}

void MapTrafficData::Describe(engine::RecordBuilder<MapTrafficData>& b) {
  b.field("RoadCount", &MapTrafficData::RoadCount).field("RoadData", &MapTrafficData::RoadData);
}

// The vehicle begins on its lane, so the lane step drives it from its record. Horn, body and
// handler may be null: the lane step tests them before use.
VehicleTrafficData::VehicleTrafficData(engine::GameObject* obj, std::vector<Ref<engine::GameObject>> wheels,
                                       engine::AudioSource* horn, engine::Rigidbody* body,
                                       AICarHandler* handler)
    : VehicleObj(obj),
      VehicleRigidbody(body),
      Wheels(std::move(wheels)),
      HornAudio(horn),
      CarHandler(handler),
      IsOnRoad(true) {}

// Speed is a copy of the lane record's VehicleSpeed. Far vehicles on their lane are stepped
// without touching this struct, so SyncCarSpeeds is what brings their copies up to date.
void VehicleTrafficData::Describe(engine::RecordBuilder<VehicleTrafficData>& b) {
  b.field("VehicleObj", &VehicleTrafficData::VehicleObj)
      .field("VehicleRigidbody", &VehicleTrafficData::VehicleRigidbody)
      .field("Wheels", &VehicleTrafficData::Wheels)
      .field("HornAudio", &VehicleTrafficData::HornAudio)
      .field("Speed", &VehicleTrafficData::Speed)
      .field("FleeWhenHitChance", &VehicleTrafficData::FleeWhenHitChance)
      .field("TimeSinceLastValidRaycast", &VehicleTrafficData::TimeSinceLastValidRaycast)
      .field("RaycastUpVector", &VehicleTrafficData::RaycastUpVector)
      .field("LastYPoint", &VehicleTrafficData::LastYPoint)
      .field("RaycastYPoint", &VehicleTrafficData::RaycastYPoint)
      .field("LastYBezierPos", &VehicleTrafficData::LastYBezierPos)
      .field("LastTargetPosition", &VehicleTrafficData::LastTargetPosition)
      .field("LaneChangePositionOffset", &VehicleTrafficData::LaneChangePositionOffset)
      .field("CarHandler", &VehicleTrafficData::CarHandler)
      .field("IsOnRoad", &VehicleTrafficData::IsOnRoad)
      .field("IsChangingLane", &VehicleTrafficData::IsChangingLane)
      .field("IsAllowedOffRoadMovement", &VehicleTrafficData::IsAllowedOffRoadMovement)
      .field("VehicleTemplate", &VehicleTrafficData::VehicleTemplate);
}

// Looks up the particle system once and stops it, so the effect does not run until something plays
// it. A null object leaves Particle as it was initialised.
SparkData::SparkData(engine::GameObject* obj) : Obj(obj) {
  if (!obj) return;
  Particle = obj->GetComponent<engine::ParticleSystem>();
  if (Particle) Particle->Stop(true);
}

void SparkData::Describe(engine::RecordBuilder<SparkData>& b) {
  b.field("Obj", &SparkData::Obj).field("Particle", &SparkData::Particle);
}

void AICarVehicleData::Describe(engine::RecordBuilder<AICarVehicleData>& b) {
  b.field("GeneratedPath", &AICarVehicleData::GeneratedPath)
      .field("CurPathId", &AICarVehicleData::CurPathId)
      .field("CornerId", &AICarVehicleData::CornerId)
      .field("HasReachedDestination", &AICarVehicleData::HasReachedDestination)
      .field("HasPathGenerated", &AICarVehicleData::HasPathGenerated)
      .field("DistanceToReachWaypoint", &AICarVehicleData::DistanceToReachWaypoint);
}

// The strings are the names the members are exposed under, "Inital" included, so respelling one
// changes that name for whatever looks it up.
void AICarVehicleConfig::Describe(engine::RecordBuilder<AICarVehicleConfig>& b) {
  b.field("WheelTransforms", &AICarVehicleConfig::WheelTransforms)
      .field("FrontWheelsInitalRotations", &AICarVehicleConfig::FrontWheelsInitalRotations)
      .field("RearWheelsInitialRotations", &AICarVehicleConfig::RearWheelsInitialRotations)
      .field("FrontWheels", &AICarVehicleConfig::FrontWheels)
      .field("RearWheels", &AICarVehicleConfig::RearWheels)
      .field("CenterOfMass", &AICarVehicleConfig::CenterOfMass)
      .field("ForwardStiffness", &AICarVehicleConfig::ForwardStiffness)
      .field("SidewaysStiffness", &AICarVehicleConfig::SidewaysStiffness)
      .field("RigidbodyDrag", &AICarVehicleConfig::RigidbodyDrag)
      .field("DamageTaken", &AICarVehicleConfig::DamageTaken)
      .field("MaxSteer", &AICarVehicleConfig::MaxSteer)
      .field("MaxSpeed", &AICarVehicleConfig::MaxSpeed)
      .field("SpeedPercentLimitSteer", &AICarVehicleConfig::SpeedPercentLimitSteer)
      .field("MaxSteerLimit", &AICarVehicleConfig::MaxSteerLimit)
      .field("Slip", &AICarVehicleConfig::Slip)
      .field("Drag", &AICarVehicleConfig::Drag)
      .field("ForceAmount", &AICarVehicleConfig::ForceAmount);
}

// Speed here is a member of its own, apart from the VehicleTrafficData::Speed that the lane step
// fills in.
void AICarInputs::Describe(engine::RecordBuilder<AICarInputs>& b) {
  b.field("InputAcceleration", &AICarInputs::InputAcceleration)
      .field("InputBrake", &AICarInputs::InputBrake)
      .field("InputHorizontal", &AICarInputs::InputHorizontal)
      .field("InputVertical", &AICarInputs::InputVertical)
      .field("InputNitro", &AICarInputs::InputNitro)
      .field("IsHandbrakeActive", &AICarInputs::IsHandbrakeActive)
      .field("Speed", &AICarInputs::Speed)
      .field("SpeedPercent", &AICarInputs::SpeedPercent)
      .field("WantedRPM", &AICarInputs::WantedRPM)
      .field("RPMPercent", &AICarInputs::RPMPercent)
      .field("RaycastHorizontalAdjustment", &AICarInputs::RaycastHorizontalAdjustment)
      .field("RaycastSpeedAdjustment", &AICarInputs::RaycastSpeedAdjustment)
      .field("WantToReverse", &AICarInputs::WantToReverse)
      .field("WantToReverseTimer", &AICarInputs::WantToReverseTimer);
}

}  // namespace game
