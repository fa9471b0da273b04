// A headless engine with the scripted ads network, a recording analytics SDK,
// a store in a fresh folder, a desktop host (reachability pinned) and two
// stand-in controllers under names of their own, which the reward dispatch
// and the loading-cover lookup are pointed at.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "engine/host/desktop_host.h"
#include "engine/store/store.h"
#include "game/ads/admob_manager.h"
#include "game/ads/live_controllers.h"
#include "sdk/ads/scripted_network.h"
#include "sdk/analytics/analytics.h"

namespace adstest {

// Every reward call of the stand-ins, in order ("menu.RewardForCOIN", ...).
std::vector<std::string>& Calls();

class AdsTestMenu : public engine::Component {
  LS_COMPONENT(AdsTestMenu)
 public:
  static inline engine::Ref<AdsTestMenu> Instance;
  engine::Ref<engine::GameObject> loading_advert_panel;
  void Awake() override { Instance = this; }
  void RewardForCar() { Calls().push_back("menu.RewardForCar"); }
  void RewardForCOIN() { Calls().push_back("menu.RewardForCOIN"); }
  static void Describe(engine::TypeBuilder<AdsTestMenu>& b);
};

class AdsTestRide : public engine::Component {
  LS_COMPONENT(AdsTestRide)
 public:
  static inline engine::Ref<AdsTestRide> Instance;
  engine::Ref<engine::GameObject> loading_advert_panel;
  void Awake() override { Instance = this; }
  void RewardForCoin() { Calls().push_back("ride.RewardForCoin"); }
  void RewardForCar() { Calls().push_back("ride.RewardForCar"); }
  void RewardedFuel() { Calls().push_back("ride.RewardedFuel"); }
  static void Describe(engine::TypeBuilder<AdsTestRide>& b);
};

struct Request {
  std::string kind, unit;
  std::vector<std::pair<std::string, std::string>> extras;
  bool operator==(const Request&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Request& r);

class AdsFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Puts the stand-in controllers in the scene (each with a hidden loading cover).
  AdsTestMenu* AddMenu();
  AdsTestRide* AddRide();
  // The ad manager, started (one frame run).
  game::AdmobManager* StartAds();
  // A new process: statics back to zero, fresh engine and network, same store.
  void Restart();
  void Frames(int n, float dt = 1.f / 60);
  void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }
  std::vector<Request> Requests();
  // Log lines since the previous call.
  std::vector<std::string> LogLines();
  void Finish(sdk::ads::AdKind kind, int slot, bool ok) { ASSERT_TRUE(net->FinishLoad(kind, slot, ok)); }

  std::filesystem::path dir;
  std::unique_ptr<engine::Store> store;
  std::unique_ptr<engine::DesktopHost> host;
  std::unique_ptr<engine::Engine> engine;
  std::unique_ptr<sdk::ads::ScriptedAdNetwork> net;
  sdk::analytics::Analytics analytics;
  size_t logCursor = 0;

 private:
  void MakeEngine();
  std::vector<game::RewardRoute> savedRoutes_;
  game::LoadingPanelOwners savedPanels_;
};

}  // namespace adstest
