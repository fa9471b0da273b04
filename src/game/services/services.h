// The calls the ride and the menu make into the other subsystems (traffic, adverts, analytics, the
// cross-promotion feed), one small interface each. The real subsystems implement them (traffic/,
// ads/, crosspromo/); RecordingServices (recording_services.h) stands in for all four in tests.
// The game's set-up installs a set on the engine; components reach it with ServicesOf(engine).
//
// Adding a call: one method here, its real implementation, and its recording one.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace game {

class TrafficService {
 public:
  virtual ~TrafficService() = default;
  virtual void DespawnAll() = 0;
  virtual void SetActiveMap(int mapId) = 0;
  virtual void AddMonitored(engine::Ref<engine::GameObject> anchor) = 0;
  virtual void SpawnRandom() = 0;  // random road and lane; may add nothing
  virtual int Count() = 0;         // vehicles on the roads now
  // Where the vehicles are now (world positions), replacing what `out` held.
  virtual void Positions(std::vector<engine::Vec3>& out) = 0;
};

class AdsService {
 public:
  virtual ~AdsService() = default;
  virtual void RequestInterstitial(bool show) = 0;
  virtual void ShowInterstitial() = 0;
  virtual void ShowRewardBasedVideo() = 0;  // after the caller set the reward-kind flags
  virtual void Banner(bool show) = 0;       // shows or hides the banner held
  virtual void RequestRewarded() = 0;       // a fresh rewarded video and rewarded interstitial
};

class AnalyticsService {
 public:
  using Params = std::vector<std::pair<std::string, std::string>>;
  virtual ~AnalyticsService() = default;
  // An event with string parameters, sent in order.
  virtual void Event(const std::string& name, const Params& params) = 0;
};

class CrossPromoService {
 public:
  virtual ~CrossPromoService() = default;
  virtual void ResetMainBanners() = 0;
};

// One set of services.
struct Services {
  TrafficService& traffic;
  AdsService& ads;
  AnalyticsService& analytics;
  CrossPromoService& crossPromo;
};

// Holds the installed set in the engine's system registry, and with `keep` the implementations,
// so they last until the engine's objects are gone. Without `keep` the caller outlives the engine.
class ServicesSystem : public engine::System {
 public:
  explicit ServicesSystem(Services services, std::shared_ptr<void> keep = {})
      : services_(services), keep_(std::move(keep)) {}
  const Services& services() const { return services_; }

 private:
  Services services_;
  std::shared_ptr<void> keep_;
};

// The set installed on `engine`. An engine without one (a bare test engine) gets a shared
// recording set, with a log line the first time, so a call is never lost in silence.
const Services& ServicesOf(engine::Engine& engine);

}  // namespace game
