// The advert and analytics services. Adverts go to the ad manager (it survives scene loads, so it
// is there whichever scene the run started in; without one a call only leaves a log line);
// events go to the current analytics SDK.
#pragma once

#include "game/services/services.h"

namespace game {

class AdmobAds : public AdsService {
 public:
  void RequestInterstitial(bool show) override;
  void ShowInterstitial() override;
  void ShowRewardBasedVideo() override;
  void Banner(bool show) override;
  void RequestRewarded() override;
};

class SdkAnalytics : public AnalyticsService {
 public:
  void Event(const std::string& name, const Params& params) override;
};

}  // namespace game
