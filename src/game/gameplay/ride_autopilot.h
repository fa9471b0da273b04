// RideAutopilot: rides the current bike on its own for demo runs. It looks ahead along a fan of
// headings for road surface (layer "Road") not blocked by buildings, steers towards the longest
// clear stretch, holds a cruising speed, and resets the bike when it gets stuck. It drives
// through GameManager's controls, as a player would.
#pragma once

#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace game {

class RideAutopilot : public engine::Component {
  LS_COMPONENT(RideAutopilot)
 public:
  float cruiseSpeed = 40;  // km/h
  float lookAhead = 28;    // metres

  void Update() override;
  static void Describe(engine::TypeBuilder<RideAutopilot>& b);

 private:
  float stuckFor_ = 0;
  float choice_ = 0;  // heading offset being followed, degrees
};

}  // namespace game
