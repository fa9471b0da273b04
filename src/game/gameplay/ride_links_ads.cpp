// The ride's advert and analytics calls, forwarded to the ad manager and the analytics SDK (it survives scene
// loads, so it is there whichever scene the run started in; without one the call only leaves a log line).
#include "engine/core/log.h"
#include "game/ads/admob_manager.h"
#include "game/gameplay/ride_links.h"
#include "sdk/analytics/analytics.h"

namespace game::links::real {

namespace {
AdmobManager* Ads(const char* what) {
  AdmobManager* m = AdmobManager::Get();
  if (!m) engine::Log::Info(std::string("ads: no ad manager for ") + what);
  return m;
}
}  // namespace

void AdsRequestInterstitial(engine::Engine&, bool show) {
  if (AdmobManager* m = Ads("an interstitial request")) m->RequestInterstitial(show);
}
void AdsShowInterstitial(engine::Engine&) {
  if (AdmobManager* m = Ads("an interstitial")) m->ShowInterstitial();
}
void AdsShowRewardBasedVideo(engine::Engine&) {
  if (AdmobManager* m = Ads("a rewarded video")) m->ShowRewardBasedVideo();
}

void AdsBanner(engine::Engine&, bool show) {
  if (AdmobManager* m = Ads("a banner")) show ? m->ShowBannerAd() : m->HideBannerAd();
}
void AdsRequestRewarded(engine::Engine&) {
  if (AdmobManager* m = Ads("rewarded requests")) {
    m->RequestRewardedVideo();
    m->RequestRewardedInterstitialVideo();
  }
}

// Events go to the analytics SDK as the ad manager's wrappers send them: one string parameter
// per pair, in order.
void Analytics(engine::Engine&, const std::string& name, const Params& params) {
  sdk::analytics::Analytics::Current().LogEvent(name, params);
}

}  // namespace game::links::real
