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

class Ride : public ::testing::Test, public HeadlessRun {
 protected:
  Ride() : HeadlessRun("lanesplit_ride") { StartGame(&services); }
  ~Ride() override { StopGame(); }  // before the recording services go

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

  // A new run on the same data folder: the game, the engine and the store closed and opened again.
  void Restart() {
    RestartGame(&services);
    gm = nullptr;
  }

  game::RecordingServices links;  // what the ride asked of traffic, ads, analytics, cross-promotion
  game::Services services = links.services();
  game::GameManager* gm = nullptr;
};

}  // namespace test
