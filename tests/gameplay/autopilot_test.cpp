// The demo autopilot: a lap of the ring town on the roads, and a ride that goes on past an
// empty tank and takes a mission offer, all through the input layer.
#include "engine/core/layers.h"
#include "engine/physics/physics.h"
#include "game/gameplay/ride_autopilot.h"
#include "game/progress/keys.h"
#include "ride_fixture.h"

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

}  // namespace
}  // namespace test
