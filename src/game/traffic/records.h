// Traffic records: the lane curve, the map / road / lane records, the lane and vehicle records,
// the physical car's configuration, inputs and path state, and the traffic enumerations.
//
// Map format. Maps live in the `TrafficData` field of the scene's TrafficLaneManager, as nested
// records under the field names below; lane curves are LaneBezierHandler components on lane
// start objects, which the lanes name through `Bezier`:
//
//   { "name": "Lane 0 start", "id": "l0", "position": [0, 0, 0], "components": [
//       { "type": "LaneBezierHandler", "IsStartPoint": true, "EndPoint": { "ref": "l0end" },
//         "BezierPoints": [ { "ref": "l0c0" } ] } ],
//     "children": [ { "name": "End", "id": "l0end", "position": [0, 0, 40] },
//                   { "name": "Bezier 0", "id": "l0c0", "position": [5, 0, 20] } ] }
//   { "type": "TrafficLaneManager", "TrafficData": [ { "RoadCount": 1, "RoadData": [
//       { "LaneCount": 1, "IntersectionID": -1, "Lanes": [
//           { "Bezier": { "ref": "l0" }, "RoadID": 0, "JointLaneCount": 1,
//             "JointLanes": [ { "RoadID": 0, "LaneID": 0 } ] } ] } ] } ] }
//
// `CachedDir` (six orientations as Euler degrees) may be authored; when it is left out the curve
// fills it from its own tangent once its points are known. Run-time fields (the lane records and
// counts) start empty. TrafficLaneManager checks a map's consistency when it is made active.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/registry.h"
#include "engine/core/template.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/particle_system.h"

namespace engine {
struct NavPath;
}

namespace game {

class AICarHandler;

// Enumerations of the traffic manager (TrafficLaneManager names them as its own).
enum class ActionWhenHit : int32_t { NothingIgnoreCollisions, StopBecomePhysical, SmartAIDynamicallyRejoin };
enum class ActionWhenFar : int32_t { MoveInactiveUnderground, DisableGameObject };
enum class UpdateModes : int32_t { Update, FixedUpdate };
enum class BlockageType : int32_t { Player, AI, PlayerSiren, None };

// The curve of one lane, on the lane's start object.
class LaneBezierHandler : public engine::Component {
  LS_COMPONENT(LaneBezierHandler)
 public:
  engine::Ref<engine::GameObject> EndPoint;
  bool IsStartPoint = false;
  std::vector<engine::Ref<engine::GameObject>> BezierPoints;  // 0, 1 or 2 are used
  std::vector<engine::Ref<engine::GameObject>> JointLanes;
  bool IsIntersection = false;
  bool WaitForClearIntersection = false;
  bool DontWaitForThisLane = false;
  float CachedLength = 0;
  std::array<engine::Vec3, 4> CachedPoints{};  // start, control 0, control 1, end (world)
  std::array<engine::Quat, 6> CachedDir{};     // orientation at t = 0, 0.2 .. 1

  void Awake() override;
  void UpdateCachedPoints();
  // Caches the points (and the directions, unless authored) if Awake has not yet: a lane may sit
  // under a city that is still switched off when its map is checked.
  void EnsureCached();
  engine::Vec3 GetPoint(int i) const { return i >= 0 && i < 4 ? CachedPoints[i] : engine::Vec3(0); }
  engine::Vec3 GetPosition(float t, bool UseBezierCurve) const;
  float GetLength(int Accuracy, bool ForceRegen);
  engine::Vec3 GetVelocity(float t) const;
  engine::Quat GetDirection(float t) const;
  // Fills CachedDir facing along the curve's tangent at its six samples.
  void BakeDirections();

  // Authoring.
  void SetPoint(int i, engine::Vec3 position);
  void SwapStartAndEndPositions();
  void AddBezierPoint();
  void RemoveBezierPoint(int PointID);
  void SnapPointsToRoadSurface();

  static void Describe(engine::TypeBuilder<LaneBezierHandler>& b);

 private:
  int ControlCount() const;
  bool dirAuthored_ = false;  // CachedDir came with the scene data
  bool cached_ = false;
};

struct JointLaneData {
  int32_t RoadID = 0;
  int32_t LaneID = 0;
  JointLaneData() = default;
  JointLaneData(int32_t roadId, int32_t laneId) : RoadID(roadId), LaneID(laneId) {}
  static void Describe(engine::RecordBuilder<JointLaneData>& b);
};

struct AIVehicleLaneData {
  int32_t VehicleID = 0;
  float VehicleProgress = 0;
  float VehicleSpeed = 0;
  int32_t CalculationMode = 4;
  float TimeUntilNextProgressCheck = 0;
  float TimeUntilNextDistanceCheck = 0;
  float TimeUntilHornCanBeUsedAgain = 0;
  BlockageType LastBlockageReason = BlockageType::None;
  AIVehicleLaneData() = default;
  AIVehicleLaneData(int32_t id, float progress, float speed, int32_t mode)
      : VehicleID(id), VehicleProgress(progress), VehicleSpeed(speed), CalculationMode(mode) {}
  static void Describe(engine::RecordBuilder<AIVehicleLaneData>& b);
};

// The fields the lane step reads for every lane come first, within one cache line. The members
// ending in `_` are run-time copies of the curve's length and ends, taken when the map is made
// active so that the lane step of far traffic needs not reach the curve's object; they are not
// part of the authored lane.
struct TrafficLaneData {
  int32_t TotalActiveAIVehicles = 0;
  int32_t JointLaneCount = 0;
  float length_ = 0;  // 0: not copied yet
  // On the active map its storage is a range of the manager's record pool (lane_record_pool.h).
  std::pmr::vector<AIVehicleLaneData> ActiveAIVehicles;
  engine::Ref<LaneBezierHandler> Bezier;
  int32_t RoadID = 0;
  bool WaitForClearIntersection = false;
  bool DontWaitForThisLane = false;
  engine::Ref<engine::GameObject> StartLane;
  engine::Ref<engine::GameObject> EndLane;
  std::vector<JointLaneData> JointLanes;
  int32_t TotalInactiveAIVehicles = 0;
  engine::Vec3 start_{0}, end_{0};
  static void Describe(engine::RecordBuilder<TrafficLaneData>& b);

