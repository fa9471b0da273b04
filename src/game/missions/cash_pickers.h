// cash_pickers: a coin pickup worth 150 coins. Child 0 is the visible coin, child 1 what is left
// after the pickup (shrunk). Its box collider goes off, so it pays once.
#pragma once

#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace game {

class cash_pickers : public engine::Component {
  LS_COMPONENT(cash_pickers)
 public:
  static constexpr int kCoins = 150;

  void Check_status();

  void OnTriggerEnter(engine::Collider& other) override;
  static void Describe(engine::TypeBuilder<cash_pickers>& b);
};

}  // namespace game
