// The one set-up of a run: every system the executable runs is there for the tests too, and the
// components reach the services it installs.
#include "game/game_setup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/nav/navigation.h"
#include "engine/net/http_system.h"
#include "engine/render/render_system.h"
#include "engine/store/prefs.h"
#include "engine/store/store.h"
#include "engine/store/store_commit.h"
#include "engine/ui/ui_system.h"
#include "game/ads/admob_manager.h"
#include "game/ads/ads_services.h"
#include "game/desktop/focus_pause.h"
#include "game/desktop/photo_key.h"
#include "game/desktop/ride_recorder.h"
#include "game/options/options_system.h"
#include "game/scene/quality_keeper.h"
#include "game/services/recording_services.h"
#include "headless_game.h"

namespace {

// Starts the game through its shared set-up in a headless engine and checks that the systems,
// scenes and services are in place. StartGame decides which services the components get: null
// keeps the real ones, while a given set replaces them. ServicesOf then finds the installed set
// through the engine, as the components do. A bare engine without the set-up shows the contrast,
// where calls are dropped with a warning.
class GameSetup : public ::testing::Test, public test::HeadlessRun {
 protected:
  GameSetup() : HeadlessRun("lanesplit_setup") {}
};

TEST_F(GameSetup, AddsEverySystemOfTheGameAndItsScenes) {
  StartGame(nullptr);
  EXPECT_NE(e->GetSystem<engine::HttpSystem>(), nullptr);
  EXPECT_NE(e->GetSystem<game::QualityKeeper>(), nullptr);
  EXPECT_NE(e->GetSystem<engine::StoreCommit>(), nullptr);
  EXPECT_NE(e->GetSystem<game::desktop::RideRecorder>(), nullptr);
  EXPECT_NE(e->GetSystem<engine::InputSystem>(), nullptr);
  EXPECT_NE(e->GetSystem<engine::UiSystem>(), nullptr);
  EXPECT_NE(e->GetSystem<engine::AudioSystem>(), nullptr);
  EXPECT_NE(e->GetSystem<engine::RenderSystem>(), nullptr);
  EXPECT_NE(e->GetSystem<game::options::OptionsSystem>(), nullptr);
  EXPECT_NE(e->GetSystem<game::desktop::FocusPause>(), nullptr);
  EXPECT_NE(e->GetSystem<game::desktop::PhotoKey>(), nullptr);
  EXPECT_NE(e->GetSystem<engine::Navigation>(), nullptr);
  EXPECT_NE(e->GetSystem<game::AdsFrame>(), nullptr);
  EXPECT_NE(e->GetSystem<game::ServicesSystem>(), nullptr);
  // The start scene, the menu and the ride, by the numbers that LoadScene takes.
  for (int scene : {0, 1, 2}) EXPECT_TRUE(e->IsSceneRegistered(scene)) << scene;
}

TEST_F(GameSetup, ComponentsReachTheServicesTheTestGives) {
  game::RecordingServices recorded;
  // Calls made through this set end up in the recorder's counters and lists, so the test can read
  // back what was asked for.
  const game::Services services = recorded.services();
  StartGame(&services);
  game::ServicesOf(*e).ads.ShowInterstitial();
  game::ServicesOf(*e).analytics.Event("E", {{"k", "v"}});
  EXPECT_EQ(recorded.interstitialShows, 1);
  // ASSERT, since the next line indexes the list and must not run on an empty one.
  ASSERT_EQ(recorded.events.size(), 1u);
  EXPECT_EQ(recorded.events[0].first, "E");
}

TEST_F(GameSetup, RealServicesStandStillWithoutTheirSubsystems) {
  StartGame(nullptr);
  const game::Services& s = game::ServicesOf(*e);
  s.traffic.SpawnRandom();  // no lane manager in an empty scene
  EXPECT_EQ(s.traffic.Count(), 0);
  s.crossPromo.ResetMainBanners();
  // The warning is what a lookup without installed services logs, so its absence shows that the
  // calls above reached the real set.
  EXPECT_FALSE(engine::Log::Contains("No game services installed"));
}

TEST(BareEngine, CallsWithoutInstalledServicesAreDroppedWithAWarning) {
  // The log is shared by the whole process. Clearing it first means that the warning found below
  // was written by this engine.
  engine::Log::Clear();
  engine::Log::SetEcho(false);
  engine::Engine e;
  game::ServicesOf(e).ads.ShowInterstitial();
  EXPECT_TRUE(engine::Log::Contains("No game services installed"));
  // Echo is process-wide as well, so it is switched back on for the tests that follow.
  engine::Log::SetEcho(true);
}

}  // namespace
