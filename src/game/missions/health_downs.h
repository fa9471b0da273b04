// HealthDowns: the takedown chase. The target's health bar drains while the rider stays within
// 15 m of it; when it is empty the target stops and the mission is won.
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
