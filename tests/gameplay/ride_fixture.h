// The gameplay scene in a headless engine with a fresh store per test, the presentation
// services on their null back ends, and recording hooks in place of traffic, ads and analytics.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/audio_types.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/render/render_system.h"
#include "engine/render/render_types.h"
#include "engine/store/prefs.h"
#include "engine/store/store.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_types.h"
#include "game/game_types.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/ride_links.h"
#include "headless_game.h"
#include "kit/motorbike_controller.h"

namespace test {

// Counts what the ride asks of traffic, ads, analytics and cross-promotion.
struct RecordingLinks : game::links::Hooks {
  std::vector<int> maps;
  int despawns = 0, monitored = 0, spawns = 0, vehicles = 0, interstitialRequests = 0, interstitialShows = 0;
  int bannerResets = 0, rewardedShows = 0;
  std::vector<std::pair<std::string, game::links::Params>> events;
  int roomFor = 1000;  // vehicles the map can take
  void TrafficDespawnAll() override { ++despawns, vehicles = 0; }
  void TrafficSetActiveMap(int m) override { maps.push_back(m); }
  void TrafficAddMonitored(engine::Ref<engine::GameObject>) override { ++monitored; }
  void TrafficSpawnRandom() override {
    ++spawns;
    if (vehicles < roomFor) ++vehicles;
  }
  int TrafficCount() override { return vehicles; }
  void AdsRequestInterstitial(bool) override { ++interstitialRequests; }
  void AdsShowInterstitial() override { ++interstitialShows; }
  void AdsShowRewardBasedVideo() override { ++rewardedShows; }
  void Analytics(const std::string& n, const game::links::Params& p) override { events.emplace_back(n, p); }
  void CrossPromoResetMainBanners() override { ++bannerResets; }
};

class Ride : public ::testing::Test {
 protected:
  Ride() {
    dir_ = FreshTempFolder("lanesplit_ride");
    store_ = engine::Store::Open(dir_ / "prefs.db");
    engine::Prefs::Bind(store_.get());
    engine::Log::Clear();
    engine::Log::SetEcho(false);
    engine::Input::Reset();
    engine::AudioListener::SetVolume(1);
    game::links::Install(&links);
    RegisterAllTypes();
    e = std::make_unique<engine::Engine>();
    e->SetContentRoot(ContentFolder());
    AddHeadlessPresentation(*e);
    e->RegisterScene({2, "ride", "scenes/ride.json", {}});
  }
  ~Ride() override {
    e.reset();
    game::links::Install(nullptr);
    engine::Prefs::Bind(nullptr);
    store_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    engine::Log::SetEcho(true);
  }

  void Load() {
    std::string error;
    ASSERT_TRUE(e->LoadScene(2, &error)) << error;
    gm = game::GameManager::Instance.get();
    ASSERT_NE(gm, nullptr);
  }
  // Runs frames of 1/60 s until `seconds` of real time have passed.
  void Run(float seconds) { RunFrames(*e, seconds); }
  // The key goes down in one frame and up in the next.
  void Press(const char* key) { PressKey(*e, key); }
  bool Shown(const engine::Ref<engine::GameObject>& g) const { return g && g->activeSelf(); }
  kit::MotorbikeController* bike() const { return gm->bikeScript.get(); }
  int Count(const std::string& rootName) const {
    int n = 0;
    for (auto* r : e->roots())
      if (r->name == rootName && !r->destroyed()) ++n;
    return n;
  }

  // A new run on the same data folder: the engine and the store closed and opened again.
  void Restart() {
    e.reset();
    engine::Prefs::Bind(nullptr);
    store_.reset();
    store_ = engine::Store::Open(dir_ / "prefs.db");
    engine::Prefs::Bind(store_.get());
    e = std::make_unique<engine::Engine>();
    e->SetContentRoot(ContentFolder());
    AddHeadlessPresentation(*e);
    e->RegisterScene({2, "ride", "scenes/ride.json", {}});
    gm = nullptr;
  }
  const std::filesystem::path& dir() const { return dir_; }
  engine::Store& store() { return *store_; }

  RecordingLinks links;
  std::unique_ptr<engine::Engine> e;
  game::GameManager* gm = nullptr;

 private:
  std::filesystem::path dir_;
  std::unique_ptr<engine::Store> store_;
};

}  // namespace test
