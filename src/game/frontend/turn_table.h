// TurnTable: turns its object slowly about the vertical axis (the garage's stand).
#pragma once

#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace game {

class TurnTable : public engine::Component {
  LS_COMPONENT(TurnTable)
 public:
  float degreesPerSecond = 20;

  void Update() override;

  static void Describe(engine::TypeBuilder<TurnTable>& b) {
    b.field("degreesPerSecond", &TurnTable::degreesPerSecond);
  }
};

}  // namespace game
