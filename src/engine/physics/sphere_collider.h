// SphereCollider: a sphere of `radius` around `center`; the largest axis of the object's scale
// scales the radius.
#pragma once

#include "engine/physics/collider.h"

namespace engine {

class SphereCollider : public Collider {
  LS_COMPONENT(SphereCollider)
 public:
  Vec3 center{0};
  float radius = 0.5f;

  Vec3 shapeCenter() const override { return center; }
  static void Describe(TypeBuilder<SphereCollider>& b) {
    b.base<Collider>().field("center", &SphereCollider::center).field("radius", &SphereCollider::radius);
  }

 protected:
  std::shared_ptr<btCollisionShape> BuildShape(Vec3 scale, PhysicsWorld& world) override;
  ShapeKey Key(Vec3 scale) const override;
  float Volume(Vec3 scale) const override;
};

}  // namespace engine
