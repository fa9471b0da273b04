// A gamepad plugged in during a ride drives the bike with the default bindings at once, and
// one pulled out mid-press lets go of everything.
#include "desktop_fixture.h"

namespace {

class Gamepad : public test::Desktop {};

TEST_F(Gamepad, PluggedInMidRideItDrivesTheBikeAndUnpluggedItLetsGo) {
  Open();
  Load();
  Run(5);
  ASSERT_FALSE(engine::Input::gamepadConnected());
  Pad(SDL_CONTROLLERDEVICEADDED);
  Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  Button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
  Run(2.f / 60);
  EXPECT_TRUE(engine::Input::gamepadConnected());
  kit::MotorbikeController* bike = gm->bikeScript.get();
  ASSERT_NE(bike, nullptr);
  EXPECT_EQ(bike->throttleInput, 1.f);
  EXPECT_EQ(bike->steerInput, -1.f);
  EXPECT_TRUE(bike->boosting);

  Pad(SDL_CONTROLLERDEVICEREMOVED);
  Run(2.f / 60);
  EXPECT_FALSE(engine::Input::gamepadConnected());
  EXPECT_EQ(bike->throttleInput, 0.f);
  EXPECT_EQ(bike->steerInput, 0.f) << "the d-pad is not left held";
  EXPECT_FALSE(bike->boosting);

  // Start pauses, as the pause button does.
  Pad(SDL_CONTROLLERDEVICEADDED);
  Button(SDL_CONTROLLER_BUTTON_START, true);
  Run(2.f / 60);
  EXPECT_TRUE(Shown(gm->PausePanel));
}

}  // namespace
