// HealthDown: the keep-up chase. The distance only counts once the rider has reached the target,
// so a chase cannot be lost before it starts.
#pragma once

#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace game {

class HealthDown : public engine::Component {
  LS_COMPONENT(HealthDown)
 public:
  static constexpr float kEscapeDistance = 150;

  void call_win();

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  static void Describe(engine::TypeBuilder<HealthDown>& b);
};

}  // namespace game
