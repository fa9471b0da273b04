// TrafficLaneManager: the traffic of the gameplay scene. It holds the maps (one per city), the
// vehicle templates and the spawned vehicles; spawns vehicles onto lanes, advances their lane
// records (the lane step), places on-lane vehicles, joins lanes at lane ends, stops vehicles
// behind others and behind the monitored points (the player), picks a level of detail per vehicle
// by distance, and owns the spark pool and the effect templates, sounds and layers the vehicles
// read.
//
//   lane_manager.cpp     set-up, the frame and physics-step drivers, spawn, despawn, monitored
//                        points, roads, sparks, map checks
//   lane_step.cpp        UpdateAIMovement and the placement pass
//   lane_occupancy.cpp   GetTrafficBlockState, IsVehicleInProgress, CanJoinLane
//   lane_detail.cpp      UpdateAICalculationMode and AlignToRoad
//
// Memory layout. Vehicle records live in a deque, so a controller may keep the address of its
// record for the vehicle's whole life. The lanes and lane records of the active map lie in one
// pool, road after road (lane_record_pool.h), and each lane keeps a copy of its curve's length
// and ends: the lane step of the far majority of a big city reads only those, front to back, and
// leaves the vehicle records and curve objects alone. It touches a vehicle record only for
// vehicles near a monitored point (modes 0 to 2) and for those off their lane, which their
// controller reports (NoteOffLane). A vehicle's `Speed` is written by the step when it reads the
// record, and brought up to date for all vehicles by GetCarData and the console's `CarObjects`.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/layers.h"
#include "engine/core/registry.h"
#include "engine/core/template.h"
#include "engine/render/material.h"
#include "game/traffic/lane_record_pool.h"
#include "game/traffic/records.h"

namespace game {

class TrafficLaneManager : public engine::Component {
  LS_COMPONENT(TrafficLaneManager)
 public:
  using ActionWhenHit = game::ActionWhenHit;
  using ActionWhenFar = game::ActionWhenFar;
  using UpdateModes = game::UpdateModes;
  using BlockageType = game::BlockageType;

  // --- settings ---
  ActionWhenHit TrafficActionWhenHit = ActionWhenHit::NothingIgnoreCollisions;
  ActionWhenFar TrafficActionWhenFar = ActionWhenFar::MoveInactiveUnderground;
  UpdateModes UpdateMovementOn = UpdateModes::Update;
  UpdateModes UpdateCalculationsOn = UpdateModes::Update;
  float DistanceBetweenVehicles = 10;
  float AveragePlayerMass = 1000;
  bool StopForOffRoadCars = true;
  bool ShortRoadOptimization = false;
  bool OnlyRaycastWhenActivated = false;
  bool NeverRaycast = false;
  std::vector<MapTrafficData> TrafficData;
  std::vector<VehicleTrafficData> CarTemplates;
  // Layer masks (bit n = layer n; names in engine/core/layers.h).
  engine::LayerMask RoadLayer = engine::LayerMask::Nothing();
  engine::LayerMask PlayerLayer = engine::LayerMask::Nothing();
  engine::LayerMask ObstacleLayer = engine::LayerMask::Nothing();
  engine::Template HitParticle;
  engine::Ref<engine::AudioSource> HitSource;
  engine::ClipRef BigHitSound;
  engine::ClipRef SmallHitSound;
  engine::Material BurntMaterial;
  engine::Template SmokeParticlesTemplate;
  engine::Template FireParticlesTemplate;
  engine::Template ExplosionParticlesTemplate;

  // --- run-time state ---
  static inline engine::Ref<TrafficLaneManager> Instance;
  std::deque<VehicleTrafficData> CarObjects;
  int32_t TotalAIVehicles = 0;
  std::vector<SparkData> SparkPool;
  int32_t SparkID = 0;
  int32_t CachedGraphicsTier = 1;
  engine::Vec3 DespawnCarPosition{0, -10000, 0};
  float LaneWidth = 2;
  int32_t CachedActiveMap = -1;
  MapTrafficData* ActiveMapTrafficData = nullptr;
  std::vector<engine::Ref<engine::GameObject>> TrafficMonitoredTransforms;
  int32_t CachedTrafficMonitoredTransformCount = 0;
  int32_t CalcMode0Count = 0;
  int32_t CalcMode1Count = 0;
  int32_t CalcMode2Count = 0;
  int32_t CalcMode3Count = 0;
  int32_t RaycastsThisFrame = 0;
  int32_t MaxRaycastsPerFrame = 0;

  // --- operations ---
  void SetActiveMap(int MapID);
  void AddMonitoredTransform(engine::GameObject* InTransform);
  void RemoveMonitoredTransform(engine::GameObject* InTransform);
  void ClearMonitoredTransforms();
  void SpawnRandomTrafficVehicle(int ForceRoad, int ForceLane);
  void DespawnAllTraffic();
  void ResetAllClosedRoads();
  void CloseRoad(int RoadID);
  void CloseIntersection(int IntersectionID);
  void ActivateSparkAt(engine::Vec3 InPos);
  std::deque<VehicleTrafficData>& GetCarData() {
    SyncCarSpeeds(CarObjects);
    return CarObjects;
  }
  void UpdateAIMovement(int CurRoad, float DeltaTime);
  void UpdatePlacement(int CurRoad);
  TrafficLaneData& GetLane(const JointLaneData& LaneData);

