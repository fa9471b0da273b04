// BoxCollider: a box of `size` around `center` (object-local, scaled by the object).
#pragma once

#include "engine/physics/collider.h"

namespace engine {

class BoxCollider : public Collider {
  LS_COMPONENT(BoxCollider)
 public:
  Vec3 center{0};
  Vec3 size{1};

  Vec3 shapeCenter() const override { return center; }
  static void Describe(TypeBuilder<BoxCollider>& b) {
    b.base<Collider>().field("center", &BoxCollider::center).field("size", &BoxCollider::size);
  }

 protected:
  std::shared_ptr<btCollisionShape> BuildShape(Vec3 scale, PhysicsWorld& world) override;
  ShapeKey Key(Vec3 scale) const override;
  float Volume(Vec3 scale) const override;
};

}  // namespace engine
