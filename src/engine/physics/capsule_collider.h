// CapsuleCollider: a capsule of total `height` (caps included) and `radius` along one local axis
// (`direction`: 0 = X, 1 = Y, 2 = Z) around `center`.
#pragma once

#include "engine/physics/collider.h"

namespace engine {

class CapsuleCollider : public Collider {
  LS_COMPONENT(CapsuleCollider)
 public:
  Vec3 center{0};
  float radius = 0.5f;
  float height = 2;
  int direction = 1;

  Vec3 shapeCenter() const override { return center; }
  static void Describe(TypeBuilder<CapsuleCollider>& b) {
    b.base<Collider>()
        .field("center", &CapsuleCollider::center)
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("direction", &CapsuleCollider::direction);
  }

 protected:
  std::shared_ptr<btCollisionShape> BuildShape(Vec3 scale, PhysicsWorld& world) override;
  ShapeKey Key(Vec3 scale) const override;
  float Volume(Vec3 scale) const override;
};

}  // namespace engine
