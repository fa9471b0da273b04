// The traffic lane step plus the placement pass, one frame, on a generated grid city with the
// monitored point (the player) in its middle, at 15, 200, 2 000 and 20 000 vehicles. Streets are
// 100 m two-lane roads (straight, quadratic and cubic lanes); every lane end leads into the other
// three directions of its crossing. Reports vehicle lane-steps per second, the vehicles in each
// calculation mode and the heap allocations per measured frame (the steady lane step makes none),
// and how long the set-up took: spawning, the first physics frame (which takes in every body) and
// the 20 s of traffic run before measuring. The per-vehicle cost (ns/vehicle) should not grow with
// the count.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

#include "engine/audio/audio_types.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/render_types.h"
#include "engine/render/system_info.h"
#include "game/traffic/lane_manager.h"

// Every heap allocation of the process is counted; GCC cannot see that new and delete below pair
// malloc with free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<long long> gAllocations{0};
}  // namespace

void* operator new(std::size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using engine::Vec3;
using game::JointLaneData;
using game::LaneBezierHandler;
using game::TrafficLaneManager;

constexpr float kBlock = 100;  // metres between crossings

struct GridCity {
  std::unique_ptr<engine::Engine> e;
  TrafficLaneManager* m = nullptr;
  int vehicles = 0;
  double spawnSeconds = 0;
  double firstFrameSeconds = 0;
};

double SecondsSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

LaneBezierHandler* Curve(engine::Engine& e, Vec3 a, Vec3 b, int controls) {
  auto* start = e.CreateObject("Lane");
  start->SetPosition(a);
  auto* end = e.CreateObject("End", start);
  end->SetPosition(b);
  auto* curve = start->AddComponent<LaneBezierHandler>();
  curve->IsStartPoint = true;
  curve->EndPoint = end;
  Vec3 side = glm::normalize(glm::cross(b - a, Vec3(0, 1, 0))) * 3.f;
  for (int i = 0; i < controls; ++i) {
    auto* c = e.CreateObject("Bezier", start);
    c->SetPosition(a + (b - a) * (0.33f + 0.34f * static_cast<float>(i)) + side);
    curve->BezierPoints.emplace_back(c);
  }
  curve->UpdateCachedPoints();
  curve->BakeDirections();
  return curve;
}

// n × n crossings; road r joins crossings (i, j) and its neighbour east or north; its lane 0
// runs away from (i, j), lane 1 back towards it.
GridCity Build(int vehicles) {
  GridCity city;
  city.vehicles = vehicles;
  city.e = std::make_unique<engine::Engine>();
  engine::Engine& e = *city.e;
  const char* src = std::getenv("LANESPLIT_SOURCE_DIR");
  e.SetContentRoot(std::filesystem::path(src ? src : LANESPLIT_SOURCE_DIR) / "content");
  engine::Random::InitState(11);
  engine::SystemInfo::SetGraphicsTier(1);
  const int n =
      std::max(5, static_cast<int>(std::ceil(std::sqrt(vehicles / 2.0))) + 1);  // a vehicle every other lane

  auto* ground = e.CreateObject("Ground");
  ground->layer = 9;
  ground->SetPosition({kBlock * (n - 1) / 2, -0.5f, kBlock * (n - 1) / 2});
  ground->AddComponent<engine::BoxCollider>()->SetSize({kBlock * n + 200, 1, kBlock * n + 200});

  auto* obj = e.CreateObject("Traffic");
  obj->SetActive(false);
  auto* m = obj->AddComponent<TrafficLaneManager>();
  game::VehicleTrafficData car;
  car.VehicleTemplate = e.LoadTemplate("traffic/car.json");
  m->CarTemplates.push_back(car);
  m->RoadLayer = engine::LayerMask::GetMask({"Road"});
  m->TrafficActionWhenHit = game::ActionWhenHit::StopBecomePhysical;

  struct Segment {
    int from, to;  // crossing indices
  };
  std::vector<Segment> segments;
  auto id = [n](int i, int j) { return i * n + j; };
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      if (i + 1 < n) segments.push_back({id(i, j), id(i + 1, j)});
      if (j + 1 < n) segments.push_back({id(i, j), id(i, j + 1)});
    }
  auto at = [n](int c) {
    return Vec3(kBlock * static_cast<float>(c / n), 0, kBlock * static_cast<float>(c % n));
  };
  // Lanes leaving each crossing: (road, lane, crossing it goes to).
  struct Out {
    int road, lane, to;
  };
  std::vector<std::vector<Out>> leaving(static_cast<size_t>(n * n));
  game::MapTrafficData map;
  for (size_t r = 0; r < segments.size(); ++r) {
    game::TrafficRoadData road;
    for (int l = 0; l < 2; ++l) {
      int from = l == 0 ? segments[r].from : segments[r].to;
      int to = l == 0 ? segments[r].to : segments[r].from;
      Vec3 a = at(from), b = at(to);
      Vec3 dir = glm::normalize(b - a), right(dir.z, 0, -dir.x);
      game::TrafficLaneData lane;
      lane.Bezier =
          Curve(e, a + dir * 6.f + right * 2.f, b - dir * 6.f + right * 2.f, static_cast<int>(r % 3));
      lane.RoadID = static_cast<int>(r);
      road.Lanes.push_back(lane);
      leaving[static_cast<size_t>(from)].push_back({static_cast<int>(r), l, to});
    }
    road.LaneCount = 2;
    map.RoadData.push_back(road);
  }
  for (size_t r = 0; r < segments.size(); ++r)
    for (int l = 0; l < 2; ++l) {
      int from = l == 0 ? segments[r].from : segments[r].to;
      int to = l == 0 ? segments[r].to : segments[r].from;
      game::TrafficLaneData& lane = map.RoadData[r].Lanes[static_cast<size_t>(l)];
      for (const Out& o : leaving[static_cast<size_t>(to)])
        if (o.to != from) lane.JointLanes.emplace_back(o.road, o.lane);  // no U-turns
      lane.JointLaneCount = static_cast<int>(lane.JointLanes.size());
    }
  map.RoadCount = static_cast<int>(map.RoadData.size());
  m->TrafficData.push_back(std::move(map));
  obj->SetActive(true);
  m->SetActiveMap(0);
  auto* player = e.CreateObject("Player");
  float mid = kBlock * static_cast<float>(n - 1) / 2;
  player->SetPosition({mid + 50, 0, mid + 9});  // on the pavement of a street in the middle
  m->AddMonitoredTransform(player);
  auto started = std::chrono::steady_clock::now();
  for (int tries = 0; tries < vehicles * 50 && m->TotalAIVehicles < vehicles; ++tries)
    m->SpawnRandomTrafficVehicle(-1, -1);
  city.spawnSeconds = SecondsSince(started);
  started = std::chrono::steady_clock::now();
  e.Frame(0.02f);  // the physics world takes in the ground and the bodies
  city.firstFrameSeconds = SecondsSince(started);
  city.m = m;
  return city;
}

