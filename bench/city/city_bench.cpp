// The mega city: loading the preview scene with a cold and a warm navigation cache, its
// memory, and a frame at 1280x720 from a rider's view. Run under xvfb-run -a (the frame
// benchmark skips without GL); for two cores: taskset -c 0,1. The navigation bakes on a worker
// behind the load: "nav_wait_ms" is what a first query waits for once the first frame is done.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <fstream>
#include <string>

#include "city_scene.h"
#include "engine/core/log.h"
#include "engine/nav/navigation.h"
#include "load_goal.h"

namespace {

std::filesystem::path Data() { return std::filesystem::temp_directory_path() / "lanesplit_bench_city"; }

double ResidentMB() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

void LoadMega(benchmark::State& state, bool warm) {
  engine::Log::SetEcho(false);
  if (warm) {  // fill the cache once
    std::filesystem::remove_all(Data());
    bench_city::Preview p(nullptr, Data());
    p.Load(1);
  }
  double rss = 0;
  double navWaitMs = 0;  // what a first navigation query waits for after the first frame (the worst)
  int tiles = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (!warm) std::filesystem::remove_all(Data());
    state.ResumeTiming();
    bench_city::Preview p(nullptr, Data());
    if (!p.Load(1)) {
      state.SkipWithError("the mega city did not load");
      return;
    }
    p.engine->Frame(1.f / 60);  // the first frame: starts, physics bodies, culling
    state.PauseTiming();
    rss = std::max(rss, ResidentMB());
    const auto asked = std::chrono::steady_clock::now();  // the bake goes on behind the load
    tiles = engine::Navigation::Get(*p.engine).mesh().TileCount();
    navWaitMs =
        std::max(navWaitMs,
                 std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - asked).count());
    p.engine.reset();
    state.ResumeTiming();
  }
  state.counters["rss_mb"] = rss;
  state.counters["nav_tiles"] = tiles;
  state.counters["nav_wait_ms"] = navWaitMs;
  state.counters["goal_ms"] = bench::LoadGoalMs(warm);
  state.counters["processors"] = int(engine::UsableProcessors());
}

void BM_MegaCityLoadColdNavCache(benchmark::State& state) { LoadMega(state, false); }
void BM_MegaCityLoadWarmNavCache(benchmark::State& state) { LoadMega(state, true); }
BENCHMARK(BM_MegaCityLoadColdNavCache)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_MegaCityLoadWarmNavCache)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_MegaCityFrame1280x720(benchmark::State& state) {
  engine::Window* window = bench_city::SharedWindow();
  if (!window) {
    state.SkipWithError("no display or GL 3.3 context");
    return;
  }
  engine::Log::SetEcho(false);
  bench_city::Preview p(window, Data());
  if (!p.Load(1)) {
    state.SkipWithError("the mega city did not load");
    return;
  }
  p.RiderView();
  for (int i = 0; i < 10; ++i) p.engine->Frame(1.f / 60);
  for (auto _ : state) {
    p.engine->Frame(1.f / 60);
    glFinish();
  }
  const auto& s = p.render->stats();
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["draw_calls"] = s.drawCalls;
  state.counters["visible"] = s.visibleRenderers;
  state.counters["renderers"] = s.renderers;
  state.counters["triangles"] = s.triangles;
  state.counters["rss_mb"] = ResidentMB();
}
BENCHMARK(BM_MegaCityFrame1280x720)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
