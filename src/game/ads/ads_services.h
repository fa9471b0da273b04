// Setting up adverts and analytics for a run.
//
//   RegisterAdsTypes()  the components of this folder, for scene files and the console
//   AdsFrame            engine system: ticks the current ads and analytics SDKs at frame start
//                       (their events reach the game there, on the main thread) and makes the ad
//                       manager in a scene that has none, so a run started in any scene has one
//   AdsServices         the SDKs the settings choose ("ads.network": desktop or scripted; the
//                       analytics file in the data folder), installed as current for the run
#pragma once

#include <filesystem>
#include <memory>

#include "engine/core/engine.h"
#include "game/ads/ads_config.h"

namespace sdk::ads {
class AdNetwork;
}
namespace sdk::analytics {
class Analytics;
}

namespace game {

void RegisterAdsTypes();

class AdsFrame : public engine::System {
 public:
  explicit AdsFrame(engine::Engine& engine) : engine_(engine) {}
  void FrameStart() override;
  void SceneLoaded(int buildIndex) override;

 private:
  engine::Engine& engine_;
};

class AdsServices {
 public:
  // Also stores `config` as AdsConfig::Current().
  AdsServices(engine::Engine& engine, const AdsConfig& config, const std::filesystem::path& dataFolder);
  ~AdsServices();  // writes the analytics still buffered
  AdsServices(const AdsServices&) = delete;
  AdsServices& operator=(const AdsServices&) = delete;

  sdk::ads::AdNetwork& network() { return *network_; }
  sdk::analytics::Analytics& analytics() { return *analytics_; }

 private:
  engine::Engine& engine_;
  AdsFrame* frame_;
  std::unique_ptr<sdk::ads::AdNetwork> network_;
  std::unique_ptr<sdk::analytics::Analytics> analytics_;
};

}  // namespace game
