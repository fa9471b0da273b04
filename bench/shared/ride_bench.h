// The ride as the executable sets it up (game::Game), headless or drawn into a window, on a data
// folder of its own, for the benchmarks that time parts of a ride.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/host/desktop_host.h"
#include "engine/host/settings.h"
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

namespace bench {

inline std::filesystem::path DataFolder() {
  return std::filesystem::temp_directory_path() / ("lanesplit_ride_bench_" + std::to_string(::getpid()));
}

struct RideBench {
  std::unique_ptr<engine::DesktopHost> host;
  std::unique_ptr<engine::Store> store;
  std::unique_ptr<engine::Engine> e;
  std::unique_ptr<game::Game> setup;
  engine::RenderSystem* render = nullptr;

  // Everything up to the ride scene's load; Load() then loads it. Drawn into `window` when given.
  explicit RideBench(int city, engine::Window* window = nullptr, int traffic = 15) {
    engine::Log::SetEcho(false);
    const std::filesystem::path content = std::filesystem::path(LANESPLIT_SOURCE_DIR) / "content";
    engine::DesktopHostConfig config;
    config.dataFolder = DataFolder();
    host = std::make_unique<engine::DesktopHost>(config);
    engine::Host::SetCurrent(host.get());
    store = engine::Store::Open(DataFolder() / "prefs.db");
    engine::Prefs::Bind(store.get());
    engine::Prefs::SetInt("CityNo", city);
    engine::Prefs::SetInt("options.traffic", traffic);  // the traffic-density option
    e = std::make_unique<engine::Engine>();
    e->SetContentRoot(content);
    game::GameBackends backends;
    backends.window = window;
    backends.store = store.get();
    backends.dataFolder = DataFolder();
    backends.ads = game::AdsConfig::FromSettings(engine::Settings::Defaults(content));
    backends.ads.network = "scripted";
    setup = std::make_unique<game::Game>(*e, std::move(backends));
    render = &setup->render();
  }
  ~RideBench() {
    setup.reset();
    e.reset();
    game::AdmobManager::ResetStatics();
    engine::Prefs::Bind(nullptr);
    store.reset();
    engine::Host::SetCurrent(nullptr);
  }
  // Loads the ride and runs frames until the bike stands in the built city; the frames it took.
  int Load() {
    e->LoadScene(2);
    int frames = 0;
    while (!game::GameManager::Instance || !game::GameManager::Instance->Player) {
      e->Frame(1.f / 60);
      if (++frames > 6000) break;
    }
    return frames;
  }
  void StartRiding() { e->AddSystem<game::RideAutopilot>(*e); }
  void Run(float seconds) {
    for (int i = 0, n = static_cast<int>(seconds * 60); i < n; ++i) e->Frame(1.f / 60);
  }
  int Traffic() const {
    return game::TrafficLaneManager::Instance ? game::TrafficLaneManager::Instance->TotalAIVehicles : 0;
  }
};

}  // namespace bench
