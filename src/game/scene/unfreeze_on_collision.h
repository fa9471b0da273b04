// UnfreezeOnCollision: a loose prop (bin, cone, bench) that stands frozen, costing no physics,
// until the rider's bike (the body holding the "Player_collider") knocks it; then it moves under
// full physics.
// Off screen an untouched prop leaves the physics world (kinematic, no collider). Enabling the
// component again puts a knocked prop back where it stood, frozen.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/registry.h"

namespace engine {
class Rigidbody;
class Renderer;
class Collider;
}  // namespace engine

namespace game {

class UnfreezeOnCollision : public engine::Component {
  LS_COMPONENT(UnfreezeOnCollision)
 public:
  engine::Ref<engine::Rigidbody> SelfRigidbody;
  engine::Ref<engine::Renderer> SelfRenderer;
  engine::Ref<engine::Collider> SelfCollider;
  engine::Vec3 SpawnPosition{0};
  engine::Quat SpawnRotation{1, 0, 0, 0};
  bool HasTriggered = false;

  void Show();
  void Hide();
  void ResetObj(bool InitCall);
  // Constraints off, gravity on: from now on it moves under physics.
  void KnockLoose();

  void Awake() override;
  void OnEnable() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnBecameVisible() override;
  void OnBecameInvisible() override;
  static void Describe(engine::TypeBuilder<UnfreezeOnCollision>& b);

 private:
  void ShareTheHit(engine::Rigidbody& self, const engine::Collision& collision);
};

}  // namespace game
