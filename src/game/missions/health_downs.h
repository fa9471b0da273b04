// HealthDowns: the takedown chase. Staying close is what wears the target down, so the bar only
// drains within reach and simply holds when the rider drops back.
#pragma once

#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace game {

class HealthDowns : public engine::Component {
  LS_COMPONENT(HealthDowns)
 public:
  static constexpr float kReach = 15;
  static constexpr float kDrainPerFrame = 0.00095f;

  void call_win();

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  static void Describe(engine::TypeBuilder<HealthDowns>& b);

 private:
  void StopTarget();
};

}  // namespace game
