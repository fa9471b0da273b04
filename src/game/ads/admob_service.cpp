/*
 * Forwards each advert call to a manager looked up for that call, so no pointer is kept across
 * scene loads, and each event to whichever analytics object is current at that moment. Neither
 * class adds state of its own.
 */
#include "game/ads/admob_service.h"

#include "engine/core/log.h"
#include "game/ads/admob_manager.h"
#include "sdk/analytics/analytics.h"

namespace game {

namespace {
AdmobManager* Ads(const char* what) {
  AdmobManager* m = AdmobManager::Get();
  if (!m) engine::Log::Info(std::string("ads: no ad manager for ") + what);
  return m;
}
}  // namespace

void AdmobAds::RequestInterstitial(bool show) {
  if (AdmobManager* m = Ads("an interstitial request")) m->RequestInterstitial(show);
}
void AdmobAds::ShowInterstitial() {
  if (AdmobManager* m = Ads("an interstitial")) m->ShowInterstitial();
}
void AdmobAds::ShowRewardBasedVideo() {
  if (AdmobManager* m = Ads("a rewarded video")) m->ShowRewardBasedVideo();
}
void AdmobAds::Banner(bool show) {
  if (AdmobManager* m = Ads("a banner")) show ? m->ShowBannerAd() : m->HideBannerAd();
}
void AdmobAds::RequestRewarded() {
  // Both kinds are requested because ShowRewardBasedVideo falls back to a rewarded interstitial
  // when no video slot is loaded.
  if (AdmobManager* m = Ads("rewarded requests")) {
    m->RequestRewardedVideo();
    m->RequestRewardedInterstitialVideo();
  }
}

// One string parameter per pair, in order, as the ad manager's own wrappers send them.
void SdkAnalytics::Event(const std::string& name, const Params& params) {
  sdk::analytics::Analytics::Current().LogEvent(name, params);
}

}  // namespace game
