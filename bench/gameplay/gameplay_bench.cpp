// The ride in the mega city (city 1), set up by the executable's own set-up (game::Game): the gameplay scene
// with its generated city, the lane traffic (15 vehicles), the ads and analytics, a data folder
// for the navigation cache. Loading the scene up to the bike standing in the built city (cold
// and warm navigation cache), one headless frame with the bike riding on the autopilot, the
// slowest frame and the peak memory of a whole 60-second ride (headless and drawn), and a frame
// drawn at 1280x720 (under xvfb-run -a). Fixed 1/60 s frames; for two cores: taskset -c 0,1.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "drawn_frame.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/host/desktop_host.h"
#include "engine/host/free_heap.h"
#include "engine/host/settings.h"
#include "engine/input/input.h"
#include "engine/nav/navigation.h"
#include "engine/render/render_system.h"
#include "engine/render/window.h"
#include "engine/store/prefs.h"
#include "engine/store/store.h"
#include "game/ads/admob_manager.h"
#include "game/ads/ads_config.h"
#include "game/game_setup.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/ride_autopilot.h"
#include "game/traffic/lane_manager.h"
#include "kit/motorbike_controller.h"
#include "ride_bench.h"

namespace {

using bench::DataFolder;
using bench::RideBench;

// A size line of /proc/self/status ("VmRSS:" now, "VmHWM:" the peak), in MB.
double StatusMB(const std::string& key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::stod(line.substr(key.size())) / 1024.0;
  return 0;
}
double ResidentMB() { return StatusMB("VmRSS:"); }

// From the load call to the first frame with the bike standing in the built mega city.
// "frames" counts the frames it took: the wait a player sees at 60 frames a second is
// max(frames / 60, wall time).
void LoadRide(benchmark::State& state, bool warm) {
  std::filesystem::remove_all(DataFolder());
  if (warm) {  // fill the navigation cache once
    RideBench ride(1);
    ride.Load();
  }
  int frames = 0;
  double rss = 0;
  int tiles = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (!warm) std::filesystem::remove_all(DataFolder() / "cache");
    auto ride = std::make_unique<RideBench>(1);
    state.ResumeTiming();
    frames = ride->Load();
    state.PauseTiming();
    if (!game::GameManager::Instance || !game::GameManager::Instance->Player) {
      state.SkipWithError("the bike never stood in the city");
      return;
    }
    rss = std::max(rss, ResidentMB());
    tiles = engine::Navigation::Get(*ride->e).mesh().TileCount();
    ride.reset();
    state.ResumeTiming();
  }
  state.counters["frames"] = frames;
  state.counters["rss_mb"] = rss;
  state.counters["nav_tiles"] = tiles;
  std::filesystem::remove_all(DataFolder());
}
void BM_RideLoadMegaCityColdNavCache(benchmark::State& state) { LoadRide(state, false); }
void BM_RideLoadMegaCityWarmNavCache(benchmark::State& state) { LoadRide(state, true); }
BENCHMARK(BM_RideLoadMegaCityColdNavCache)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_RideLoadMegaCityWarmNavCache)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// One ride frame, kept out of line so callgrind can count just these:
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*OneRideFrame*'
//     bench_gameplay --benchmark_filter=BM_RideFrameMegaCity
// then instructions per frame = the total Ir / the calls of OneRideFrame (callgrind_annotate).
[[gnu::noinline]] void OneRideFrame(engine::Engine& e) { e.Frame(1.f / 60); }

// state.range(0): the traffic density (vehicles).
void BM_RideFrameMegaCity(benchmark::State& state) {
  std::filesystem::remove_all(DataFolder());
  {
    const int traffic = static_cast<int>(state.range(0));
    RideBench ride(1, nullptr, traffic);
    ride.Load();
    ride.StartRiding();
    ride.Run(traffic > 15 ? 12 : 5);  // riding, traffic filled (and gathered near the bike)
    if (ride.Traffic() < traffic) {
      state.SkipWithError("the lane traffic did not fill");
      return;
    }
    for (auto _ : state) OneRideFrame(*ride.e);
    state.counters["speed_kmh"] = game::GameManager::Instance->bikeScript->speed;
    state.counters["traffic"] = ride.Traffic();
    state.counters["objects"] = static_cast<double>(ride.e->objectCount());
    const engine::RenderStats& seen = ride.render->stats();
    state.counters["renderers"] = seen.renderers;
    state.counters["seen"] = seen.visibleRenderers;
    state.counters["loose"] = seen.renderers - seen.indexedRenderers;  // culled one by one
    if (const game::TrafficLaneManager* m = game::TrafficLaneManager::Instance.get()) {
      state.counters["placed"] = m->CalcMode0Count + m->CalcMode1Count + m->CalcMode2Count;  // near the rider
      state.counters["placed_far"] = m->CalcMode2Count;
    }
  }
  std::filesystem::remove_all(DataFolder());
}
BENCHMARK(BM_RideFrameMegaCity)->Arg(15)->Arg(80)->Unit(benchmark::kMicrosecond)->MinTime(3);

