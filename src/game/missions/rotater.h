// Rotater: spins its object about its own X axis, Value degrees a frame (coin pickups).
#pragma once

#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace game {

class Rotater : public engine::Component {
  LS_COMPONENT(Rotater)
 public:
  float Value = 1;

  void Update() override;
  static void Describe(engine::TypeBuilder<Rotater>& b);
};

}  // namespace game
