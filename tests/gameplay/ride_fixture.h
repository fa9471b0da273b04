// The gameplay scene in a headless engine set up as the game sets it up, with a fresh store and
// data folder per test and recording services in place of traffic, ads, analytics and
// cross-promotion.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_listener.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/store/prefs.h"
#include "engine/store/store.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ads/admob_manager.h"
#include "game/gameplay/game_manager.h"
#include "game/services/recording_services.h"
#include "headless_game.h"
#include "kit/motorbike_controller.h"

namespace test {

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
    game::AdmobManager::ResetStatics();
    e = std::make_unique<engine::Engine>();
    e->SetContentRoot(ContentFolder());
    setup = std::make_unique<game::Game>(*e, TestBackends(dir_, store_.get(), &services));
  }
  ~Ride() override {
    setup.reset();
    e.reset();
    game::AdmobManager::ResetStatics();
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

  game::RecordingServices links;  // what the ride asked of traffic, ads, analytics, cross-promotion
  game::Services services = links.services();
  std::unique_ptr<engine::Engine> e;
  std::unique_ptr<game::Game> setup;
  game::GameManager* gm = nullptr;

 private:
  std::filesystem::path dir_;
  std::unique_ptr<engine::Store> store_;
};

}  // namespace test
