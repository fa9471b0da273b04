// Physics hot paths: ray casts against a city's static mesh, and one physics step of a busy
// street (loose bodies and wheeled cars).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/physics/wheel_collider.h"

using namespace engine;

namespace {
constexpr float kCity = 2000;  // metres across
constexpr int kGrid = 200;     // road cells per side

// A 2 km square of ground cells with a box building on every third cell: about 190 000 triangles.
Mesh CityMesh() {
  auto m = std::make_shared<MeshData>();
  m->name = "city";
  float cell = kCity / kGrid;
  auto quad = [&](Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
    uint32_t base = static_cast<uint32_t>(m->vertices.size());
    m->vertices.insert(m->vertices.end(), {a, b, c, d});
    m->indices.insert(m->indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  };
  for (int i = 0; i < kGrid; ++i)
    for (int j = 0; j < kGrid; ++j) {
      float x = -kCity / 2 + i * cell, z = -kCity / 2 + j * cell;
      quad({x, 0, z}, {x, 0, z + cell}, {x + cell, 0, z + cell}, {x + cell, 0, z});
      if ((i * 7 + j * 3) % 3 != 0) continue;
      float h = 8 + float((i * 13 + j * 29) % 40), in = cell * 0.2f;
      float x0 = x + in, x1 = x + cell - in, z0 = z + in, z1 = z + cell - in;
      quad({x0, h, z0}, {x0, h, z1}, {x1, h, z1}, {x1, h, z0});
      quad({x0, 0, z0}, {x0, h, z0}, {x1, h, z0}, {x1, 0, z0});
      quad({x1, 0, z1}, {x1, h, z1}, {x0, h, z1}, {x0, 0, z1});
      quad({x0, 0, z1}, {x0, h, z1}, {x0, h, z0}, {x0, 0, z0});
      quad({x1, 0, z0}, {x1, h, z0}, {x1, h, z1}, {x1, 0, z1});
    }
  m->RecalculateBounds();
  return m;
}

void AddCity(Engine& e) {
  auto* city = e.CreateObject("City");
  city->layer = 9;
  city->AddComponent<MeshCollider>()->SetMesh(CityMesh());
}

void RayCasts1000(benchmark::State& state) {
  Log::SetEcho(false);
  Engine e;
  AddCity(e);
  e.Frame(0.02f);
  Random::InitState(7);
  std::vector<std::pair<Vec3, Vec3>> rays;
  for (int i = 0; i < 1000; ++i) {
    Vec3 o(Random::Range(-900.f, 900.f), Random::Range(1.f, 60.f), Random::Range(-900.f, 900.f));
    // Half straight down (ground probes), half level (obstacle probes, 40 m).
    Vec3 d = i % 2 ? Vec3(0, -1, 0) : Vec3(Random::Range(-1.f, 1.f), 0, Random::Range(-1.f, 1.f));
    rays.emplace_back(o, d);
  }
  int hits = 0;
  for (auto _ : state) {
    for (auto& [o, d] : rays) {
      RaycastHit hit;
      hits += Physics::Raycast(o, d, hit, d.y < 0 ? 100.f : 40.f);
    }
  }
  state.counters["hits_per_batch"] = hits / double(state.iterations());
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(RayCasts1000)->Unit(benchmark::kMicrosecond);

GameObject* Car(Engine& e, Vec3 at) {
  auto* car = e.CreateObject("Car");
  car->SetPosition(at);
  auto* box = car->AddComponent<BoxCollider>();
  box->SetSize({1.8f, 0.5f, 4});
  box->SetCenter({0, 0.45f, 0});
  car->AddComponent<Rigidbody>()->SetMass(1000);
  Vec3 mounts[] = {{-0.8f, 0, 1.3f}, {0.8f, 0, 1.3f}, {-0.8f, 0, -1.3f}, {0.8f, 0, -1.3f}};
  for (int i = 0; i < 4; ++i) {
    auto* w = e.CreateObject("Wheel", car);
    w->SetLocalPosition(mounts[i]);
    auto* wc = w->AddComponent<WheelCollider>();
    wc->radius = 0.35f;
    wc->motorTorque = i >= 2 ? 400 : 0;
    wc->steerAngle = i < 2 ? 10 : 0;
  }
  return car;
}

// One fixed step of 200 loose bodies (boxes and balls tumbling on the road) and 20 cars driving
// in circles, on the city mesh; `statics` extra static box colliders stand for street props.
void Step(benchmark::State& state) {
  Log::SetEcho(false);
  Engine e;
  AddCity(e);
  Random::InitState(3);
  for (int i = 0; i < state.range(0); ++i) {
    auto* g = e.CreateObject("Prop");
    g->SetPosition({Random::Range(-900.f, 900.f), 0.5f, Random::Range(-900.f, 900.f)});
    g->AddComponent<BoxCollider>();
  }
  for (int i = 0; i < 200; ++i) {
    auto* g = e.CreateObject("Loose");
    g->SetPosition({(i % 20) * 1.5f - 15, 1 + (i / 20) * 1.2f, 40});
    if (i % 2)
      g->AddComponent<BoxCollider>();
    else
      g->AddComponent<SphereCollider>();
    g->AddComponent<Rigidbody>();
  }
  for (int i = 0; i < 20; ++i) Car(e, {(i % 5) * 12.f - 24, 0.7f, (i / 5) * 12.f - 100});
  for (int i = 0; i < 50; ++i) e.Frame(0.02f);  // a second in: the pile is settling, cars driving
  PhysicsWorld& w = PhysicsWorld::Get(e);
  for (auto _ : state) w.FixedStep(0.02f);
  state.counters["bodies"] = w.bodyCount();
}
BENCHMARK(Step)->Arg(0)->Arg(5000)->Unit(benchmark::kMicrosecond);

// What standing colliders add to a step on their own: 20 boxes falling onto a ground slab, with
// `statics` static boxes (a city's buildings) around them that nothing touches.
void StaticsOnly(benchmark::State& state) {
  Log::SetEcho(false);
  Engine e;
  auto* ground = e.CreateObject("Ground");
  ground->SetLocalScale({40, 1, 40});
  ground->AddComponent<BoxCollider>();
  for (int i = 0; i < state.range(0); ++i) {
    auto* g = e.CreateObject("Building");
    g->SetPosition({float(i % 100) * 20.f - 1000, 10, float(i / 100) * 20.f + 100});
    g->SetLocalScale({8, 20, 8});
    g->AddComponent<BoxCollider>();
  }
  for (int i = 0; i < 20; ++i) {
    auto* g = e.CreateObject("Crate");
    g->SetPosition({(i % 5) * 2.f - 5, 5.f + (i / 5) * 2.f, 0});
    g->AddComponent<BoxCollider>();
    g->AddComponent<Rigidbody>();
  }
  e.Frame(0.02f);
  PhysicsWorld& w = PhysicsWorld::Get(e);
  for (auto _ : state) w.FixedStep(0.02f);
}
BENCHMARK(StaticsOnly)->Arg(0)->Arg(5000)->Unit(benchmark::kMicrosecond);
// A city block: `n` static box colliders (buildings on a street grid `spacing` metres apart;
// 0 stacks them all in one place, as props dropped into one spot do), put into Bullet by the
// first frame.
std::unique_ptr<Engine> StaticBlock(int n, float spacing) {
  auto e = std::make_unique<Engine>();
  const int side = static_cast<int>(std::ceil(std::sqrt(double(n))));
  for (int i = 0; i < n; ++i) {
    auto* g = e->CreateObject("Building");
    g->SetPosition({(i % side) * spacing, 5, (i / side) * spacing});
    g->SetLocalScale({8, 10, 8});
    g->AddComponent<BoxCollider>();
  }
  e->Frame(0.02f);
  return e;
}

// Loading `n` static colliders: must stay linear in the count.
void LoadStaticBoxes(benchmark::State& state) {
  Log::SetEcho(false);
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    auto e = StaticBlock(n, static_cast<float>(state.range(1)));
    benchmark::DoNotOptimize(PhysicsWorld::Get(*e).bulletObjectCount());
    state.PauseTiming();
    e.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(LoadStaticBoxes)
    ->ArgsProduct({{2500, 5000, 10000, 20000}, {12, 0}})
    ->ArgNames({"n", "spacing"})
    ->Unit(benchmark::kMillisecond);

// Unloading them again: every object destroyed, then one frame.
void UnloadStaticBoxes(benchmark::State& state) {
  Log::SetEcho(false);
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto e = StaticBlock(n, static_cast<float>(state.range(1)));
    std::vector<GameObject*> all = e->roots();
    state.ResumeTiming();
    for (GameObject* g : all) e->Destroy(g);
    e->Frame(0.02f);
    state.PauseTiming();
    e.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(UnloadStaticBoxes)
    ->ArgsProduct({{5000, 10000}, {12, 0}})
    ->ArgNames({"n", "spacing"})
    ->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