  // The curve's straight-line position from the copied ends, as LaneBezierHandler::GetPosition(t,
  // false) gives it.
  engine::Vec3 LinePosition(float t) const {
    return t == 0 ? start_ : t == 1 ? end_ : start_ + (end_ - start_) * t;
  }
};

struct TrafficRoadData {
  engine::Ref<engine::GameObject> RoadObj;
  int32_t LaneCount = 0;
  int32_t IntersectionID = -1;
  bool RoadClosed = false;
  // On the active map its storage is a range of the manager's record pool, beside its lanes' records.
  std::pmr::vector<TrafficLaneData> Lanes;
  static void Describe(engine::RecordBuilder<TrafficRoadData>& b);
};

struct MapTrafficData {
  int32_t RoadCount = 0;
  std::vector<TrafficRoadData> RoadData;
  static void Describe(engine::RecordBuilder<MapTrafficData>& b);
};

struct VehicleTrafficData {
  engine::Ref<engine::GameObject> VehicleObj;
  engine::Ref<engine::Rigidbody> VehicleRigidbody;
  std::vector<engine::Ref<engine::GameObject>> Wheels;
  engine::Ref<engine::AudioSource> HornAudio;
  float Speed = 0;
  float FleeWhenHitChance = 0;
  float TimeSinceLastValidRaycast = 0;
  engine::Vec3 RaycastUpVector{0};
  float LastYPoint = 0;
  float RaycastYPoint = 0;
  float LastYBezierPos = 0;
  engine::Vec3 LastTargetPosition{0};
  engine::Vec3 LaneChangePositionOffset{0};
  engine::Ref<AICarHandler> CarHandler;
  bool IsOnRoad = true;
  bool IsChangingLane = false;
  bool IsAllowedOffRoadMovement = false;
  // On the manager's vehicle templates: the template file a vehicle is built from (scene
  // objects cannot be copied, template files can).
  engine::Template VehicleTemplate;

  VehicleTrafficData() = default;
  VehicleTrafficData(engine::GameObject* obj, std::vector<engine::Ref<engine::GameObject>> wheels,
                     engine::AudioSource* horn, engine::Rigidbody* body, AICarHandler* handler);
  static void Describe(engine::RecordBuilder<VehicleTrafficData>& b);
};

struct SparkData {
  engine::Ref<engine::GameObject> Obj;
  engine::Ref<engine::ParticleSystem> Particle;
  SparkData() = default;
  explicit SparkData(engine::GameObject* obj);  // finds the effect and silences it
  static void Describe(engine::RecordBuilder<SparkData>& b);
};

struct AICarVehicleData {
  std::shared_ptr<engine::NavPath> Path;  // none: the next segment is still to be computed
  std::vector<engine::Vec3> GeneratedPath;
  int32_t CurPathId = 0;
  int32_t CornerId = 0;
  bool HasReachedDestination = false;
  bool HasPathGenerated = false;
  float DistanceToReachWaypoint = 15;
  static void Describe(engine::RecordBuilder<AICarVehicleData>& b);
};

struct AICarVehicleConfig {
  std::vector<engine::Ref<engine::GameObject>> WheelTransforms;
  std::vector<engine::Vec3> FrontWheelsInitalRotations;
  std::vector<engine::Vec3> RearWheelsInitialRotations;
  std::vector<engine::Ref<engine::WheelCollider>> FrontWheels;
  std::vector<engine::Ref<engine::WheelCollider>> RearWheels;
  engine::Vec3 CenterOfMass{0};
  float ForwardStiffness = 0;
  float SidewaysStiffness = 0;
  float RigidbodyDrag = 0.05f;
  float DamageTaken = 0;
  float MaxSteer = 20;
  float MaxSpeed = 80;
  float SpeedPercentLimitSteer = 0.7f;
  float MaxSteerLimit = 0.9f;
  float Slip = 1;
  float Drag = 1;
  float ForceAmount = 5500;
  static void Describe(engine::RecordBuilder<AICarVehicleConfig>& b);
};

struct AICarInputs {
  float InputAcceleration = 0;
  float InputBrake = 0;
  float InputHorizontal = 0;
  float InputVertical = 0;
  float InputNitro = 0;
  bool IsHandbrakeActive = false;
  float Speed = 0;
  float SpeedPercent = 0;
  float WantedRPM = 0;
  float RPMPercent = 0;
  float RaycastHorizontalAdjustment = 0;
  float RaycastSpeedAdjustment = 0;
  bool WantToReverse = false;
  float WantToReverseTimer = 0;
  static void Describe(engine::RecordBuilder<AICarInputs>& b);
};

}  // namespace game

LS_ENUM(game::ActionWhenHit, "NothingIgnoreCollisions", "StopBecomePhysical", "SmartAIDynamicallyRejoin")
LS_ENUM(game::ActionWhenFar, "MoveInactiveUnderground", "DisableGameObject")
LS_ENUM(game::UpdateModes, "Update", "FixedUpdate")
LS_ENUM(game::BlockageType, "Player", "AI", "PlayerSiren", "None")
