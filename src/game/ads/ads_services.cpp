/*
 * Builds the advert network and the analytics sink, makes them current and ticks them at each
 * frame start. AdsServices owns both, while the current pointers only borrow them. The constructor
 * therefore adds AdsFrame last, once there is something to tick, and the destructor removes it
 * first, then clears the pointers before the members are freed.
 */
#include "game/ads/ads_services.h"

#include "engine/core/log.h"
#include "engine/host/host.h"
#include "game/ads/adload.h"
#include "game/ads/admob_manager.h"
#include "game/ads/admob_test_call.h"
#include "game/ads/ads_personlize.h"
#include "game/ads/app_tracking_transparency_example.h"
#include "game/ads/fire_base_init.h"
#include "game/texts/texts.h"
#include "sdk/ads/desktop_network.h"
#include "sdk/ads/scripted_network.h"
#include "sdk/analytics/jsonl_sink.h"

namespace game {

namespace {

// The simulated ads in the player's language, read again when texts are loaded.
const sdk::ads::AdWords& AdWordsNow() {
  // The texts are fetched again only when the generation differs from the one last read: going
  // from 1 to 2 costs one re-read, and later calls return the stored words.
  static unsigned read = 0;
  static sdk::ads::AdWords words;
  if (read != texts::Generation()) {
    read = texts::Generation();
    words = {.caption = texts::Get("ads.caption"),
             .interstitial = texts::Get("ads.interstitial"),
             .rewarded = texts::Get("ads.rewarded"),
             .rewardedInterstitial = texts::Get("ads.rewardedInterstitial"),
             .unit = texts::Get("ads.unit"),
             .simulated = texts::Get("ads.simulated"),
             .close = texts::Get("ads.close"),
             .rewardIn = texts::Get("ads.rewardIn"),
             .rewardEarned = texts::Get("ads.rewardEarned"),
             .endsIn = texts::Get("ads.endsIn"),
             .closeToContinue = texts::Get("ads.closeToContinue"),
             .banner = texts::Get("ads.banner")};
  }
  return words;
}

}  // namespace

void RegisterAdsTypes() {
  AdmobManager::StaticType();
  AdsPersonlize::StaticType();
  AppTrackingTransparencyExample::StaticType();
  FireBaseInit::StaticType();
  Adload::StaticType();
  AdmobTestCall::StaticType();
}

void AdsFrame::FrameStart() {
  // Unscaled time keeps adverts running while the game is paused or slowed.
  const double now = engine_.time().unscaledTime;
  sdk::ads::AdNetwork::Current().Tick(now);
  sdk::analytics::Analytics::Current().Tick(now);
}

void AdsFrame::SceneLoaded(int) {
  // A manager that is already live is left alone.
  if (!AdmobManager::instance) AdmobManager::Get();
}

AdsServices::AdsServices(engine::Engine& engine, const AdsConfig& config,
                         const std::filesystem::path& dataFolder)
    : engine_(engine) {
  AdsConfig::Set(config);
  // Any name other than "scripted", a misspelt one included, selects the desktop network.
  if (config.network == "scripted") {
    network_ = std::make_unique<sdk::ads::ScriptedAdNetwork>();
  } else {
    sdk::ads::DesktopAdConfig d;
    d.latencySeconds = config.latencySeconds;
    d.fillRate = config.fillRate;
    d.rewardedSeconds = config.rewardedSeconds;
    d.interstitialSeconds = config.interstitialSeconds;
    d.online = [] {
      engine::Host* host = engine::Host::Current();
      // Without a host the run counts as online, the same rule the manager applies before showing
      // a rewarded video.
      return !host || host->NetworkReachable();
    };
    // The function is handed over, not its result, so the words can follow a change of language.
    d.words = AdWordsNow;
    network_ = std::make_unique<sdk::ads::DesktopAdNetwork>(std::move(d));
  }
  // One plain file name inside the data folder, whatever the setting says.
  std::filesystem::path file = std::filesystem::path(config.analyticsFile).filename();
  // filename() drops any folders, so a path no longer equals the setting: "logs/a.jsonl" becomes
  // "a.jsonl" and is refused. "." and ".." pass that comparison and need their own tests.
  if (file.empty() || file != config.analyticsFile || file == "." || file == "..") {
    engine::Log::Warning("Setting analytics.file must be a plain file name; using analytics.jsonl");
    file = "analytics.jsonl";
  }
  auto sink = std::make_unique<sdk::analytics::JsonLinesSink>(dataFolder / file);
  // The sink's clock is scaled game time, unlike the value given to Tick. It holds the engine by
  // reference, so the engine must outlive this object.
  sink->SetClock([&engine] { return engine.time().time; });
  analytics_ = std::move(sink);
  sdk::ads::AdNetwork::SetCurrent(network_.get());
  sdk::analytics::Analytics::SetCurrent(analytics_.get());
  frame_ = engine.AddSystem<AdsFrame>(engine);
}

AdsServices::~AdsServices() {
  engine_.RemoveSystem(frame_);
  sdk::ads::AdNetwork::SetCurrent(nullptr);
  sdk::analytics::Analytics::SetCurrent(nullptr);
  analytics_->Flush();
}

}  // namespace game
