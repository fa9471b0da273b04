/*
 * Turns each button of a test screen into one call on the ad manager, and the scene-name field
 * into a scene load. The manager is looked up again on each press, so the buttons keep working
 * after a scene change, and loading and showing stay separate steps that can be tried in any
 * order.
 */
#include "game/ads/admob_test_call.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/ads/admob_manager.h"

namespace game {

namespace {
// Get() makes a manager when none is live, so the first press of any advert button, even Hide, can
// create one.
template <class F>
void WithAds(F f) {
  if (AdmobManager* m = AdmobManager::Get()) f(*m);
}
}  // namespace

void AdmobTestCall::LoadInterstitial() {
  WithAds([](AdmobManager& m) { m.RequestInterstitial(false); });
}
void AdmobTestCall::ShowInterstitial() {
  WithAds([](AdmobManager& m) { m.ShowInterstitial(); });
}
void AdmobTestCall::LoadBanner() {
  WithAds([](AdmobManager& m) { m.RequestBanner(); });
}
void AdmobTestCall::ShowBanner() {
  WithAds([](AdmobManager& m) { m.ShowBannerAd(); });
}
void AdmobTestCall::HideBanner() {
  WithAds([](AdmobManager& m) { m.HideBannerAd(); });
}
void AdmobTestCall::DestroyBanner() {
  WithAds([](AdmobManager& m) { m.DestroyBannerAd(); });
}
void AdmobTestCall::LoadRewardedBasedVideo() {
  WithAds([](AdmobManager& m) { m.RequestRewardedVideo(); });
}
// Can also show a rewarded interstitial: the manager turns to those when no video slot is loaded.
void AdmobTestCall::ShowRewardedVideo() {
  WithAds([](AdmobManager& m) { m.ShowRewardBasedVideo(); });
}

void AdmobTestCall::SceneLoad() {
  engine::Engine& e = gameObject()->engine();
  // Zero is a valid build index, so only a negative answer counts as an unknown name.
  const int index = e.SceneBuildIndex(sceneToLoad);
  if (index < 0) {
    engine::Log::Error("AdmobTestCall: no scene named '" + sceneToLoad + "' in the build; staying here");
    return;
  }
  e.LoadScene(index);
}

void AdmobTestCall::Describe(engine::TypeBuilder<AdmobTestCall>& b) {
  using T = AdmobTestCall;
  b.field("sceneToLoad", &T::sceneToLoad)
      .op("LoadInterstitial", &T::LoadInterstitial)
      .op("ShowInterstitial", &T::ShowInterstitial)
      .op("LoadBanner", &T::LoadBanner)
      .op("ShowBanner", &T::ShowBanner)
      .op("HideBanner", &T::HideBanner)
      .op("DestroyBanner", &T::DestroyBanner)
      .op("LoadRewardedBasedVideo", &T::LoadRewardedBasedVideo)
      .op("ShowRewardedVideo", &T::ShowRewardedVideo)
      .op("SceneLoad", &T::SceneLoad);
}

LS_DEFINE_COMPONENT(AdmobTestCall)

}  // namespace game
