// AdmobManager: the one component through which the game loads and shows
// adverts. Three slots per kind (0, 1, 2), each with its own ad unit; a show
// takes whichever slot is ready. It pays finished rewarded adverts to the live
// scene controllers by the stored reward-kind flags, and carries the analytics
// wrappers. One instance lives for the whole run across scene loads (later
// copies destroy themselves); reach it with AdmobManager::Get(), which makes
// one when the run started in a scene without it.
//
// SDK events arrive on the main thread (the ads SDK raises them at frame
// start or inside the call that caused them), so the handlers below touch
// the scene directly.
//
// Files: admob_manager.cpp (instance, start-up, requests, handlers),
// admob_show.cpp (showing and the delayed interstitial), admob_reward.cpp
// (reward dispatch), admob_analytics.cpp (analytics wrappers).
#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/registry.h"
#include "sdk/ads/ads.h"

namespace game {

enum class BannerAdSizes : int32_t {
  StandardBanner_320x50,
  LargeBanner_320x100,
  IABMediumRectangle_300x250,
  IABBanner_468x60,
  Leaderboard_728x90,
  SmartBanner,
};

}  // namespace game
LS_ENUM(game::BannerAdSizes, "StandardBanner_320x50", "LargeBanner_320x100", "IABMediumRectangle_300x250",
        "IABBanner_468x60", "Leaderboard_728x90", "SmartBanner")
LS_ENUM(sdk::ads::AdPosition, "Top", "Bottom", "TopLeft", "TopRight", "BottomLeft", "BottomRight", "Center",
        "Custom")

namespace game {

class AdmobManager : public engine::Component {
  LS_COMPONENT(AdmobManager)
 public:
  AdmobManager();

  // --- settings (from the build settings; a scene may override them) ---
  std::string ANDROID_InterstitialId0, ANDROID_InterstitialId1, ANDROID_InterstitialId2;
  std::string ANDROID_BannerId0, ANDROID_BannerId1, ANDROID_BannerId2;
  std::string ANDROID_RewardedIdMy0, ANDROID_RewardedIdMy1, ANDROID_RewardedIdMy2;
  std::string ANDROID_RewardedInterstitialId0, ANDROID_RewardedInterstitialId1,
      ANDROID_RewardedInterstitialId2;
  BannerAdSizes bannerAdsize = BannerAdSizes::StandardBanner_320x50;
  sdk::ads::AdPosition bannerAdPosition = sdk::ads::AdPosition::Bottom;
  bool loadBannerInStart = true;
  bool testAds = false;

  // --- run-time state ---
  int32_t NpaValue = 1;
  std::string adUnitId;  // of the latest rewarded-video or rewarded-interstitial request

  // --- one copy per process, shared by every path ---
  static engine::Ref<AdmobManager> instance;
  static int32_t intersNo, bannerNo, rewardBasedVideoNo, rewardInterBasedVideoNo;

  // The live ad manager; made (on an object that survives scene loads) when there is none.
  static AdmobManager* Get();

  void Awake() override;
  void Start() override;

  // --- interstitials ---
  void RequestInterstitial(bool showInstantly);
  void ShowInterstitial();
  engine::Routine wait_advert0() { return WaitAdvert(0); }
  engine::Routine wait_advert1() { return WaitAdvert(1); }
  engine::Routine wait_advert2() { return WaitAdvert(2); }

  // --- banners ---
  void RequestBanner();
  void RequestBanner(engine::Vec2 custom_BannerSize, engine::Vec2 custom_BannerPos);
  void RequestBanner(sdk::ads::AdSize BannerSize, sdk::ads::AdPosition BannerPos, bool Hide);
  void ShowBannerAd();
  void HideBannerAd();
  void DestroyBannerAd();  // the slot counts as empty afterwards

