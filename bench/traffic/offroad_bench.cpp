// Knocked-off traffic: 30 detached cars driving their waypoints up and down a road with a
// navigation mesh (one frame = one physics step of 0.02 s: lane step, driving AI with its
// segment paths and probes, wheel physics), the controllers' share of it per car, and one rejoin
// path routine on the mega city's navigation mesh (frames it spans and the time spent in them).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/audio/audio_types.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/mesh_filter.h"
#include "engine/core/random.h"
#include "engine/nav/navigation.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/render_types.h"
#include "engine/render/system_info.h"
#include "game/city/city_export.h"
#include "game/city/city_generator.h"
#include "game/city/city_plan.h"
#include "game/traffic/lane_manager.h"
#include "game/traffic/vehicle.h"

namespace {

using engine::Vec3;
using game::TrafficLaneManager;

constexpr float kStep = 0.02f;
constexpr int kCars = 30;

std::filesystem::path Content() {
  const char* src = std::getenv("LANESPLIT_SOURCE_DIR");
  return std::filesystem::path(src ? src : LANESPLIT_SOURCE_DIR) / "content";
}

void Register() {
  engine::RegisterPhysicsTypes();
  engine::RegisterRenderTypes();
  engine::RegisterAudioTypes();
  game::RegisterTrafficTypes();
  game::RegisterCityTypes();
}

struct Road {
  std::unique_ptr<engine::Engine> e = std::make_unique<engine::Engine>();
  TrafficLaneManager* m = nullptr;
  engine::GameObject* player = nullptr;
};

// A 20 m wide road running north for 360 m, one lane each way, 30 cars knocked off it.
std::unique_ptr<Road> Build() {
  Register();
  auto road = std::make_unique<Road>();
  engine::Engine& e = *road->e;
  e.SetContentRoot(Content());
  engine::Random::InitState(5);
  engine::SystemInfo::SetGraphicsTier(1);
  auto* surface = e.CreateObject("Road Surface");
  surface->SetPosition({0, 0, 180});
  surface->SetLocalScale({2, 1, 40});
  auto* f = surface->AddComponent<engine::MeshFilter>();
  f->mesh = "plane";
  f->navigationDrivable = true;
  auto* deck = e.CreateObject("Road Deck");
  deck->layer = engine::Layers::NameToLayer("Road");
  deck->SetPosition({0, -0.1f, 180});
  deck->AddComponent<engine::BoxCollider>()->SetSize({20, 0.2f, 400});
  auto* grass = e.CreateObject("Grass");
  grass->SetPosition({0, -0.12f, 180});
  grass->AddComponent<engine::BoxCollider>()->SetSize({400, 0.2f, 800});
  engine::Navigation::Get(e).Rebuild(e);

  auto* obj = e.CreateObject("Traffic");
  obj->SetActive(false);
  auto* m = obj->AddComponent<TrafficLaneManager>();
  auto lane = [&](Vec3 a, Vec3 b) {
    auto* start = e.CreateObject("Lane");
    start->SetPosition(a);
    auto* end = e.CreateObject("End", start);
    end->SetPosition(b);
    auto* curve = start->AddComponent<game::LaneBezierHandler>();
    curve->IsStartPoint = true;
    curve->EndPoint = end;
    curve->UpdateCachedPoints();
    curve->BakeDirections();
    game::TrafficLaneData l;
    l.Bezier = curve;
    return l;
  };
  game::TrafficRoadData r;
  r.Lanes = {lane({-2.5f, 0, 0}, {-2.5f, 0, 360}), lane({2.5f, 0, 360}, {2.5f, 0, 0})};
  r.LaneCount = 2;
  game::MapTrafficData map;
  map.RoadData = {r};
  map.RoadCount = 1;
  m->TrafficData = {map};
  game::VehicleTrafficData car;
  car.VehicleTemplate = e.LoadTemplate("traffic/car.json");
  m->CarTemplates.push_back(car);
  m->RoadLayer = engine::LayerMask::GetMask({"Road"});
  m->ObstacleLayer = engine::LayerMask::GetMask({"Traffic", "Buildings"});
  m->TrafficActionWhenHit = game::ActionWhenHit::SmartAIDynamicallyRejoin;
  obj->SetActive(true);
  m->SetActiveMap(0);
  road->player = e.CreateObject("Player Anchor");
  road->player->SetPosition({20, 0, 180});  // every car within 200 m: none is put back for being far
  m->AddMonitoredTransform(road->player);
  for (int i = 0; i < 20000 && m->TotalAIVehicles < kCars; ++i) m->SpawnRandomTrafficVehicle(0, -1);
  road->m = m;
  for (int i = 0; i < 10; ++i) e.Frame(kStep);
  for (auto& c : m->CarObjects) {
    game::AICarHandler* h = c.CarHandler.get();
    h->TimeSinceLastImpact = 1;
    h->DebugBringOffRoad();
    // Up and down the road, so nobody arrives while measured: no rejoin routine replaces it.
    h->StopAllCoroutines();
    const float x = c.VehicleObj->position().x;
    for (int i = 0; i < 40; ++i) h->PathData.GeneratedPath.push_back({x, 0, i % 2 ? 20.f : 340.f});
    h->PathData.HasPathGenerated = true;
  }
  for (int i = 0; i < 100; ++i) e.Frame(kStep);  // everybody under way
  return road;
}

int Detached(const TrafficLaneManager& m) {
  int n = 0;
  for (const auto& c : m.CarObjects) n += !c.IsOnRoad;
  return n;
}

void BM_DetachedCarsPhysicsStep(benchmark::State& state) {
  auto road = Build();
  engine::Engine& e = *road->e;
  for (auto _ : state) {
    e.Frame(kStep);
    benchmark::ClobberMemory();
  }
  state.counters["detached"] = Detached(*road->m);
  state.counters["us_per_car"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kCars,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DetachedCarsPhysicsStep)->Unit(benchmark::kMicrosecond)->Iterations(500);

// The controllers alone (driving AI with its probe, the vehicle update, the wheel settings), as
// the lane step and the physics step call them.
void BM_DetachedCarControllers(benchmark::State& state) {
  auto road = Build();
  engine::Engine& e = *road->e;
  std::vector<game::AICarHandler*> cars;
  for (auto& c : road->m->CarObjects) cars.push_back(c.CarHandler.get());
  for (auto _ : state) {
    state.PauseTiming();
    e.Frame(kStep);
    state.ResumeTiming();
    for (auto* h : cars) {
      h->TrafficAIUpdate();
      h->TrafficAIFixedUpdate();
    }
  }
  state.counters["detached"] = Detached(*road->m);
  state.counters["us_per_car"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kCars,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DetachedCarControllers)->Unit(benchmark::kMicrosecond)->Iterations(500);

// One rejoin path routine across the mega city: the time of the frames it spans, less the same
// number of frames of the city alone.
void BM_GeneratePathMegaCity(benchmark::State& state) {
  Register();
  engine::Engine e;
  e.SetContentRoot(Content());
  auto* city = e.CreateObject("City");
  city->SetActive(false);
  auto* generator = city->AddComponent<game::CityGenerator>();
  generator->description = game::city::CityDescriptionPath(1);
  city->SetActive(true);
  const auto& plan = *generator->plan();
  std::vector<Vec3> points;
  for (const auto& road : plan.lanes.roads)
    for (const auto& lane : road.lanes) points.push_back(lane.curve.Position(0.5f));
  auto* car = e.CreateObject("Car");
  auto* h = car->AddComponent<game::AICarHandler>();
  e.Frame(kStep);
  size_t k = 0;
  double frames = 0, waypoints = 0;
  for (auto _ : state) {
    // From one lane to one 200-400 m away.
    Vec3 from = points[(k * 7919) % points.size()], to = from;
    for (size_t t = 1; t < points.size(); ++t) {
      to = points[(k * 7919 + t * 104729) % points.size()];
      float d = glm::length(to - from);
      if (d > 200 && d < 400) break;
    }
    ++k;
    car->SetPosition(from);
    h->PathData = {};
    state.PauseTiming();
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i) e.Frame(kStep);
    const double idle = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / 20;
    state.ResumeTiming();
    auto start = std::chrono::steady_clock::now();
    h->StartCoroutine(h->GeneratePath(to));
    int n = 0;
    while (!h->PathData.HasPathGenerated && n < 2000) {
      e.Frame(kStep);
      ++n;
    }
    const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(std::max(spent - idle * n, 0.0));
    frames += n;
    waypoints += static_cast<double>(h->PathData.GeneratedPath.size());
  }
  state.counters["frames"] = frames / static_cast<double>(state.iterations());
  state.counters["waypoints"] = waypoints / static_cast<double>(state.iterations());
}
BENCHMARK(BM_GeneratePathMegaCity)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
