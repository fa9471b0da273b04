// A headless engine with the traffic types, the shipped content, and builders for small lane maps.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/audio_types.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/render_types.h"
#include "engine/render/system_info.h"
#include "game/traffic/lane_manager.h"
#include "game/traffic/vehicle.h"
#include "source_folder.h"

namespace test {

using engine::Vec3;
using game::AIVehicleLaneData;
using game::BlockageType;
using game::LaneBezierHandler;
using game::TrafficLaneData;
using game::TrafficLaneManager;
using game::VehicleTrafficData;

// One lane of a map under construction: where it runs and where it leads.
struct LaneSpec {
  Vec3 start;
  Vec3 end;
  std::vector<Vec3> controls;
  std::vector<game::JointLaneData> joins;
};

class TrafficTest : public ::testing::Test {
 protected:
  TrafficTest() {
    engine::RegisterPhysicsTypes();
    engine::RegisterRenderTypes();
    engine::RegisterAudioTypes();
    game::RegisterTrafficTypes();
    e.SetContentRoot(test::ContentFolder());
    engine::Random::InitState(7);
    engine::SystemInfo::SetGraphicsTier(1);
    engine::Log::Clear();
  }
  ~TrafficTest() override { engine::SystemInfo::SetGraphicsTier(-1); }

  // A lane curve from `a` to `b` through up to two control points.
  LaneBezierHandler* Curve(Vec3 a, Vec3 b, const std::vector<Vec3>& controls = {}) {
    auto* start = e.CreateObject("Lane");
    start->SetPosition(a);
    auto* end = e.CreateObject("End", start);
    end->SetPosition(b);
    auto* curve = start->AddComponent<LaneBezierHandler>();
    curve->IsStartPoint = true;
    curve->EndPoint = end;
    for (size_t i = 0; i < controls.size(); ++i) {
      auto* c = e.CreateObject("Bezier " + std::to_string(i), start);
      c->SetPosition(controls[i]);
      curve->BezierPoints.emplace_back(c);
    }
    curve->UpdateCachedPoints();
    curve->BakeDirections();
    return curve;
  }

  // A manager (with the shipped vehicle, effect and sound content) on an inactive object, so the
  // test can set fields before it wakes; `roads` becomes map 0 (intersection id per road).
  TrafficLaneManager* Manager(const std::vector<std::vector<LaneSpec>>& roads,
                              std::vector<int> intersections = {}, bool wake = true) {
    managerObj = e.CreateObject("Traffic");
    managerObj->SetActive(false);
    auto* m = managerObj->AddComponent<TrafficLaneManager>();
    game::MapTrafficData map;
    for (size_t r = 0; r < roads.size(); ++r) {
      game::TrafficRoadData road;
      road.IntersectionID = r < intersections.size() ? intersections[r] : -1;
      for (const LaneSpec& s : roads[r]) {
        TrafficLaneData lane;
        lane.Bezier = Curve(s.start, s.end, s.controls);
        lane.RoadID = static_cast<int>(r);
        lane.JointLanes = s.joins;
        lane.JointLaneCount = static_cast<int>(s.joins.size());
        road.Lanes.push_back(lane);
      }
      road.LaneCount = static_cast<int>(road.Lanes.size());
      map.RoadData.push_back(road);
    }
    map.RoadCount = static_cast<int>(map.RoadData.size());
    m->TrafficData.push_back(map);
    VehicleTrafficData car;
    car.VehicleTemplate = e.LoadTemplate("traffic/car.json");
    m->CarTemplates.push_back(car);
    m->HitParticle = e.LoadTemplate("traffic/spark.json");
    m->SmokeParticlesTemplate = e.LoadTemplate("traffic/smoke.json");
    m->FireParticlesTemplate = e.LoadTemplate("traffic/fire.json");
    m->ExplosionParticlesTemplate = e.LoadTemplate("traffic/explosion.json");
    m->BurntMaterial.name = "Burnt";
    m->RoadLayer = engine::LayerMask::GetMask({"Road"});
    m->PlayerLayer = engine::LayerMask::GetMask({"Player"});
    auto* hit = e.CreateObject("Hit Source");
    auto* source = hit->AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    m->HitSource = source;
    if (wake) managerObj->SetActive(true);
    return m;
  }

  engine::GameObject* Player(Vec3 at) {
    auto* p = e.CreateObject("Player Anchor");
    p->layer = 8;
    p->SetPosition(at);
    return p;
  }

  // A static ground box whose top is at height y.
  engine::GameObject* Ground(float y = 0) {
    auto* g = e.CreateObject("Ground");
    g->layer = 9;
    g->SetPosition({0, y - 0.5f, 0});
    g->AddComponent<engine::BoxCollider>()->SetSize({2000, 1, 2000});
    return g;
  }

  // Spawns on the forced road and lane until `count` vehicles exist (or gives up).
  void SpawnUntil(TrafficLaneManager* m, int count, int road = -1, int lane = -1) {
    for (int tries = 0; tries < 20000 && m->TotalAIVehicles < count; ++tries)
      m->SpawnRandomTrafficVehicle(road, lane);
    ASSERT_EQ(m->TotalAIVehicles, count);
  }

  TrafficLaneData& LaneOf(TrafficLaneManager* m, int road, int lane) {
    return m->TrafficData[0].RoadData[road].Lanes[lane];
  }

  void Run(float seconds, float dt = 1.f / 60) {
    int frames = static_cast<int>(seconds / dt + 0.5f);
    for (int i = 0; i < frames; ++i) e.Frame(dt);
  }

  engine::Engine e;
  engine::GameObject* managerObj = nullptr;
};

}  // namespace test
