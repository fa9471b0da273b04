// Build settings of the adverts, the consent screen and analytics, read once
// from the settings file (content/settings.json, keys "ads.*", "links.*",
// "analytics.*"). Components copy what they need when they are made.
#pragma once

#include <array>
#include <string>

namespace engine {
class Settings;
}

namespace game {

struct AdsConfig {
  std::array<std::string, 3> interstitialIds, bannerIds, rewardedIds, rewardedInterstitialIds;
  // The ad vendor's published sample units, used instead of the slots' own when testAds is set.
  std::string sampleInterstitialId, sampleBannerId, sampleRewardedId;
  bool testAds = false;
  bool loadBannerInStart = true;
  std::string bannerAdsize = "StandardBanner_320x50";  // a BannerAdSizes name
  std::string bannerAdPosition = "Bottom";             // an AdPosition name
  std::string privacyPolicy1, privacyPolicy2;          // consent screen: IsThisQuarnel set, cleared
  std::string storePage, developerPage;                // Rate Us and More Games
  std::string network = "desktop";                     // "desktop" or "scripted"
  float latencySeconds = 1.5f, fillRate = 1, rewardedSeconds = 5, interstitialSeconds = 5;
  std::string analyticsFile = "analytics.jsonl";

  static AdsConfig FromSettings(const engine::Settings& settings);
  // The configuration of this run (the built-in defaults until Set is called).
  static const AdsConfig& Current();
  static void Set(AdsConfig config);
};

}  // namespace game