// The slowest frame of a 60-second ride (the traffic fill, a respawn, a bake all land in one).
void BM_RideWorstFrameMegaCity(benchmark::State& state) {
  std::filesystem::remove_all(DataFolder());
  double worst = 0;
  int worstFrame = 0;
  std::vector<double> frames;
  for (auto _ : state) {
    RideBench ride(1);
    ride.Load();
    ride.StartRiding();
    for (int i = 0; i < 60 * 60; ++i) {
      auto t0 = std::chrono::steady_clock::now();
      ride.e->Frame(1.f / 60);
      frames.push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
      if (frames.back() > worst) worst = frames.back(), worstFrame = i;
    }
  }
  std::sort(frames.begin(), frames.end());
  state.counters["worst_frame_ms"] = worst;
  state.counters["worst_frame_at_s"] = worstFrame / 60.0;  // after the bike stood in the city
  state.counters["p99_frame_ms"] = frames[frames.size() * 99 / 100];
  std::filesystem::remove_all(DataFolder());
}
BENCHMARK(BM_RideWorstFrameMegaCity)->Unit(benchmark::kMillisecond)->Iterations(1);

// Peak memory of a 60-second ride from a cold navigation cache, headless or drawn at 1280x720
// (the window's and the software rasteriser's memory included). The process's peak restarts
// from what it holds now, so a bench run before it adds only what it keeps (run alone for the
// figure of a fresh process).
void SixtySecondRidePeakMemory(benchmark::State& state, engine::Window* window) {
  std::filesystem::remove_all(DataFolder());
  engine::ReleaseFreeHeap();
  std::ofstream("/proc/self/clear_refs") << "5";
  int traffic = 0;
  for (auto _ : state) {
    RideBench ride(1, window);
    ride.Load();
    ride.StartRiding();
    ride.Run(60);
    traffic = ride.Traffic();
  }
  state.counters["peak_rss_mb"] = StatusMB("VmHWM:");
  state.counters["traffic"] = traffic;
  std::filesystem::remove_all(DataFolder());
}
void BM_SixtySecondRidePeakMemory(benchmark::State& state) { SixtySecondRidePeakMemory(state, nullptr); }
BENCHMARK(BM_SixtySecondRidePeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// Under xvfb-run -a, else SDL's offscreen driver; skipped without a GL 3.3 context.
std::unique_ptr<engine::Window> BenchWindow(benchmark::State& state) {
  if (const char* d = std::getenv("DISPLAY"); !d || !*d) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  engine::WindowOptions o;
  o.resizable = false;
  o.vsync = false;
  std::unique_ptr<engine::Window> window = engine::Window::Create(o);
  if (!window) {
    state.SkipWithError("no display or GL 3.3 context");
    return nullptr;
  }
  static const bool said = std::printf("GL_RENDERER: %s\n", window->glRenderer().c_str()) > 0;
  (void)said;
  return window;
}

void BM_SixtySecondDrawnRidePeakMemory(benchmark::State& state) {
  if (std::unique_ptr<engine::Window> window = BenchWindow(state))
    SixtySecondRidePeakMemory(state, window.get());
}
BENCHMARK(BM_SixtySecondDrawnRidePeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// One frame of the ride drawn at 1280x720 (bike, traffic, city, riding display) in each city
// (the argument: 0 ring town, 1 mega city, 2 harbour, 3 hill town), in a BenchWindow.
// LP_NUM_THREADS=2 for two cores.
void BM_RideFrameDrawn1280x720(benchmark::State& state) {
  std::unique_ptr<engine::Window> window = BenchWindow(state);
  if (!window) return;
  std::filesystem::remove_all(DataFolder());
  {
    RideBench ride(static_cast<int>(state.range(0)), window.get());
    ride.Load();
    ride.StartRiding();
    ride.Run(5);
    const double cpu0 = bench::ProcessCpuSeconds();
    for (auto _ : state) {
      ride.e->Frame(1.f / 60);
      glFinish();
    }
    state.counters["cpu_ms_all_threads"] =
        (bench::ProcessCpuSeconds() - cpu0) * 1e3 / double(std::max<int64_t>(1, state.iterations()));
    const engine::RenderStats s = ride.render->stats();
    state.counters["shadow_ms"] =
        bench::ShadowPassMilliseconds(*ride.render, [&] { ride.e->Frame(1.f / 60); });
    state.counters["shadow_casters"] = s.shadowCasters;
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["visible"] = s.visibleRenderers;
    state.counters["shaded_per_pixel"] =
        bench::ShadedPerPixel(*ride.render, [&] { ride.e->Frame(1.f / 60); });
    state.counters["triangles"] = s.triangles;
    state.counters["traffic"] = ride.Traffic();
    state.counters["rss_mb"] = ResidentMB();
  }
  std::filesystem::remove_all(DataFolder());
}
BENCHMARK(BM_RideFrameDrawn1280x720)
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
