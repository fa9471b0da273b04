/*
 * Picks the receiver of each gameplay link at the moment of the call, from one shared pointer, so
 * a change through Install takes effect with the next call. The hook versions are not given the
 * engine.
 */
#include "game/gameplay/ride_links.h"

namespace game::links {

namespace {
// Not owned: whoever installs an object must keep it alive until it is replaced or cleared with
// nullptr.
Hooks* hooks = nullptr;
}

// Replaces the previous hooks without remembering them.
void Install(Hooks* h) { hooks = h; }

void TrafficDespawnAll(engine::Engine& e) { hooks ? hooks->TrafficDespawnAll() : real::TrafficDespawnAll(e); }
void TrafficSetActiveMap(engine::Engine& e, int mapId) {
  hooks ? hooks->TrafficSetActiveMap(mapId) : real::TrafficSetActiveMap(e, mapId);
}
void TrafficAddMonitored(engine::Engine& e, engine::Ref<engine::GameObject> anchor) {
  hooks ? hooks->TrafficAddMonitored(anchor) : real::TrafficAddMonitored(e, anchor);
}
void TrafficSpawnRandom(engine::Engine& e) {
  hooks ? hooks->TrafficSpawnRandom() : real::TrafficSpawnRandom(e);
}
// Hooks that don't override this report 0, however many spawns were requested.
int TrafficCount(engine::Engine& e) { return hooks ? hooks->TrafficCount() : real::TrafficCount(e); }
void AdsRequestInterstitial(engine::Engine& e, bool show) {
  hooks ? hooks->AdsRequestInterstitial(show) : real::AdsRequestInterstitial(e, show);
}
void AdsShowInterstitial(engine::Engine& e) {
  hooks ? hooks->AdsShowInterstitial() : real::AdsShowInterstitial(e);
}
void AdsShowRewardBasedVideo(engine::Engine& e) {
  hooks ? hooks->AdsShowRewardBasedVideo() : real::AdsShowRewardBasedVideo(e);
}
void Analytics(engine::Engine& e, const std::string& name, const Params& params) {
  hooks ? hooks->Analytics(name, params) : real::Analytics(e, name, params);
}
void CrossPromoResetMainBanners(engine::Engine& e) {
  hooks ? hooks->CrossPromoResetMainBanners() : real::CrossPromoResetMainBanners(e);
}

}  // namespace game::links
