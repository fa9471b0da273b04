// The demo autopilot keeps the bike on the roads of every city.
#include "engine/core/layers.h"
#include "engine/physics/physics.h"
#include "game/gameplay/ride_autopilot.h"
#include "ride_fixture.h"

using namespace engine;

namespace test {
namespace {

TEST_F(Ride, AutopilotStaysOnTheRoads) {
  for (int city : {0, 1}) {
    Prefs::SetInt("CityNo", city);
    Load();
    e->CreateObject("Autopilot")->AddComponent<game::RideAutopilot>();
    Run(3.5f);
    const LayerMask road = LayerMask::Of(Layers::NameToLayer("Road"));
    int onRoad = 0, samples = 0;
    float travelled = 0;
    Vec3 last = gm->Player->position();
    for (int s = 0; s < 40; ++s) {
      Run(1);
      Vec3 p = gm->Player->position();
      travelled += glm::length(p - last);
      last = p;
      RaycastHit hit;
      ++samples;
      if (Physics::Raycast(p + Vec3(0, 2, 0), Vec3(0, -1, 0), hit, 5, road)) ++onRoad;
    }
    EXPECT_GE(onRoad, samples * 9 / 10) << "city " << city;
    EXPECT_GT(travelled, 250) << "city " << city;
  }
}

}  // namespace
}  // namespace test
