// Showing adverts: the interstitial through its delayed routine, rewarded
// videos with their fallback to rewarded interstitials.
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/host/host.h"
#include "engine/store/prefs.h"
#include "game/ads/admob_manager.h"
#include "game/ads/live_controllers.h"
#include "game/progress/keys.h"

namespace game {

namespace {
bool NetworkReachable() {
  engine::Host* host = engine::Host::Current();
  return !host || host->NetworkReachable();
}
void SetShown(engine::GameObject* panel, bool shown) {
  if (panel) panel->SetActive(shown);
}
}  // namespace

void AdmobManager::ShowInterstitial() {
  engine::Log::Info("Interstitial");
  for (int k = 0; k < 3; ++k) {
    if (!interstitial[k] || !interstitial[k]->IsLoaded()) continue;
    engine::Log::Info("<color=red>Show: </color> " + std::to_string(k));
    StartCoroutine(k == 0 ? wait_advert0() : k == 1 ? wait_advert1() : wait_advert2());
    return;
  }
  RequestInterstitial(false);
}

engine::GameObject* AdmobManager::LoadingPanel() const {
  const LoadingPanelOwners& owners = LoadingPanelSource();
  const bool menu = engine::Prefs::GetInt(Keys::MainMenu, Keys::MainMenuDefault) == 1;
  return ControllerObject(menu ? owners.menuType : owners.gameplayType, owners.field);
}

// Real-time waits: it runs on while the game is paused or slowed by the loading cover.
engine::Routine AdmobManager::WaitAdvert(int k) {
  SetShown(LoadingPanel(), true);
  co_await engine::WaitForSecondsRealtime{2};
  if (interstitial[k]) interstitial[k]->Show();
  co_await engine::WaitForSecondsRealtime{1};
  SetShown(LoadingPanel(), false);  // chosen again: the scene may have changed meanwhile
  co_await engine::WaitForSecondsRealtime{2};
  intersNo = k;
  RequestInterstitial(false);
}

void AdmobManager::ShowRewardBasedVideo() {
  if (!NetworkReachable()) return;
  for (int k = 0; k < 3; ++k) {
    if (!rewardBasedVideo[k] || !rewardBasedVideo[k]->IsLoaded()) continue;
    rewardBasedVideoNo = k;
    std::shared_ptr<sdk::ads::RewardedAd> ad = rewardBasedVideo[k];
    ad->Show();
    RequestRewardedVideo();  // the slot loads afresh; the ad on screen keeps its handlers
    engine::Log::Info("<color=red>Rewarded Video Show: </color> " + std::to_string(k));
    return;
  }
  for (auto& ad : rewardedInterstitialAd)
    if (ad) {
      std::shared_ptr<sdk::ads::RewardedInterstitialAd> held = ad;
      engine::Ref<AdmobManager> self(this);
      held->Show([self](const sdk::ads::Reward& r) {
        if (AdmobManager* m = self.get()) m->userEarnedRewardCallback(r);
      });
      return;
    }
  RequestRewardedInterstitialVideo();
}

void AdmobManager::ShowRewardedInterstitialAd() {
  for (auto& ad : rewardedInterstitialAd)
    if (ad) {
      std::shared_ptr<sdk::ads::RewardedInterstitialAd> held = ad;
      engine::Ref<AdmobManager> self(this);
      held->Show([self](const sdk::ads::Reward& r) {
        if (AdmobManager* m = self.get()) m->userEarnedRewardCallback(r);
      });
      return;
    }
}

}  // namespace game
