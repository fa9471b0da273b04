// The minimap in the mega city (city 1) with its 15 vehicles, headless, through the game's own
// set-up: the map's share of a frame (the window of the picture, the bike's arrow, the traffic
// dots, the objective, and once a second the look for another city's streets), its widgets' share
// of the UI pass, and the picture of the city it draws once per city.
//   build/release/bench/kit/bench_kit
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/host/desktop_host.h"
#include "engine/host/settings.h"
#include "engine/store/prefs.h"
#include "engine/store/store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"
#include "game/ads/admob_manager.h"
#include "game/game_setup.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/ride_autopilot.h"
#include "kit/minimap.h"

namespace {

std::filesystem::path DataFolder() {
  return std::filesystem::temp_directory_path() / ("lanesplit_minimap_bench_" + std::to_string(::getpid()));
}

struct MegaCityRide {
  std::unique_ptr<engine::DesktopHost> host;
  std::unique_ptr<engine::Store> store;
  std::unique_ptr<engine::Engine> e;
  std::unique_ptr<game::Game> setup;
  kit::MiniMap* map = nullptr;

  MegaCityRide() {
    engine::Log::SetEcho(false);
    const std::filesystem::path content = std::filesystem::path(LANESPLIT_SOURCE_DIR) / "content";
    engine::DesktopHostConfig config;
    config.dataFolder = DataFolder();
    host = std::make_unique<engine::DesktopHost>(config);
    engine::Host::SetCurrent(host.get());
    store = engine::Store::Open(DataFolder() / "prefs.db");
    engine::Prefs::Bind(store.get());
    engine::Prefs::SetInt("CityNo", 1);
    e = std::make_unique<engine::Engine>();
    e->SetContentRoot(content);
    game::GameBackends backends;
    backends.store = store.get();
    backends.dataFolder = DataFolder();
    backends.ads = game::AdsConfig::FromSettings(engine::Settings::Defaults(content));
    backends.ads.network = "scripted";
    setup = std::make_unique<game::Game>(*e, std::move(backends));
    e->LoadScene(2);
    e->AddSystem<game::RideAutopilot>(*e);
    for (int i = 0; i < 60 * 9; ++i) e->Frame(1.f / 60);  // riding, the traffic filled
    game::GameManager* gm = game::GameManager::Instance.get();
    if (gm && gm->MiniMap) map = gm->MiniMap->GetComponent<kit::MiniMap>();
  }
  ~MegaCityRide() {
    setup.reset();
    e.reset();
    game::AdmobManager::ResetStatics();
    engine::Prefs::Bind(nullptr);
    store.reset();
    engine::Host::SetCurrent(nullptr);
    std::filesystem::remove_all(DataFolder());
  }
  int Dots() const {
    int n = 0;
    if (map && map->dots)
      for (auto* d : map->dots->children()) n += d->activeSelf();
    return n;
  }
};

// One frame's work of the map (its LateUpdate), the streets' look once a second included.
void BM_MiniMapFrameMegaCity(benchmark::State& state) {
  MegaCityRide ride;
  if (!ride.map || !ride.map->picture()) {
    state.SkipWithError("no minimap with a picture in the ride");
    return;
  }
  for (auto _ : state) ride.map->LateUpdate();
  state.counters["dots"] = ride.Dots();
  state.counters["streets"] = ride.map->roadCount();
}
BENCHMARK(BM_MiniMapFrameMegaCity)->Unit(benchmark::kMicrosecond)->MinTime(1);

// The UI pass of the whole ride's screen with the map shown, and with its canvas off.
void UiPass(benchmark::State& state, bool mapShown) {
  MegaCityRide ride;
  if (!ride.map) {
    state.SkipWithError("no minimap in the ride");
    return;
  }
  game::GameManager::Instance->ShowMiniMap();
  if (!mapShown) game::GameManager::Instance->HideMiniMap();
  engine::UiSystem* ui = engine::UiSystem::Of(*ride.e);
  for (auto _ : state) benchmark::DoNotOptimize(ui->BuildBatch().draws.size());
  state.counters["nodes"] = static_cast<double>(ui->nodeCount());
}
void BM_RideUiPassMapShown(benchmark::State& state) { UiPass(state, true); }
void BM_RideUiPassMapHidden(benchmark::State& state) { UiPass(state, false); }
BENCHMARK(BM_RideUiPassMapShown)->Unit(benchmark::kMicrosecond)->MinTime(1);
BENCHMARK(BM_RideUiPassMapHidden)->Unit(benchmark::kMicrosecond)->MinTime(1);

// The picture of the city's streets and water, drawn again.
void BM_MiniMapPictureMegaCity(benchmark::State& state) {
  MegaCityRide ride;
  if (!ride.map) {
    state.SkipWithError("no minimap in the ride");
    return;
  }
  for (auto _ : state) ride.map->Rebuild();
  state.counters["pixels"] =
      ride.map->picture() ? ride.map->picture()->width() * ride.map->picture()->height() : 0;
  state.counters["streets"] = ride.map->roadCount();
}
BENCHMARK(BM_MiniMapPictureMegaCity)->Unit(benchmark::kMillisecond)->MinTime(1);

}  // namespace

BENCHMARK_MAIN();