  // --- rewarded videos and rewarded interstitials ---
  void RequestRewardedVideo();
  void ShowRewardBasedVideo();
  bool IsVideoAdReady0() { return IsVideoAdReady(0); }
  bool IsVideoAdReady1() { return IsVideoAdReady(1); }
  bool IsVideoAdReady2() { return IsVideoAdReady(2); }
  void RequestRewardedInterstitialVideo();
  void ShowRewardedInterstitialAd();
  void GiveReward();

  // --- SDK event handlers ---
  void HandleInterstitialLoaded();
  void HandleInterstitialFailedToLoad(const sdk::ads::AdError& error);
  void HandleInterstitialOpened();
  void HandleInterstitialClosed();
  void HandleAdLoaded();
  void HandleAdFailedToLoad(const sdk::ads::AdError& error);
  void HandleAdOpened();
  void HandleAdClosed();
  void HandleRewardedAdLoaded();
  void HandleRewardedAdFailedToLoad(const sdk::ads::AdError& error);
  void HandleRewardedAdOpening();
  void HandleRewardedAdFailedToShow(const sdk::ads::AdError& error);
  void HandleUserEarnedReward(const sdk::ads::Reward& reward);
  void HandleRewardedAdClosed();
  void HandleAdFailedToPresent(const sdk::ads::AdError& error);
  void HandleAdDidPresent();
  void HandleAdDidDismiss();
  void HandlePaidEvent(const sdk::ads::AdValue& value);
  void AdLoadCallback(std::shared_ptr<sdk::ads::RewardedInterstitialAd> ad, const sdk::ads::AdError* error);
  void userEarnedRewardCallback(const sdk::ads::Reward& reward);

  // --- analytics wrappers (parameters in argument order) ---
  using S = const std::string&;
  void OneParamAnalyticsFunc(S EventName, S param1, S param1Value);
  void TwoParamAnalyticsFunc(S EventName, S param1, S param1Value, S param2, S param2Value);
  void ThreeParamAnalyticsFunc(S EventName, S param1, S param1Value, S param2, S param2Value, S param3,
                               S param3Value);
  void FourParamAnalyticsFunc(S EventName, S param1, S param1Value, S param2, S param2Value, S param3,
                              S param3Value, S param4, S param4Value);
  void FiveParamAnalyticsFunc(S EventName, S param1, S param1Value, S param2, S param2Value, S param3,
                              S param3Value, S param4, S param4Value, S param5, S param5Value);
  void SixParamAnalyticsFunc(S EventName, S param1, S param1Value, S param2, S param2Value, S param3,
                             S param3Value, S param4, S param4Value, S param5, S param5Value, S param6,
                             S param6Value);
  void SevenParamAnalyticsFunc(S EventName, S param1, S param1Value, S param2, S param2Value, S param3,
                               S param3Value, S param4, S param4Value, S param5, S param5Value, S param6,
                               S param6Value, S param7, S param7Value);
  void EightParamAnalyticsFunc(S EventName, S param1, S param1Value, S param2, S param2Value, S param3,
                               S param3Value, S param4, S param4Value, S param5, S param5Value, S param6,
                               S param6Value, S param7, S param7Value, S param8, S param8Value);

  // The slots, as the SDK's ad objects (nullptr = empty).
  std::array<std::shared_ptr<sdk::ads::InterstitialAd>, 3> interstitial;
  std::array<std::shared_ptr<sdk::ads::BannerView>, 3> bannerView;
  std::array<std::shared_ptr<sdk::ads::RewardedAd>, 3> rewardBasedVideo;
  std::array<std::shared_ptr<sdk::ads::RewardedInterstitialAd>, 3> rewardedInterstitialAd;

  // Tests: the statics back to a fresh process.
  static void ResetStatics();

  static void Describe(engine::TypeBuilder<AdmobManager>& b);

 private:
  engine::Routine WaitAdvert(int k);
  bool IsVideoAdReady(int k) const;
  sdk::ads::AdRequest NpaRequest() const;
  sdk::ads::AdSize StandardBannerSize() const;
  template <class Make>
  void BannerFrame(Make make);
  engine::GameObject* LoadingPanel() const;
  bool duplicate_ = false;
};

}  // namespace game
