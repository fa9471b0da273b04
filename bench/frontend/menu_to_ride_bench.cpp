// From the menu's city choice (missions in the mega city) to the first frame of the ride: the
// background load of the gameplay scene while the menu keeps drawing, the swap, and the ride's
// first frame (and on to the first frame with the bike standing in the built city). Headless, fixed 1/60 s
// frames run back to back; "frames" counts the frames the load took, so the wait a player sees at 60 frames a
// second is max(frames / 60, wall time). "menu_load_ms" is the menu scene's own load and first frame
// (outside the measured time), which bakes no navigation: nothing in the menu drives. The city is
// picked at once, so the background bake of its navigation (started at the pick) overlaps only the
// ride's own load: the most a player can wait. "goal_ms" is the goal for the run's processors
// ("processors"; run under `taskset -c 0,1` for the two-core figure). The ride goes on while the
// bake finishes; "nav_wait_ms" is what its first navigation query would wait for once the bike
// stands (the worst of the iterations).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/nav/navigation.h"
#include "game/frontend/main_menu.h"
#include "game/gameplay/game_manager.h"
#include "game/traffic/lane_manager.h"
#include "load_goal.h"
#include "ride_bench.h"

namespace {

void BM_MenuToFirstRideFrameMegaCity(benchmark::State& state) {
  std::filesystem::remove_all(bench::DataFolder());  // no navigation cache yet
  // The data folder keeps the navigation cache, as in the game.
  auto ride = std::make_unique<bench::RideBench>(1);
  engine::Engine* e = ride->e.get();
  if (state.range(0) == 2) {  // fill the mega city's navigation cache once
    ride->Load();
    engine::Navigation::Get(*e).mesh();  // the bake behind the ride done and written
  }
  int frames = 0;
  int traffic = 0;
  double menuLoadMs = 1e300;  // the best of the iterations
  double navWaitMs = 0;       // the worst
  int navTiles = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (state.range(0) == 1) std::filesystem::remove_all(bench::DataFolder() / "cache");
    const auto menuStarted = std::chrono::steady_clock::now();
    e->LoadScene(1);
    e->Frame(1.f / 60);
    menuLoadMs = std::min(
        menuLoadMs,
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - menuStarted).count());
    game::MainMenu* menu = game::MainMenu::Instance.get();
    state.ResumeTiming();
    menu->LevelMode(1);
    frames = 0;
    while (e->activeScene() != 2) {
      e->Frame(1.f / 60);
      ++frames;
    }
    e->Frame(1.f / 60);  // the ride's first frame
    ++frames;
    if (state.range(0) >= 1) {  // on until the bike stands in the built mega city
      while (!game::GameManager::Instance || !game::GameManager::Instance->Player) {
        e->Frame(1.f / 60);
        ++frames;
      }
    }
    state.PauseTiming();
    if (state.range(0) >= 1) {  // what a first query (a knocked car) would still wait for now
      const auto asked = std::chrono::steady_clock::now();
      navTiles = engine::Navigation::Get(*e).mesh().TileCount();
      navWaitMs = std::max(
          navWaitMs,
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - asked).count());
    }
    // The lane traffic fills 3 s later; checked so the load measured is the real ride's.
    for (int i = 0; i < 240 && state.range(0) >= 1; ++i) e->Frame(1.f / 60);
    traffic = game::TrafficLaneManager::Instance ? game::TrafficLaneManager::Instance->TotalAIVehicles : 0;
    state.ResumeTiming();
  }
  state.counters["frames"] = frames;
  state.counters["menu_load_ms"] = menuLoadMs;
  if (state.range(0) >= 1) {
    state.counters["traffic"] = traffic;
    state.counters["goal_ms"] = bench::LoadGoalMs(state.range(0) == 2);
    state.counters["nav_wait_ms"] = navWaitMs;
    state.counters["nav_tiles"] = navTiles;
  }
  state.counters["processors"] = int(engine::UsableProcessors());
  ride.reset();
  std::filesystem::remove_all(bench::DataFolder());
}
// Arg 0: to the gameplay scene's first frame; 1: to the first frame with the bike in the city,
// the navigation cache cold (a first ride); 2: the same with the cache warm (later rides).
BENCHMARK(BM_MenuToFirstRideFrameMegaCity)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
