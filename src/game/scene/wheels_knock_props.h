// WheelsKnockProps: added to the player's bike when the ride creates it. Its wheels are rays with no shape of
// their own, so a prop they roll or land on hears no collision; each physics step a wheel standing on an
// untouched prop knocks it loose.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/registry.h"
#include "engine/physics/wheel_collider.h"

namespace game {

class WheelsKnockProps : public engine::Component {
  LS_COMPONENT(WheelsKnockProps)
 public:
  void Start() override;
  void FixedUpdate() override;
  static void Describe(engine::TypeBuilder<WheelsKnockProps>& b);

 private:
  std::vector<engine::Ref<engine::WheelCollider>> wheels_;
};

}  // namespace game
