// All four services in one object that only records what was asked: the test double, and what a
// bare engine without installed services falls back to.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "game/services/services.h"

namespace game {

class RecordingServices : public TrafficService,
                          public AdsService,
                          public AnalyticsService,
                          public CrossPromoService {
 public:
  Services services() { return {*this, *this, *this, *this}; }

  // traffic
  std::vector<int> maps;
  int despawns = 0, monitored = 0, spawns = 0, vehicles = 0;
  int roomFor = 1000;  // vehicles the map can take
  void DespawnAll() override { ++despawns, vehicles = 0; }
  void SetActiveMap(int m) override { maps.push_back(m); }
  void AddMonitored(engine::Ref<engine::GameObject>) override { ++monitored; }
  void SpawnRandom() override {
    ++spawns;
    if (vehicles < roomFor) ++vehicles;
  }
  int Count() override { return vehicles; }
  std::vector<engine::Vec3> positions;  // what Positions reports
  void Positions(std::vector<engine::Vec3>& out) override { out = positions; }

  // adverts
  int interstitialRequests = 0, interstitialShows = 0, rewardedShows = 0, rewardedRequests = 0;
  std::vector<bool> banners;
  void RequestInterstitial(bool) override { ++interstitialRequests; }
  void ShowInterstitial() override { ++interstitialShows; }
  void ShowRewardBasedVideo() override { ++rewardedShows; }
  void Banner(bool show) override { banners.push_back(show); }
  void RequestRewarded() override { ++rewardedRequests; }

  // analytics
  std::vector<std::pair<std::string, Params>> events;
  void Event(const std::string& n, const Params& p) override { events.emplace_back(n, p); }

  // cross-promotion
  int bannerResets = 0;
  void ResetMainBanners() override { ++bannerResets; }
};

}  // namespace game
