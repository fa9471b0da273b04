// RideAutopilot: a player made of code for demo runs. Between frames it looks at the ride and
// answers through the input layer, as a gamepad and a mouse would: the left stick steers along
// the longest clear stretch of road (layer "Road", not blocked by "Buildings"), the triggers hold
// a cruising speed, a stuck bike backs out and a fallen one is reset with X; panels that wait for
// the player (the fuel panel once refilled, a mission offer, a mission's result, the rating
// prompt) and a finished ad get a click on the button a player would press. Because all of it
// is input, a ride it drives is recorded like any other and replays without it.
//
// Add it before the input system, so what it feeds is this frame's input for every reader.
#pragma once

#include <functional>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/ref.h"

namespace game {

struct HeadingChoice {
  float offset = 0;  // degrees from straight ahead
  float clear = 0;   // metres of road clear along it
};

class RideAutopilot : public engine::System {
 public:
  explicit RideAutopilot(engine::Engine& engine) : engine_(engine) {}
  float cruiseSpeed = 40;  // km/h
  float lookAhead = 28;    // metres

  void FrameStart() override;
  // Panels and ads answered so far (tests, the demo's status).
  int clicks() const { return clicks_; }

  // The best of the headings -90..90 degrees in steps of 15 from straight ahead: the most clear
  // road, less a little for turning away and for leaving the heading followed (`choice`); ties go
  // to the leftmost. `clearRoad(offset)` measures a heading: a multiple of 3 m up to `reach`.
  static HeadingChoice ChooseHeading(float choice, float reach, const std::function<float(float)>& clearRoad);

 private:
  // Presses what a waiting panel or ad asks for; true while the ride waits on one.
  bool AnswerPanels();
  // A click on the middle of the button at `path` under the root object `root`, when shown.
  bool Click(std::string_view root, std::string_view path);
  void Pad(int axis, float value);
  void PadButton(int button, bool down);
  void Release();

  engine::Engine& engine_;
  float stuckFor_ = 0, backingFor_ = 0;
  float choice_ = 0;      // heading offset being followed, degrees
  float adOpenFor_ = 0;   // real seconds the ad on screen has been up
  engine::Ref<engine::GameObject> adOverlay_;
  int adLookIn_ = 0;  // frames until the next look for an ad overlay
  float panelUpFor_ = 0;  // real seconds a waiting panel has been up
  int backingSide_ = 1;
  int backOuts_ = 0;  // in a row, with no riding between: a player would reset the bike then
  int clicks_ = 0;
  bool resetHeld_ = false;
  float steer_ = 0, throttle_ = 0, brake_ = 0;
};

}  // namespace game
