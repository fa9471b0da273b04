// RideAutopilot: rides the current bike on its own for demo runs. It looks ahead along a fan of
// headings for road surface (layer "Road") not blocked by buildings, steers towards the longest
// clear stretch, holds a cruising speed, and resets the bike when it gets stuck. It drives
// through GameManager's controls, as a player would.
#pragma once

#include <functional>

#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace game {

struct HeadingChoice {
  float offset = 0;  // degrees from straight ahead
  float clear = 0;   // metres of road clear along it
};

class RideAutopilot : public engine::Component {
  LS_COMPONENT(RideAutopilot)
 public:
  float cruiseSpeed = 40;  // km/h
  float lookAhead = 28;    // metres

  void Update() override;
  static void Describe(engine::TypeBuilder<RideAutopilot>& b);

  // The best of the headings -90..90 degrees in steps of 15 from straight ahead: the most clear
  // road, less a little for turning away and for leaving the heading followed (`choice`); ties go
  // to the leftmost. `clearRoad(offset)` measures a heading: a multiple of 3 m up to `reach`.
  static HeadingChoice ChooseHeading(float choice, float reach, const std::function<float(float)>& clearRoad);

 private:
  float stuckFor_ = 0;
  float choice_ = 0;  // heading offset being followed, degrees
};

}  // namespace game
