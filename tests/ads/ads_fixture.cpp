/*
 * Builds a complete ads world for a test and takes it down again. SetUp makes a fresh folder,
 * points the reward and loading-panel tables at the two test controllers, binds store, host and
 * analytics as the current ones, then hands over to MakeEngine for network and engine. Tests add
 * controllers, run frames and read back what happened through Requests, LogLines and Calls. Much
 * of this state is global to the process, so TearDown has to undo what SetUp installed.
 */
#include "ads_fixture.h"

#include <unistd.h>

#include <atomic>
#include <ostream>

#include "engine/core/log.h"
#include "engine/host/settings.h"
#include "engine/store/prefs.h"
#include "game/ads/ads_config.h"
#include "game/ads/ads_services.h"

namespace adstest {

std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

// The op and field names here must match the strings in the tables SetUp fills: a route reaches
// "RewardForCOIN" by that spelling, capitals included.
void AdsTestMenu::Describe(engine::TypeBuilder<AdsTestMenu>& b) {
  b.field("loading_advert_panel", &AdsTestMenu::loading_advert_panel)
      .instance(&Instance)
      .op("RewardForCar", &AdsTestMenu::RewardForCar)
      .op("RewardForCOIN", &AdsTestMenu::RewardForCOIN);
}
LS_DEFINE_COMPONENT(AdsTestMenu)

void AdsTestRide::Describe(engine::TypeBuilder<AdsTestRide>& b) {
  b.field("loading_advert_panel", &AdsTestRide::loading_advert_panel)
      .instance(&Instance)
      .op("RewardForCoin", &AdsTestRide::RewardForCoin)
      .op("RewardForCar", &AdsTestRide::RewardForCar)
      .op("RewardedFuel", &AdsTestRide::RewardedFuel);
}
LS_DEFINE_COMPONENT(AdsTestRide)

std::ostream& operator<<(std::ostream& os, const Request& r) {
  os << r.kind << " " << r.unit << " {";
  for (auto& [k, v] : r.extras) os << k << "=" << v << " ";
  return os << "}";
}

void AdsFixture::SetUp() {
  static std::atomic<int> counter{0};
  dir = std::filesystem::temp_directory_path() /
        ("lanesplit_ads_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
  // The process id and counter keep parallel runs and successive tests apart; a folder left by an
  // earlier process with the same id is cleared first.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  game::RegisterAdsTypes();
  game::AdsConfig::Set(game::AdsConfig::FromSettings(engine::Settings::Defaults()));
  // Both tables outlive the fixture, so they are copied before being overwritten and put back in
  // TearDown.
  savedRoutes_ = game::RewardRoutes();
  savedPanels_ = game::LoadingPanelSource();
  game::RewardRoutes() = {
      {"AdForCar", {{"AdsTestMenu", "RewardForCar"}, {"AdsTestRide", "RewardForCar"}}},
      {"AdForCoin", {{"AdsTestRide", "RewardForCoin"}}},
      {"AdForFuel", {{"AdsTestMenu", "RewardForCOIN"}, {"AdsTestRide", "RewardedFuel"}}},
  };
  game::LoadingPanelSource() = {"AdsTestMenu", "AdsTestRide", "loading_advert_panel"};
  Calls().clear();
  engine::Log::SetEcho(false);
  store = engine::Store::Open(dir / "prefs.db");
  engine::Prefs::Bind(store.get());
  engine::DesktopHostConfig hc;
  hc.dataFolder = dir;
  hc.networkOverride = true;
  host = std::make_unique<engine::DesktopHost>(hc);
  engine::Host::SetCurrent(host.get());
  sdk::analytics::Analytics::SetCurrent(&analytics);
  MakeEngine();
}

void AdsFixture::MakeEngine() {
  game::AdmobManager::ResetStatics();
  // The old engine goes while its network still exists, because the assignment to net below frees
  // that network.
  engine.reset();
  net = std::make_unique<sdk::ads::ScriptedAdNetwork>();
  sdk::ads::AdNetwork::SetCurrent(net.get());
  engine = std::make_unique<engine::Engine>();
  engine->AddSystem<game::AdsFrame>(*engine);
  engine->RegisterScene({0, "start", {}, {}});
  engine->RegisterScene({1, "menu", {}, {}});
  engine->RegisterScene({2, "ride", {}, {}});
  engine->LoadScene(0);  // makes the ad manager, as in any scene without one
  // Lines logged during set-up are skipped, so the first LogLines call starts after the scene
  // load.
  logCursor = engine::Log::Lines().size();
}

void AdsFixture::Restart() { MakeEngine(); }

void AdsFixture::TearDown() {
  // Tests change the global time scale, and the next one would inherit it. Below, the engine goes
  // first, and each current pointer is cleared before the object behind it is freed.
  engine::Time::SetTimeScale(1);
  engine.reset();
  game::AdmobManager::ResetStatics();
  sdk::ads::AdNetwork::SetCurrent(nullptr);
  net.reset();
  sdk::analytics::Analytics::SetCurrent(nullptr);
  engine::Host::SetCurrent(nullptr);
  host.reset();
  engine::Prefs::Bind(nullptr);
  store.reset();
  game::RewardRoutes() = savedRoutes_;
  game::LoadingPanelSource() = savedPanels_;
  std::error_code ec;
  // With the error code, a folder that can't be deleted doesn't throw out of TearDown.
  std::filesystem::remove_all(dir, ec);
}

AdsTestMenu* AdsFixture::AddMenu() {
  engine::GameObject* g = engine->CreateObject("Menu");
  engine::GameObject* panel = engine->CreateObject("MenuLoading", g);
  panel->SetActive(false);
  auto* m = g->AddComponent<AdsTestMenu>();
  m->loading_advert_panel = panel;
  return m;
}

AdsTestRide* AdsFixture::AddRide() {
  engine::GameObject* g = engine->CreateObject("Ride");
  engine::GameObject* panel = engine->CreateObject("RideLoading", g);
  panel->SetActive(false);
  auto* r = g->AddComponent<AdsTestRide>();
  r->loading_advert_panel = panel;
  return r;
}

game::AdmobManager* AdsFixture::StartAds() {
  Frames(1);
  return game::AdmobManager::instance.get();
}

void AdsFixture::Frames(int n, float dt) {
  for (int i = 0; i < n; ++i) engine->Frame(dt);
}

std::vector<Request> AdsFixture::Requests() {
  std::vector<Request> out;
  // Taking the requests empties the network's list, so a bare Requests() call discards what came
  // before.
  for (auto& r : net->TakeRequests()) out.push_back({sdk::ads::KindName(r.kind), r.unitId, r.extras});
  return out;
}

std::vector<std::string> AdsFixture::LogLines() {
  std::vector<std::string> out;
  const auto& lines = engine::Log::Lines();
  for (size_t i = logCursor; i < lines.size(); ++i) out.push_back(lines[i].text);
  logCursor = lines.size();
  return out;
}

}  // namespace adstest
