// A throttle kept held (W or the pad's right trigger) through whatever lets go of the bike's
// controls drives again as soon as the ride gives control back, and keys that are not held
// never take an on-screen button's press away.
#include <functional>

#include "desktop_fixture.h"

namespace {

class HeldControls : public test::Desktop {};

TEST_F(HeldControls, AThrottleKeptHeldDrivesAgainWhenControlComesBack) {
  Open();
  Load();
  Run(5);
  kit::MotorbikeController* bike = gm->bikeScript.get();
  ASSERT_NE(bike, nullptr);

  struct Driver {
    const char* name;
    std::function<void(bool)> hold;
  };
  const Driver drivers[] = {
      {"W", [](bool on) { Key(SDLK_w, on); }},
      {"right trigger",
       [](bool on) {
         if (on) Pad(SDL_CONTROLLERDEVICEADDED);
         Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, on ? 32767 : 0);
       }},
  };
  struct Interruption {
    const char* name;
    std::function<void()> run;  // ends with control given back
  };
  const Interruption interruptions[] = {
      {"water respawn",
       [&] {
         gm->DroppedIntoWater();
         Run(3);
       }},
      {"pause",
       [&] {
         gm->Pause_Resume();
         Run(0.5f);
         gm->Pause_Resume();
       }},
      {"running dry",
       [&] {
         gm->count = 0;
         gm->Timer_Start();
         Run(5.5f);  // the refill
         gm->OnClickFuelFill();
       }},
  };
  for (const Driver& d : drivers)
    for (const Interruption& i : interruptions) {
      SCOPED_TRACE(std::string(d.name) + " through " + i.name);
      d.hold(true);
      Run(2.f / 60);
      ASSERT_EQ(bike->throttleInput, 1.f);
      i.run();
      Run(2.f / 60);
      EXPECT_TRUE(bike->controlActive);
      EXPECT_EQ(bike->throttleInput, 1.f);
      d.hold(false);
      Run(2.f / 60);
      EXPECT_EQ(bike->throttleInput, 0.f) << "let go";
    }

  gm->Accelration(1);  // the on-screen GAS button
  Run(2.f / 60);
  EXPECT_EQ(bike->throttleInput, 1.f) << "idle keys leave it alone";
}

}  // namespace