  // Occupancy and joining.
  BlockageType GetTrafficBlockState(const TrafficLaneData& SelectedLane, float MinProgress,
                                    float MaxProgress) const;
  BlockageType IsVehicleInProgress(TrafficLaneData& SelectedLane, float MinProgress, int CalculationMode,
                                   float DistanceMultiplier);
  bool CanJoinLane(TrafficLaneData& NewLane, const AIVehicleLaneData& CurVehicleLaneData, float CarDistance,
                   bool IsRoadChange);
  bool IsPlayerInLaneCorridor(TrafficLaneData& lane, float MinProgress, float MaxProgress,
                              engine::Vec3 T) const;

  // Level of detail and road alignment.
  float UpdateAICalculationMode(AIVehicleLaneData& LaneData, TrafficLaneData& CurLane, engine::Vec3 Position);
  void AlignToRoad(VehicleTrafficData& CurCarData, TrafficLaneData& CurLane,
                   AIVehicleLaneData& CurVehicleLaneData, engine::Vec3 WantedVehiclePosition, float DeltaTime,
                   bool ForceRaycast);
  // The lane step's per-frame AlignToRoad of a moving near vehicle. One the rider is not close to
  // and no camera saw last frame is aligned only every kUnseenStride-th frame (and at least every
  // kMaxUnseenLag seconds), with the time it skipped: its object, parts, culling records and body
  // then move a quarter as often.
  void FollowLane(VehicleTrafficData& car, TrafficLaneData& lane, AIVehicleLaneData& rec,
                  engine::Vec3 WantedVehiclePosition, float DeltaTime);
  static constexpr int kUnseenStride = 4;
  static constexpr float kMaxUnseenLag = 0.055f;  // s: three frames at 60 Hz, under a metre at lane speed
  // A vehicle that stopped with alignment left out still has FollowLane bring its object up to its record.
  bool AlignPending(int32_t id) const {
    return static_cast<size_t>(id) < alignLag_.size() && alignLag_[static_cast<size_t>(id)] > 0;
  }

  // The first inconsistency of map MapID ("" when it is sound); SetActiveMap refuses a broken map.
  std::string CheckMap(int MapID);

  // Called by a vehicle's controller when it takes vehicle VehicleID off its lane.
  void NoteOffLane(int32_t VehicleID);

  ~TrafficLaneManager() override;

  // --- engine callbacks ---
  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  static void Describe(engine::TypeBuilder<TrafficLaneManager>& b);

 private:
  // ActiveMapTrafficData points into TrafficData; re-pointed before use in case the list was
  // replaced (scene or console writes).
  void RefreshActiveMap() {
    ActiveMapTrafficData = CachedActiveMap >= 0 && CachedActiveMap < static_cast<int32_t>(TrafficData.size())
                               ? &TrafficData[static_cast<size_t>(CachedActiveMap)]
                               : nullptr;
  }
  bool Simulating() const {
    return TotalAIVehicles >= 1 && CachedTrafficMonitoredTransformCount >= 1 && CachedActiveMap >= 0 &&
           ActiveMapTrafficData;
  }
  void SpawnRandom() { SpawnRandomTrafficVehicle(-1, -1); }  // the console's form
  // IsVehicleInProgress for a lane whose length the caller already has.
  BlockageType IsVehicleInProgressOnLane(TrafficLaneData& SelectedLane, float length, float MinProgress,
                                         int CalculationMode, float DistanceMultiplier);
  // Whether vehicle `id` may be off its lane: false only for vehicles that are known to be on it.
  bool MayBeOffLane(int32_t id) const {
    return static_cast<size_t>(id) >= offLane_.size() || offLane_[static_cast<size_t>(id)] != 0;
  }
  float LaneLength(TrafficLaneData& lane);  // the copied length, or the curve's when not copied yet
  // Copies every record's lane speed into its vehicle's `Speed` in `cars` (CarObjects or a copy).
  void SyncCarSpeeds(std::deque<VehicleTrafficData>& cars) const;
  engine::Routine DespawnRoutine();
  void PlaceVehicle(VehicleTrafficData& car);
  void ConfigureBody(VehicleTrafficData& car, bool interpolate, bool kinematic, bool gravity, bool collide,
                     bool wheels);
  void SoundHorn(VehicleTrafficData& car, AIVehicleLaneData& rec);
  bool JoinAtLaneEnd(TrafficLaneData& lane, int recordIndex);
  // Visits, in order, the records of `lane` whose cars are placed in the scene: far ones
  // (CalculationMode 3) are skipped, and with ShortRoadOptimization the first far one ends the
  // lane. `visit` returns false to end the whole walk, and the walk then returns false.
  template <class F>
  bool ForPlacedRecords(TrafficLaneData& lane, F&& visit) {
    for (int j = 0; j < lane.TotalActiveAIVehicles; ++j) {
      const AIVehicleLaneData& rec = lane.ActiveAIVehicles[j];
      if (rec.CalculationMode == 3) {
        if (ShortRoadOptimization) break;
        continue;
      }
      if (!visit(rec)) return false;
    }
    return true;
  }
  float SquaredDistanceToMonitored(engine::Vec3 p) const;
  // Houses the active map's lane records in a fresh pool and copies the lanes' curve shapes.
  void PrepareLanes();

  // The newest houses the active map; older ones live while a map's lists still draw on them.
  std::vector<std::unique_ptr<LaneRecordPool>> recordPools_;
  std::vector<uint8_t> offLane_;  // by VehicleID: 1 when the vehicle may be off its lane
  std::vector<float> alignLag_;   // by VehicleID: seconds FollowLane left out
  bool sightKnown_ = false;       // a camera and a render system say what is seen (FollowLane)
};

// Registers the traffic component types by name (the app and the tests call it at start).
void RegisterTrafficTypes();

}  // namespace game
