// CollisionDetections: on a chase target, with a box trigger. The rider arriving starts the
// chase (once); touching the route's end marker stops the target for good.
#pragma once

#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace game {

class CollisionDetections : public engine::Component {
  LS_COMPONENT(CollisionDetections)
 public:
  static constexpr float kChaseSpeed = 80;  // km/h

  void OnTriggerEnter(engine::Collider& other) override;
  static void Describe(engine::TypeBuilder<CollisionDetections>& b);
};

}  // namespace game
