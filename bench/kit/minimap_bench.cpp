// The minimap in the mega city (city 1) with its 15 vehicles, headless, through the game's own
// set-up: the map's share of a frame (the window of the picture, the bike's arrow, the traffic
// dots, the objective, and once a second the look for another city's streets), its widgets' share
// of the UI pass, and the picture of the city it draws once per city.
//   build/release/bench/kit/bench_kit
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"
#include "game/gameplay/game_manager.h"
#include "kit/minimap.h"
#include "ride_bench.h"

namespace {

// Riding in the mega city, the traffic filled, with the ride's minimap at hand.
struct MegaCityRide : bench::RideBench {
  kit::MiniMap* map = nullptr;

  MegaCityRide() : RideBench(1) {
    Load();
    StartRiding();
    Run(9);
    game::GameManager* gm = game::GameManager::Instance.get();
    if (gm && gm->MiniMap) map = gm->MiniMap->GetComponent<kit::MiniMap>();
  }
  ~MegaCityRide() { std::filesystem::remove_all(bench::DataFolder()); }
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
