// Frame costs of the engine core: many updating components, many pending delayed calls.
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/core/registry.h"

namespace {

class Ticker : public engine::Component {
  LS_COMPONENT(Ticker)
 public:
  int n = 0;
  void Update() override { ++n; }
  void Fire() { ++n; }
  static void Describe(engine::TypeBuilder<Ticker>& b) { b.op("Fire", &Ticker::Fire); }
};
LS_DEFINE_COMPONENT(Ticker)

class Idle : public engine::Component {
  LS_COMPONENT(Idle)
 public:
  void Fire() {}
  static void Describe(engine::TypeBuilder<Idle>& b) { b.op("Fire", &Idle::Fire); }
};
LS_DEFINE_COMPONENT(Idle)

// One frame with 10 000 active components, each with an Update (target: 100 us).
void BM_FrameWith10kUpdates(benchmark::State& state) {
  engine::Engine e;
  for (int i = 0; i < 10000; ++i) e.CreateObject("t")->AddComponent<Ticker>();
  e.Frame(1.f / 60);
  for (auto _ : state) e.Frame(1.f / 60);
}
BENCHMARK(BM_FrameWith10kUpdates)->Unit(benchmark::kMicrosecond);

// Frame overhead with 10 000 delayed calls pending, none due (target: 50 us).
void BM_FrameWith10kPendingInvokes(benchmark::State& state) {
  engine::Engine e;
  for (int i = 0; i < 100; ++i) {
    auto* c = e.CreateObject("i")->AddComponent<Idle>();
    for (int k = 0; k < 100; ++k) c->Invoke("Fire", 1e6f + k);
  }
  e.Frame(1.f / 60);
  for (auto _ : state) e.Frame(1.f / 60);
  state.counters["pending"] = static_cast<double>(e.pendingInvokeCount());
}
BENCHMARK(BM_FrameWith10kPendingInvokes)->Unit(benchmark::kMicrosecond);

class Waiter : public engine::Component {
  LS_COMPONENT(Waiter)
 public:
  long long frames = 0;
  engine::Routine Loop() {
    for (;;) {
      ++frames;
      co_await engine::NextFrame{};
    }
  }
  static void Describe(engine::TypeBuilder<Waiter>&) {}
};
LS_DEFINE_COMPONENT(Waiter)

// One frame with 1 000 / 5 000 routines, each waiting a frame (target for 5 000: 500 us).
void BM_FrameWithRoutinesWaitingAFrame(benchmark::State& state) {
  engine::Engine e;
  for (int i = 0; i < state.range(0); ++i) {
    auto* w = e.CreateObject("w")->AddComponent<Waiter>();
    w->StartCoroutine(w->Loop());
  }
  e.Frame(1.f / 60);
  for (auto _ : state) e.Frame(1.f / 60);
  state.counters["routines"] = static_cast<double>(e.routineCount());
}
BENCHMARK(BM_FrameWithRoutinesWaitingAFrame)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

// Reads the world pose of the deepest object of its little tree, as wheels and cameras do.
class PoseReader : public engine::Component {
  LS_COMPONENT(PoseReader)
 public:
  engine::GameObject* leaf = nullptr;
  engine::Vec3 sum{0};
  void Update() override {
    sum += leaf->position() + leaf->forward();
    engine::Mat4 m = leaf->localToWorldMatrix();
    sum += engine::Vec3(m[3]);
  }
  static void Describe(engine::TypeBuilder<PoseReader>&) {}
};
LS_DEFINE_COMPONENT(PoseReader)

// 2 000 trees four levels deep whose roots move every frame; each reads its leaf's world pose.
void BM_FrameReadingWorldPoses(benchmark::State& state) {
  engine::Engine e;
  std::vector<engine::GameObject*> roots;
  for (int i = 0; i < 2000; ++i) {
    auto* root = e.CreateObject("car");
    engine::GameObject* g = root;
    for (int d = 0; d < 3; ++d) {
      g = e.CreateObject("part", g);
      g->SetLocalPosition({0.5f, 0.2f, 1});
      g->SetLocalEulerAngles({0, 10, 0});
    }
    root->AddComponent<PoseReader>()->leaf = g;
    roots.push_back(root);
  }
  float x = 0;
  for (auto _ : state) {
    x += 0.01f;
    for (auto* r : roots) r->SetPosition({x, 0, 0});
    e.Frame(1.f / 60);
  }
}
BENCHMARK(BM_FrameReadingWorldPoses)->Unit(benchmark::kMicrosecond);

// The same frame with nothing pending, to read the overhead off.
void BM_EmptyFrame(benchmark::State& state) {
  engine::Engine e;
  for (int i = 0; i < 100; ++i) e.CreateObject("i")->AddComponent<Idle>();
  for (auto _ : state) e.Frame(1.f / 60);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
