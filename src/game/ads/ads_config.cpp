/*
 * Converts a settings object into the advert, link and analytics configuration and keeps one copy
 * for the process. FromSettings touches no shared state; Set replaces the stored copy and Current
 * hands it out. Set has to run before components copy their values, because a later call does not
 * reach those copies.
 */
#include "game/ads/ads_config.h"

#include <optional>

#include "engine/host/settings.h"

namespace game {

namespace {
// Empty until the first Set or Current; being a function-local static, it is built on first use.
std::optional<AdsConfig>& Stored() {
  static std::optional<AdsConfig> config;
  return config;
}
// The result has three entries whatever the list holds: with two ids the last slot stays an empty
// string, and a fourth id is ignored.
std::array<std::string, 3> Three(const engine::Settings& s, const char* key) {
  std::array<std::string, 3> out;
  auto list = s.GetStringList(key);
  for (size_t i = 0; i < out.size() && i < list.size(); ++i) out[i] = list[i];
  return out;
}
}  // namespace

AdsConfig AdsConfig::FromSettings(const engine::Settings& s) {
  // Each member is assigned below, so the initialisers in the struct do not act as fallbacks here.
  AdsConfig c;
  c.interstitialIds = Three(s, "ads.interstitial_ids");
  c.bannerIds = Three(s, "ads.banner_ids");
  c.rewardedIds = Three(s, "ads.rewarded_ids");
  c.rewardedInterstitialIds = Three(s, "ads.rewarded_interstitial_ids");
  c.sampleInterstitialId = s.GetString("ads.sample.interstitial_id");
  c.sampleBannerId = s.GetString("ads.sample.banner_id");
  c.sampleRewardedId = s.GetString("ads.sample.rewarded_id");
  c.testAds = s.GetBool("ads.test_ads");
  c.loadBannerInStart = s.GetBool("ads.load_banner_in_start");
  c.bannerAdsize = s.GetString("ads.banner_size");
  c.bannerAdPosition = s.GetString("ads.banner_position");
  c.privacyPolicy1 = s.GetString("links.privacy_policy_1");
  c.privacyPolicy2 = s.GetString("links.privacy_policy_2");
  c.storePage = s.GetString("links.store_page");
  c.developerPage = s.GetString("links.developer_page");
  c.network = s.GetString("ads.network");
  c.latencySeconds = s.GetFloat("ads.sim.latency_seconds");
  c.fillRate = s.GetFloat("ads.sim.fill_rate");
  c.rewardedSeconds = s.GetFloat("ads.sim.rewarded_seconds");
  c.interstitialSeconds = s.GetFloat("ads.sim.interstitial_seconds");
  c.analyticsFile = s.GetString("analytics.file");
  return c;
}

const AdsConfig& AdsConfig::Current() {
  if (!Stored()) Stored() = FromSettings(engine::Settings::Defaults());
  return *Stored();
}

void AdsConfig::Set(AdsConfig config) { Stored() = std::move(config); }

}  // namespace game
