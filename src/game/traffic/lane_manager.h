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
// Vehicle records live in a deque, so a controller may keep the address of its record for the
// vehicle's whole life.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/layers.h"
#include "engine/core/registry.h"
#include "engine/core/template.h"
#include "engine/render/material.h"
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
  std::deque<VehicleTrafficData>& GetCarData() { return CarObjects; }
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

  // The first inconsistency of map MapID ("" when it is sound); SetActiveMap refuses a broken map.
  std::string CheckMap(int MapID);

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
  void PrefetchRoadsAhead(int CurRoad);  // memory the lane step of the next roads reads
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
  void ReserveLaneRecords();
};

// Registers the traffic component types by name (the app and the tests call it at start).
void RegisterTrafficTypes();

}  // namespace game
