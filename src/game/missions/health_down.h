// HealthDown: the keep-up chase. Once the chase has begun, falling 150 m or more behind the
// target fails the mission.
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
