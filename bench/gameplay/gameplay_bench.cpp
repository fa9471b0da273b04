// One headless frame of the ride in the mega city (city 1) with the bike riding on the
// autopilot, and the peak memory of a whole 60-second ride. Fixed 1/60 s frames, a warm-up
// first.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/audio_system.h"
#include "engine/audio/audio_types.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/render/render_system.h"
#include "engine/render/render_types.h"
#include "engine/store/prefs.h"
#include "engine/store/store.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_types.h"
#include "game/gameplay/game_manager.h"
#include "game/game_types.h"
#include "game/gameplay/ride_autopilot.h"
#include "kit/motorbike_controller.h"

namespace {

struct RideBench {
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("lanesplit_ride_bench_" + std::to_string(::getpid()));
  std::unique_ptr<engine::Store> store;
  std::unique_ptr<engine::Engine> e;

  explicit RideBench(int city) {
    engine::Log::SetEcho(false);
    std::filesystem::remove_all(dir);
    store = engine::Store::Open(dir / "prefs.db");
    engine::Prefs::Bind(store.get());
    engine::Prefs::SetInt("CityNo", city);
    engine::RegisterPhysicsTypes();
    engine::RegisterRenderTypes();
    engine::RegisterUiTypes();
    engine::RegisterAudioTypes();
    game::RegisterGameTypes();
    e = std::make_unique<engine::Engine>();
    e->SetContentRoot(std::filesystem::path(LANESPLIT_SOURCE_DIR) / "content");
    e->AddSystem<engine::InputSystem>();
    e->AddSystem<engine::UiSystem>(1280, 720);
    e->AddSystem<engine::AudioSystem>(false);
    e->AddSystem<engine::RenderSystem>(*e, nullptr);
    e->RegisterScene({2, "ride", "scenes/ride.json", {}});
    e->LoadScene(2);
    e->CreateObject("Autopilot")->AddComponent<game::RideAutopilot>();
  }
  ~RideBench() {
    e.reset();
    engine::Prefs::Bind(nullptr);
    store.reset();
    std::filesystem::remove_all(dir);
  }
  void Run(float seconds) {
    for (int i = 0, n = static_cast<int>(seconds * 60); i < n; ++i) e->Frame(1.f / 60);
  }
};

void BM_RideFrameMegaCity(benchmark::State& state) {
  RideBench ride(1);
  ride.Run(5);  // built, riding, traffic filled
  for (auto _ : state) ride.e->Frame(1.f / 60);
  state.counters["speed_kmh"] = game::GameManager::Instance->bikeScript->speed;
  state.counters["objects"] = static_cast<double>(ride.e->objectCount());
}
BENCHMARK(BM_RideFrameMegaCity)->Unit(benchmark::kMicrosecond)->MinTime(3);

void BM_SixtySecondRidePeakMemory(benchmark::State& state) {
  for (auto _ : state) {
    RideBench ride(1);
    ride.Run(60);
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_SixtySecondRidePeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
