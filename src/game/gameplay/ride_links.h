// Every call the gameplay controller makes into traffic, adverts, analytics and the
// cross-promotion feed, in one place. The free functions below forward to `real::` (written in
// ride_links_standin.cpp until those subsystems are linked in, then forwarding to
// TrafficLaneManager, AdmobManager and Vexil_Manager), or to the Hooks a test installs.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/ref.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace game::links {

using Params = std::vector<std::pair<std::string, std::string>>;

// --- traffic ---
void TrafficDespawnAll(engine::Engine& e);
void TrafficSetActiveMap(engine::Engine& e, int mapId);
void TrafficAddMonitored(engine::Engine& e, engine::Ref<engine::GameObject> anchor);
void TrafficSpawnRandom(engine::Engine& e);  // random road and lane; may add nothing
int TrafficCount(engine::Engine& e);         // vehicles on the roads now

// --- adverts ---
void AdsRequestInterstitial(engine::Engine& e, bool show);
void AdsShowInterstitial(engine::Engine& e);
void AdsShowRewardBasedVideo(engine::Engine& e);

// --- analytics: an event with string parameters ---
void Analytics(engine::Engine& e, const std::string& name, const Params& params);

// --- cross-promotion ---
void CrossPromoResetMainBanners(engine::Engine& e);

// Stands in for all of the above while installed (tests, tools); nullptr restores the real ones.
struct Hooks {
  virtual ~Hooks() = default;
  virtual void TrafficDespawnAll() {}
  virtual void TrafficSetActiveMap(int) {}
  virtual void TrafficAddMonitored(engine::Ref<engine::GameObject>) {}
  virtual void TrafficSpawnRandom() {}
  virtual int TrafficCount() { return 0; }
  virtual void AdsRequestInterstitial(bool) {}
  virtual void AdsShowInterstitial() {}
  virtual void AdsShowRewardBasedVideo() {}
  virtual void Analytics(const std::string&, const Params&) {}
  virtual void CrossPromoResetMainBanners() {}
};
void Install(Hooks* hooks);

namespace real {
void TrafficDespawnAll(engine::Engine& e);
void TrafficSetActiveMap(engine::Engine& e, int mapId);
void TrafficAddMonitored(engine::Engine& e, engine::Ref<engine::GameObject> anchor);
void TrafficSpawnRandom(engine::Engine& e);
int TrafficCount(engine::Engine& e);
void AdsRequestInterstitial(engine::Engine& e, bool show);
void AdsShowInterstitial(engine::Engine& e);
void AdsShowRewardBasedVideo(engine::Engine& e);
void Analytics(engine::Engine& e, const std::string& name, const Params& params);
void CrossPromoResetMainBanners(engine::Engine& e);
}  // namespace real

}  // namespace game::links
