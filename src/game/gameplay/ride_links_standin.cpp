// Stand-in for the links while traffic, adverts, analytics and cross-promotion are not linked
// in: each call leaves a log line; the traffic count follows the spawn requests so a fill ends.
#include <string>

#include "engine/core/log.h"
#include "game/gameplay/ride_links.h"

namespace game::links::real {

namespace {
int standinVehicles = 0;
}

void TrafficDespawnAll(engine::Engine&) {
  standinVehicles = 0;
  engine::Log::Info("traffic: despawn all");
}
void TrafficSetActiveMap(engine::Engine&, int mapId) {
  engine::Log::Info("traffic: active map " + std::to_string(mapId));
}
void TrafficAddMonitored(engine::Engine&, engine::Ref<engine::GameObject>) {
  engine::Log::Info("traffic: monitored anchor added");
}
void TrafficSpawnRandom(engine::Engine&) { ++standinVehicles; }
int TrafficCount(engine::Engine&) { return standinVehicles; }

void AdsRequestInterstitial(engine::Engine&, bool show) {
  engine::Log::Info(std::string("ads: request interstitial") + (show ? " and show" : ""));
}
void AdsShowInterstitial(engine::Engine&) { engine::Log::Info("ads: show interstitial"); }
void AdsShowRewardBasedVideo(engine::Engine&) { engine::Log::Info("ads: show rewarded video"); }

void Analytics(engine::Engine&, const std::string& name, const Params& params) {
  std::string line = "analytics: " + name;
  for (const auto& [k, v] : params) line += " " + k + "=" + v;
  engine::Log::Info(line);
}

void CrossPromoResetMainBanners(engine::Engine&) { engine::Log::Info("crosspromo: reset main banners"); }

}  // namespace game::links::real
