/*
 * Runs the traffic of one map: it checks the map, moves its lane records into a pool, spawns
 * vehicles onto lanes and drives them from the frame and physics callbacks. SetActiveMap must
 * accept a map before anything spawns, and stepping also waits for one vehicle and one monitored
 * point. A vehicle lives in two places, a record in its lane and an entry in CarObjects, tied by
 * VehicleID, which is the index into CarObjects. Spawn writes both together, and the despawn
 * coroutine empties both together.
 */
#include "game/traffic/lane_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/system_info.h"
#include "game/traffic/vehicle.h"

namespace game {

using engine::Vec3;

// --- set-up and the drivers ------------------------------------------------------------------------

void TrafficLaneManager::Awake() {
  // The first manager to wake keeps the Instance slot; one that wakes while it is held leaves it
  // alone.
  if (!Instance) Instance = this;
  CachedGraphicsTier = engine::SystemInfo::graphicsTier();
  if (!HitParticle) return;  // no spark effect authored: hits make no sparks
  // The sparks are built up front and reused in turn, so a hit instantiates nothing. A failed
  // Instantiate just leaves the pool smaller, which is why ActivateSparkAt works from the pool's
  // real size and not from five.
  for (int i = 0; i < 5; ++i)
    if (engine::GameObject* g =
            gameObject()->engine().Instantiate(HitParticle, Vec3(0), engine::Quat(1, 0, 0, 0)))
      SparkPool.emplace_back(g);
}

void TrafficLaneManager::Start() {
  // This pass only logs, so broken data shows at start-up even for a map nobody activates. The
  // refusal itself happens in SetActiveMap, which runs the same check again.
  for (int i = 0; i < static_cast<int>(TrafficData.size()); ++i)
    if (std::string error = CheckMap(i); !error.empty()) engine::Log::Error(error);
}

void TrafficLaneManager::Update() {
  // Must come before Simulating(), which tests the pointer that this call renews.
  RefreshActiveMap();
  if (!Simulating()) return;
  RaycastsThisFrame = 0;
  float f = CachedGraphicsTier == 0 ? 1.75f : 2.f;
  // The budget grows with the vehicles in modes 0 to 2; mode 3 is left out. With 40 such vehicles
  // it is 40 / 5 * 2 = 16 casts a frame, or 14 on graphics tier 0. Rounding up matters for small
  // counts: a single vehicle gives 0.4, which becomes 1 instead of no casts.
  MaxRaycastsPerFrame = static_cast<int32_t>(
      std::ceil(static_cast<float>(CalcMode0Count + CalcMode1Count + CalcMode2Count) / 5.f * f));
  sightKnown_ = engine::Camera::main() && gameObject()->engine().GetSystem<engine::RenderSystem>();
  // With neither job set to Update there is nothing to step here, but the budget and counters
  // above still had to be renewed, since they are per frame whichever callback does the work.
  if (UpdateMovementOn != UpdateModes::Update && UpdateCalculationsOn != UpdateModes::Update) return;
  float dt = engine::Time::deltaTime();
  // Calculation precedes placement road by road, so the placement pass works from positions of
  // this frame. The loop stops at RoadCount, which CheckMap allows to be smaller than RoadData;
  // roads past it are not stepped.
  for (int r = 0; r < ActiveMapTrafficData->RoadCount; ++r) {
    if (UpdateCalculationsOn == UpdateModes::Update) UpdateAIMovement(r, dt);
    if (UpdateMovementOn == UpdateModes::Update) UpdatePlacement(r);
  }
}

void TrafficLaneManager::FixedUpdate() {
  RefreshActiveMap();
  if (!Simulating()) return;
  float dt = engine::Time::deltaTime();
  for (int r = 0; r < ActiveMapTrafficData->RoadCount; ++r) {
    if (UpdateCalculationsOn == UpdateModes::FixedUpdate) UpdateAIMovement(r, dt);
    // This walk runs in either update mode, because vehicles that have left their lane are driven
    // by their handler on the physics step even when on-lane movement belongs to Update.
    for (TrafficLaneData& lane : ActiveMapTrafficData->RoadData[r].Lanes) {
      bool goOn = ForPlacedRecords(lane, [&](const AIVehicleLaneData& rec) {
        VehicleTrafficData& car = CarObjects[rec.VehicleID];
        if (!car.VehicleRigidbody) return false;  // removed by something outside traffic: stop this step here
        // A vehicle gets one driver per step: either the lane places it or its handler moves it.
        // Off-road movement that is allowed still counts as following the lane.
        bool followsLane = car.IsOnRoad || car.IsAllowedOffRoadMovement;
        AICarHandler* handler = car.CarHandler.get();
        if (!followsLane && handler) handler->TrafficAIFixedUpdate();
        // A destroyed vehicle keeps its lane record but is no longer placed, so the lane does not
        // drag the wreck along.
        if (UpdateMovementOn == UpdateModes::FixedUpdate && followsLane && !(handler && handler->IsDestroyed))
          PlaceVehicle(car);
        return true;
      });
      // Ends the step for the remaining lanes and roads too, not just for this lane.
      if (!goOn) return;
    }
  }
}

void TrafficLaneManager::PlaceVehicle(VehicleTrafficData& car) {
  engine::GameObject* obj = car.VehicleObj.get();
  if (!obj) return;
  Vec3 p = car.LastTargetPosition;
  // The sideways offset applies only while the vehicle is between lanes or allowed off the road.
  // An object parked exactly at DespawnCarPosition gets the plain target without it.
  if ((car.IsAllowedOffRoadMovement || car.IsChangingLane) && obj->position() != DespawnCarPosition)
    p += car.LaneChangePositionOffset;
  obj->SetPosition(p);
}

// --- maps and roads ------------------------------------------------------------------------------

void TrafficLaneManager::SetActiveMap(int MapID) {
  // Traffic is switched off first, so each early return below leaves no active map. A negative
  // MapID is therefore the quiet way to turn traffic off, while an index past the end is logged.
  CachedActiveMap = -1;
  ActiveMapTrafficData = nullptr;
  if (MapID < 0) return;
  if (MapID >= static_cast<int>(TrafficData.size())) {
    engine::Log::Error("Traffic map " + std::to_string(MapID) + " does not exist (" +
                       std::to_string(TrafficData.size()) + " maps); traffic is off");
    return;
  }
  if (std::string error = CheckMap(MapID); !error.empty()) {
    engine::Log::Error(error + "; traffic is off");
    return;
  }
  // Both fields must be set before the two calls below: PrepareLanes dereferences the pointer, and
  // ResetAllClosedRoads derives it again from CachedActiveMap and would do nothing with -1.
  CachedActiveMap = MapID;
  ActiveMapTrafficData = &TrafficData[MapID];
  PrepareLanes();
  ResetAllClosedRoads();
}

void TrafficLaneManager::PrepareLanes() {
  MapTrafficData& map = *ActiveMapTrafficData;
  size_t lanes = 0, records = 0;
  for (TrafficRoadData& road : map.RoadData)
    for (TrafficLaneData& lane : road.Lanes) {
      ++lanes;
      records += lane.ActiveAIVehicles.size();
      // These copies are taken at activation, so a curve edited afterwards keeps its old length
      // and ends here until SetActiveMap runs again. CheckMap has already cached the curve and
      // ensured a positive length.
      if (LaneBezierHandler* curve = lane.Bezier.get()) {
        lane.length_ = curve->GetLength(10, false);
        lane.start_ = curve->GetPosition(0, false);
        lane.end_ = curve->GetPosition(1, false);
      }
    }
  // Room for two records a lane, which keeps the pool dense: a lane that queues more moves its
  // list to the pool's tail once and keeps it there (a quarter more room is set aside for that),
  // so the steady lane step allocates nothing.
  constexpr size_t kRecordsPerLane = 2;
  // Existing records are counted on top of the two per lane, so a map that comes back with queued
  // vehicles still fits. For example, 100 lanes holding 50 records reserve room for 250 records
  // plus the lanes themselves. The quarter is then added, and 4096 bytes is the floor for small
  // maps.
  const size_t bytes = lanes * (sizeof(TrafficLaneData) + 64) +
                       (lanes * kRecordsPerLane + records) * sizeof(AIVehicleLaneData);
  // The new pool joins the list while the old ones are still in it, because Rehouse moves data out
  // of storage that an older pool may own. Pruning has to wait until after that move.
  recordPools_.push_back(std::make_unique<LaneRecordPool>(std::max<size_t>(bytes + bytes / 4, 4096)));
  recordPools_.back()->Rehouse(map, kRecordsPerLane);
  // A pool that no list of any map draws on any more goes, so switching cities back and forth
  // does not pile pools up.
  std::vector<const std::pmr::memory_resource*> used;
  // Both levels are gathered, the lane list of each road and the record list of each lane, and for
  // all maps, since an inactive map may still live in an older pool. Dropping a pool that is in
  // use would leave those lists pointing at freed memory.
  for (const MapTrafficData& other : TrafficData)
    for (const TrafficRoadData& road : other.RoadData) {
      used.push_back(road.Lanes.get_allocator().resource());
      for (const TrafficLaneData& lane : road.Lanes)
        used.push_back(lane.ActiveAIVehicles.get_allocator().resource());
    }
  std::erase_if(recordPools_, [&](const std::unique_ptr<LaneRecordPool>& pool) {
    return std::find(used.begin(), used.end(), pool.get()) == used.end();
  });
}

TrafficLaneManager::~TrafficLaneManager() {
  // Members are destroyed in reverse order of declaration, so recordPools_ would go before
  // TrafficData and the lists would then free into dead pools. Clearing here reverses that order.
  TrafficData.clear();  // the lists give their storage back to the pools, which go next
}

// Sets the flag that MayBeOffLane reads. An unknown ID is ignored, which does no harm because
// MayBeOffLane already answers true for IDs outside the list.
void TrafficLaneManager::NoteOffLane(int32_t VehicleID) {
  if (VehicleID >= 0 && static_cast<size_t>(VehicleID) < offLane_.size())
    offLane_[static_cast<size_t>(VehicleID)] = 1;
}

// Tests run from the outside in, and each one makes the next indexing valid. The rest of the
// traffic code relies on this and indexes roads, lanes and vehicles without testing again. It is
// not purely a read: it has each lane's curve fill its cache.
std::string TrafficLaneManager::CheckMap(int MapID) {
  if (MapID < 0 || MapID >= static_cast<int>(TrafficData.size()))
    return "Traffic map " + std::to_string(MapID) + " does not exist";
  MapTrafficData& map = TrafficData[MapID];
  std::string where = "Traffic map " + std::to_string(MapID);
  if (map.RoadCount < 0 || map.RoadCount > static_cast<int>(map.RoadData.size()))
    return where + ": RoadCount " + std::to_string(map.RoadCount) + " but RoadData holds " +
           std::to_string(map.RoadData.size()) + " roads";
  // Goes through the whole list and not just RoadCount roads, since joints may name the later ones
  // and PrepareLanes visits them as well.
  for (size_t r = 0; r < map.RoadData.size(); ++r) {
    TrafficRoadData& road = map.RoadData[r];
    std::string atRoad = where + ", road " + std::to_string(r);
    if (road.LaneCount < 0 || road.LaneCount > static_cast<int>(road.Lanes.size()))
      return atRoad + ": LaneCount " + std::to_string(road.LaneCount) + " but Lanes holds " +
             std::to_string(road.Lanes.size()) + " lanes";
    for (size_t l = 0; l < road.Lanes.size(); ++l) {
      TrafficLaneData& lane = road.Lanes[l];
      std::string at = atRoad + ", lane " + std::to_string(l);
      if (!lane.Bezier) return at + ": the lane has no curve (Bezier)";
      lane.Bezier->EnsureCached();
      // Written as a negated comparison so that a NaN length is refused along with zero and
      // negative ones. Spawning divides by this length.
      if (!(lane.Bezier->GetLength(10, false) > 0)) return at + ": the lane's curve has no length";
      if (lane.RoadID != static_cast<int32_t>(r))
        return at + ": RoadID " + std::to_string(lane.RoadID) + " is not the road that holds the lane";
      if (lane.JointLaneCount != static_cast<int32_t>(lane.JointLanes.size()))
        return at + ": JointLaneCount " + std::to_string(lane.JointLaneCount) + " but JointLanes holds " +
               std::to_string(lane.JointLanes.size()) + " entries";
      for (size_t j = 0; j < lane.JointLanes.size(); ++j) {
        const JointLaneData& jl = lane.JointLanes[j];
        std::string atJoint = at + ": joint lane " + std::to_string(j);
        if (jl.RoadID < 0 || jl.RoadID >= static_cast<int32_t>(map.RoadData.size()))
          return atJoint + " names road " + std::to_string(jl.RoadID) + ", which the map does not have";
        // The road index was proven valid just above, so it can be used here to find the lane
        // count.
        if (jl.LaneID < 0 || jl.LaneID >= static_cast<int32_t>(map.RoadData[jl.RoadID].Lanes.size()))
          return atJoint + " names lane " + std::to_string(jl.LaneID) + " of road " +
                 std::to_string(jl.RoadID) + ", which that road does not have";
      }
      if (lane.TotalActiveAIVehicles != static_cast<int32_t>(lane.ActiveAIVehicles.size()))
        return at + ": TotalActiveAIVehicles " + std::to_string(lane.TotalActiveAIVehicles) + " but " +
               std::to_string(lane.ActiveAIVehicles.size()) + " lane records";
      // The drivers use VehicleID directly as an index into CarObjects, so a stale record would
      // read past its end.
      for (const AIVehicleLaneData& rec : lane.ActiveAIVehicles)
        if (rec.VehicleID < 0 || rec.VehicleID >= static_cast<int32_t>(CarObjects.size()))
          return at + ": a lane record names vehicle " + std::to_string(rec.VehicleID) +
                 ", which does not exist";
    }
  }
  return {};
}

void TrafficLaneManager::ResetAllClosedRoads() {
  RefreshActiveMap();
  if (!ActiveMapTrafficData) return;
  for (TrafficRoadData& road : ActiveMapTrafficData->RoadData) road.RoadClosed = false;
}

void TrafficLaneManager::CloseRoad(int RoadID) {
  RefreshActiveMap();
  if (!ActiveMapTrafficData || RoadID < 0 ||
      RoadID >= static_cast<int>(ActiveMapTrafficData->RoadData.size()))
    return;
  ActiveMapTrafficData->RoadData[RoadID].RoadClosed = true;
}

void TrafficLaneManager::CloseIntersection(int IntersectionID) {
  RefreshActiveMap();
  if (!ActiveMapTrafficData) return;
  // An intersection may consist of several roads, so the scan goes on after a match.
  for (TrafficRoadData& road : ActiveMapTrafficData->RoadData)
    if (road.IntersectionID == IntersectionID) road.RoadClosed = true;
}

// Has no checks of its own: it needs an active map and a joint that passed CheckMap.
TrafficLaneData& TrafficLaneManager::GetLane(const JointLaneData& LaneData) {
  return ActiveMapTrafficData->RoadData[LaneData.RoadID].Lanes[LaneData.LaneID];
}

// --- monitored points ---------------------------------------------------------------------------

void TrafficLaneManager::AddMonitoredTransform(engine::GameObject* InTransform) {
  TrafficMonitoredTransforms.emplace_back(InTransform);
  // The count is kept beside the list and must change with it, because Simulating() reads the
  // count. An entry whose object is gone still counts until it is removed.
  ++CachedTrafficMonitoredTransformCount;
}

void TrafficLaneManager::RemoveMonitoredTransform(engine::GameObject* InTransform) {
  // After a removal the scan moves on past the entry that slid into its place.
  for (size_t i = 0; i < TrafficMonitoredTransforms.size(); ++i) {
    if (TrafficMonitoredTransforms[i] == InTransform) {
      TrafficMonitoredTransforms.erase(TrafficMonitoredTransforms.begin() + static_cast<std::ptrdiff_t>(i));
      --CachedTrafficMonitoredTransformCount;
    }
  }
}

void TrafficLaneManager::ClearMonitoredTransforms() {
  TrafficMonitoredTransforms.clear();
  CachedTrafficMonitoredTransformCount = 0;
}

float TrafficLaneManager::SquaredDistanceToMonitored(Vec3 p) const {
  // With no live monitored object the result stays at the largest float, so callers see the point
  // as very far away. The value is squared: a range of 50 has to be compared with 2500.
  float best = std::numeric_limits<float>::max();
  for (const auto& t : TrafficMonitoredTransforms) {
    engine::GameObject* g = t.get();
    if (!g) continue;
    Vec3 d = g->position() - p;
    best = std::min(best, glm::dot(d, d));
  }
  return best;
}

// --- spawning and despawning ---------------------------------------------------------------------------

void TrafficLaneManager::SpawnRandomTrafficVehicle(int ForceRoad, int ForceLane) {
  RefreshActiveMap();
  if (!ActiveMapTrafficData || ActiveMapTrafficData->RoadCount < 1) return;
  MapTrafficData& map = *ActiveMapTrafficData;
  // A negative ForceRoad or ForceLane asks for a random pick. Whatever is picked, an unsuitable
  // road, an occupied spot or a nearby monitored point ends the call without a retry, so one call
  // adds at most one vehicle.
  int r = ForceRoad >= 0 ? ForceRoad : engine::Random::Range(0, map.RoadCount);
  if (r >= map.RoadCount) return;
  TrafficRoadData& road = map.RoadData[r];
  // A road with an IntersectionID of zero or more belongs to an intersection, and no vehicle is
  // spawned there.
  if (road.IntersectionID >= 0 || road.LaneCount < 1) return;
  int l = ForceLane >= 0 ? ForceLane : engine::Random::Range(0, road.LaneCount);
  if (l >= road.LaneCount) return;
  TrafficLaneData& lane = road.Lanes[l];
  if (!lane.Bezier) return;
  float p = engine::Random::value();
  float length = lane.Bezier->GetLength(10, false);
  // Progress is a fraction of the lane, so the spacing is divided by the length. At p = 0.5 on a
  // lane 200 long with a spacing of 10, the check starts at 0.5 - 0.05 = 0.45.
  if (IsVehicleInProgress(lane, p - DistanceBetweenVehicles / length, 0, 2) != BlockageType::None) return;
  // This is the lane's first point, not the point at progress p. The distance test below and the
  // new object's position both use it.
  Vec3 s = lane.Bezier->GetPosition(0, true);
  for (const auto& t : TrafficMonitoredTransforms)
    if (engine::GameObject* g = t.get(); g && glm::length(g->position() - s) < 50) return;

  // The vehicle is built before anything is counted, so a broken template cannot leave a lane
  // record without a vehicle behind it.
  if (CarTemplates.empty()) {
    engine::Log::Error("TrafficLaneManager has no CarTemplates; no vehicle spawned");
    return;
  }
  const VehicleTrafficData& tmpl =
      CarTemplates[engine::Random::Range(0, static_cast<int>(CarTemplates.size()))];
  engine::Engine& e = gameObject()->engine();
  engine::GameObject* obj =
      tmpl.VehicleTemplate ? e.Instantiate(tmpl.VehicleTemplate, s, lane.Bezier->GetDirection(0)) : nullptr;
  VehicleRefData* ref = obj ? obj->GetComponent<VehicleRefData>() : nullptr;
  if (!ref || !ref->CarHandlerScript || !ref->Rigidbody) {
    engine::Log::Error("Traffic vehicle template '" + tmpl.VehicleTemplate.path() +
                       "' lacks a VehicleRefData, AICarHandler or Rigidbody; no vehicle spawned");
    // The object already exists in the scene when a component turns out to be lacking, so it has
    // to be destroyed here or it would stay behind with no record.
    if (obj) e.Destroy(obj);
    return;
  }

  // The ID is the size of CarObjects before the vehicle is appended, which is the index it is
  // about to get. Appending to CarObjects before this line would shift the ID by one.
  lane.ActiveAIVehicles.emplace_back(static_cast<int32_t>(CarObjects.size()), p, 1.f, 4);
  ++lane.TotalActiveAIVehicles;
  ++TotalAIVehicles;
  engine::Rigidbody* rb = ref->Rigidbody.get();
  VehicleTrafficData& car =
      CarObjects.emplace_back(obj, ref->Wheels, ref->HornAudio.get(), rb, ref->CarHandlerScript.get());
  // Both lists are indexed by VehicleID and must grow with CarObjects. The zeros mean the vehicle
  // starts on its lane with no alignment time owed.
  offLane_.push_back(0);
  alignLag_.push_back(0);
  ref->CarHandlerScript->VehicleID = static_cast<int32_t>(CarObjects.size() - 1);
  rb->SetDetectCollisions(false);
  // Scales the template's mass by the player setting: a body of 1500 with AveragePlayerMass at
  // 1000 becomes 1500 * 1000 / 6000 = 250.
  rb->SetMass(rb->mass() * AveragePlayerMass / 6000);
  ref->CarHandlerScript->Setup(rb, &car, ref->HazardLightsOff.get(), ref->HazardLightsOn.get());
  // Comes last because the vehicle, its handler and its lane record must all be in place before a
  // level of detail is chosen for it.
  UpdateAICalculationMode(lane.ActiveAIVehicles.back(), lane, s);
}

void TrafficLaneManager::DespawnAllTraffic() {
  if (TotalAIVehicles < 1 || CachedActiveMap < 0) return;
  StartCoroutine(DespawnRoutine());
}

engine::Routine TrafficLaneManager::DespawnRoutine() {
  // Zeroed before the first wait, so Simulating() turns false and the drivers leave the
  // half-destroyed fleet alone. It also makes a second DespawnAllTraffic call return at once.
  TotalAIVehicles = 0;
  const int heldBy = CachedActiveMap;  // the map whose lanes hold the vehicles' records
  engine::Engine& e = gameObject()->engine();
  for (size_t i = 0; i < CarObjects.size(); ++i) {
    if (engine::GameObject* g = CarObjects[i].VehicleObj.get()) e.Destroy(g);
    // Spreads the work over frames. For 45 vehicles it destroys 1, then 20, then 20, and the last
    // 4 after the third wait.
    if (i % 20 == 0) co_await engine::NextFrame{};
  }
  // There is no further wait from here to the end, so no frame can see lane records whose vehicles
  // have already been dropped from CarObjects.
  CarObjects.clear();
  offLane_.clear();
  alignLag_.clear();
  // The vehicles are gone, so the per-mode counts start again too (else the ray-cast budget
  // would keep counting vehicles that no longer exist).
  CalcMode0Count = CalcMode1Count = CalcMode2Count = CalcMode3Count = 0;
  // The lanes of the map active now are cleared, and also those of the map the vehicles were
  // on when the despawn began: a caller that switched maps meanwhile must not leave records of
  // vanished vehicles behind in a map it will come back to.
  auto clear = [](MapTrafficData& map) {
    for (TrafficRoadData& road : map.RoadData) {
      for (TrafficLaneData& lane : road.Lanes) {
        lane.ActiveAIVehicles.clear();
        lane.TotalActiveAIVehicles = 0;
        lane.TotalInactiveAIVehicles = 0;
      }
    }
  };
  RefreshActiveMap();
  if (ActiveMapTrafficData) clear(*ActiveMapTrafficData);
  // The index is tested again because TrafficData may have been replaced during the waits. When
  // this is also the active map it is cleared twice, with the same result.
  if (heldBy >= 0 && heldBy < static_cast<int>(TrafficData.size())) clear(TrafficData[heldBy]);
}

// --- sparks ----------------------------------------------------------------------------------------

void TrafficLaneManager::ActivateSparkAt(Vec3 InPos) {
  if (SparkPool.empty()) return;
  // SparkID is a registered field that can be written from outside, so the remainder keeps the
  // index in range whatever it holds. The empty test above also protects this division.
  SparkData& spark = SparkPool[static_cast<size_t>(SparkID) % SparkPool.size()];
  if (spark.Obj) spark.Obj->SetPosition(InPos);
  if (spark.Particle) spark.Particle->Play(true);
  // Goes round the pool: with five sparks the slots run 0 to 4 and then 0 again, so a sixth hit
  // takes over the oldest spark even if it is still playing.
  SparkID = SparkID + 1 >= static_cast<int32_t>(SparkPool.size()) ? 0 : SparkID + 1;
}

// --- registration --------------------------------------------------------------------------------------

void TrafficLaneManager::Describe(engine::TypeBuilder<TrafficLaneManager>& b) {
  using M = TrafficLaneManager;
  b.field("TrafficActionWhenHit", &M::TrafficActionWhenHit)
      .field("TrafficActionWhenFar", &M::TrafficActionWhenFar)
      .field("UpdateMovementOn", &M::UpdateMovementOn)
      .field("UpdateCalculationsOn", &M::UpdateCalculationsOn)
      .field("DistanceBetweenVehicles", &M::DistanceBetweenVehicles)
      .field("AveragePlayerMass", &M::AveragePlayerMass)
      .field("StopForOffRoadCars", &M::StopForOffRoadCars)
      .field("ShortRoadOptimization", &M::ShortRoadOptimization)
      .field("OnlyRaycastWhenActivated", &M::OnlyRaycastWhenActivated)
      .field("NeverRaycast", &M::NeverRaycast)
      .field("TrafficData", &M::TrafficData)
      .field("CarTemplates", &M::CarTemplates)
      .field("RoadLayer", &M::RoadLayer)
      .field("PlayerLayer", &M::PlayerLayer)
      .field("ObstacleLayer", &M::ObstacleLayer)
      .field("HitParticle", &M::HitParticle)
      .field("HitSource", &M::HitSource)
      .field("BigHitSound", &M::BigHitSound)
      .field("SmallHitSound", &M::SmallHitSound)
      .field("BurntMaterial", &M::BurntMaterial)
      .field("SmokeParticlesTemplate", &M::SmokeParticlesTemplate)
      .field("FireParticlesTemplate", &M::FireParticlesTemplate)
      .field("ExplosionParticlesTemplate", &M::ExplosionParticlesTemplate)
      .property("CarObjects",
                [](const M& m) {
                  // Speeds are brought up to date in a copy, so reading the property leaves the
                  // live records as they were. The deque is then turned into a vector, which makes
                  // each read cost two copies of the fleet.
                  std::deque<VehicleTrafficData> cars = m.CarObjects;
                  m.SyncCarSpeeds(cars);
                  return std::vector<VehicleTrafficData>(cars.begin(), cars.end());
                })
      .field("TotalAIVehicles", &M::TotalAIVehicles)
      .field("SparkPool", &M::SparkPool)
      .field("SparkID", &M::SparkID)
      .field("CachedGraphicsTier", &M::CachedGraphicsTier)
      .field("DespawnCarPosition", &M::DespawnCarPosition)
      .field("LaneWidth", &M::LaneWidth)
      .property("CachedActiveMap", [](const M& m) { return m.CachedActiveMap; })
      .property(
          "ActiveMapTrafficData",
          [](const M& m) { return m.ActiveMapTrafficData ? *m.ActiveMapTrafficData : MapTrafficData{}; })
      .field("TrafficMonitoredTransforms", &M::TrafficMonitoredTransforms)
      .field("CachedTrafficMonitoredTransformCount", &M::CachedTrafficMonitoredTransformCount)
      .field("CalcMode0Count", &M::CalcMode0Count)
      .field("CalcMode1Count", &M::CalcMode1Count)
      .field("CalcMode2Count", &M::CalcMode2Count)
      .field("CalcMode3Count", &M::CalcMode3Count)
      .field("RaycastsThisFrame", &M::RaycastsThisFrame)
      .field("MaxRaycastsPerFrame", &M::MaxRaycastsPerFrame)
      .op("SetActiveMap", &M::SetActiveMap)
      .op("SpawnRandomTrafficVehicle", &M::SpawnRandom)
      .op("DespawnAllTraffic", &M::DespawnAllTraffic)
      .op("ResetAllClosedRoads", &M::ResetAllClosedRoads)
      .op("CloseRoad", &M::CloseRoad)
      .op("CloseIntersection", &M::CloseIntersection)
      .op("ClearMonitoredTransforms", &M::ClearMonitoredTransforms)
      .op("CheckMap", &M::CheckMap)
      .instance(&Instance);
}
LS_DEFINE_COMPONENT(TrafficLaneManager)

void RegisterTrafficTypes() {
  LaneBezierHandler::StaticType();
  AICarHandler::StaticType();
  VehicleRefData::StaticType();
  TrafficLaneManager::StaticType();
}

}  // namespace game
