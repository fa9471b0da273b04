// The demo autopilot: a lap of the ring town on the roads, and a ride that goes on past an
// empty tank and takes a mission offer, all through the input layer.
#include <cmath>
#include <random>

#include "engine/core/layers.h"
#include "engine/physics/physics.h"
#include "game/gameplay/ride_autopilot.h"
#include "game/progress/keys.h"
#include "ride_fixture.h"
#include "sdk/ads/desktop_overlay.h"

using namespace engine;

namespace test {
namespace {

TEST_F(Ride, AutopilotStaysOnTheRoads) {
  Prefs::SetInt("CityNo", 0);
  Load();
  e->AddSystem<game::RideAutopilot>(*e);
  Run(3.5f);
  const LayerMask road = LayerMask::Of(Layers::NameToLayer("Road"));
  int onRoad = 0, samples = 0;
  float travelled = 0;
  Vec3 last = gm->Player->position();
  for (int s = 0; s < 15; ++s) {
    Run(1);
    Vec3 p = gm->Player->position();
    travelled += glm::length(p - last);
    last = p;
    RaycastHit hit;
    ++samples;
    if (Physics::Raycast(p + Vec3(0, 2, 0), Vec3(0, -1, 0), hit, 5, road)) ++onRoad;
  }
  EXPECT_GE(onRoad, samples * 9 / 10);
  EXPECT_GT(travelled, 90);
}

// Out of fuel the autopilot presses the refill button once it shows and rides on; in mission
// mode it accepts the offer.
TEST_F(Ride, AutopilotRefuelsAndTakesOffers) {
  Prefs::SetInt("CityNo", 0);
  Prefs::SetInt(game::Keys::LevelMode, 1);
  Load();
  auto* pilot = e->AddSystem<game::RideAutopilot>(*e);
  Run(3.5f);
  gm->count = 1;  // one tick left in the tank
  Run(3);
  ASSERT_TRUE(Shown(gm->Fuel_Panel)) << "out of fuel";
  Run(7);  // 5 s of refill, then a moment to read the panel
  EXPECT_FALSE(Shown(gm->Fuel_Panel)) << "the autopilot went on from the fuel panel";
  EXPECT_GE(gm->count, 118) << "a full tank";
  EXPECT_GE(pilot->clicks(), 1);
  Run(3);
  EXPECT_GT(bike()->speed, 5) << "riding again";
  // The first offer comes 12 s after the display opened.
  Run(3);
  EXPECT_TRUE(gm->mission_continue) << "the offer was taken";
  EXPECT_TRUE(gm->CurrentMission);
}

// The heading search skips headings that cannot win; it must still pick what trying every
// heading would pick, ties included.
// An ad over the ride waits a few seconds, as a player reads it, and is then closed; one that opens
// later is seen too.
TEST_F(Ride, AutopilotClosesAdsOverTheRide) {
  Prefs::SetInt("CityNo", 0);
  Load();
  auto* pilot = e->AddSystem<game::RideAutopilot>(*e);
  Run(3.5f);
  sdk::ads::DesktopAdOverlay overlay;
  int closed = 0;
  for (int ad = 0; ad < 2; ++ad) {
    overlay.Open(sdk::ads::AdKind::Interstitial, "test-interstitial", [&] {
      ++closed;
      overlay.Close();
    });
    Run(3);
    EXPECT_TRUE(overlay.open()) << "closed before a player would have read it";
    Run(5);
    EXPECT_FALSE(overlay.open()) << "ad " << ad << " left open";
  }
  EXPECT_EQ(closed, 2);
  EXPECT_GE(pilot->clicks(), 2);
}

TEST(AutopilotHeading, PicksWhatTryingEveryHeadingPicks) {
  std::mt19937 rng(7);
  int tried = 0, rounds = 0;
  for (float reach : {28.f, 10.f, 2.f}) {
    for (int round = 0; round < 400; ++round, ++rounds) {
      float clear[13];
      const int steps = int(reach / 3);
      for (float& c : clear) c = 3.f * float(std::uniform_int_distribution<int>(round % 2 ? steps - 1 : 0, steps)(rng));
      for (float& c : clear) c = std::max(c, 0.f);
      const float choice = -90.f + 15.f * float(std::uniform_int_distribution<int>(0, 12)(rng));
      float bestScore = -1e9f, best = 0, bestClear = 0;
      for (int i = 0; i < 13; ++i) {
        const float off = -90.f + 15.f * float(i);
        const float score = clear[i] - std::fabs(off) * 0.05f - std::fabs(off - choice) * 0.08f;
        if (score > bestScore) bestScore = score, best = off, bestClear = clear[i];
      }
      const game::HeadingChoice got = game::RideAutopilot::ChooseHeading(choice, reach, [&](float off) {
        ++tried;
        return clear[int(std::lround((off + 90.f) / 15.f))];
      });
      ASSERT_EQ(got.offset, best) << "reach " << reach << " round " << round;
      ASSERT_EQ(got.clear, bestClear) << "reach " << reach << " round " << round;
    }
  }
  EXPECT_LT(tried, rounds * 13 / 2);  // most headings need no look
}

}  // namespace
}  // namespace test