void Step(GridCity& city) {
  city.e->time().deltaTime = 1.f / 60;
  city.m->Update();
}

void BM_LaneStepAndPlacement(benchmark::State& state) {
  engine::Log::SetEcho(false);
  engine::RegisterPhysicsTypes();
  engine::RegisterRenderTypes();
  engine::RegisterAudioTypes();
  game::RegisterTrafficTypes();
  const auto started = std::chrono::steady_clock::now();
  GridCity city = Build(static_cast<int>(state.range(0)));
  if (city.m->TotalAIVehicles != city.vehicles) {
    state.SkipWithError("could not spawn every vehicle");
    return;
  }
  for (int i = 0; i < 60 * 20; ++i) Step(city);  // 20 s of traffic: queues form, lists grow to size
  const double setupSeconds = SecondsSince(started);
  TrafficLaneManager& m = *city.m;
  double inMode[4] = {0, 0, 0, 0};  // vehicle-frames spent in each calculation mode
  long long allocBefore = gAllocations.load();
  for (auto _ : state) {
    Step(city);
    inMode[0] += m.CalcMode0Count;
    inMode[1] += m.CalcMode1Count;
    inMode[2] += m.CalcMode2Count;
    inMode[3] += m.CalcMode3Count;
  }
  long long allocs = gAllocations.load() - allocBefore;
  int moving = 0;  // a gridlocked city would measure nothing but waiting
  for (auto& road : m.TrafficData[0].RoadData)
    for (auto& lane : road.Lanes)
      for (auto& rec : lane.ActiveAIVehicles) moving += rec.VehicleSpeed > 0 ? 1 : 0;
  state.counters["lane_steps/s"] =
      benchmark::Counter(static_cast<double>(city.vehicles), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["ns/vehicle"] =
      benchmark::Counter(static_cast<double>(city.vehicles) * 1e-9,
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["moving"] = moving;
  state.counters["spawn_s"] = city.spawnSeconds;
  state.counters["first_frame_s"] = city.firstFrameSeconds;
  state.counters["setup_s"] = setupSeconds;
  state.counters["allocs/frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
  // Average number of vehicles in each mode over the measured frames.
  for (int i = 0; i < 4; ++i)
    state.counters["mode" + std::to_string(i)] = inMode[i] / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LaneStepAndPlacement)->Arg(15)->Arg(200)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
