// SphereCollider: a sphere of `radius` around `center`; the largest axis of the object's scale
// scales the radius.
#pragma once

#include "engine/physics/collider.h"

namespace engine {

class SphereCollider : public Collider {
  LS_COMPONENT(SphereCollider)
 public:
  Vec3 center() const { return center_; }
  void SetCenter(Vec3 c) { SetShapeField(center_, c); }
  float radius() const { return radius_; }
  void SetRadius(float r) { SetShapeField(radius_, r); }

  Vec3 shapeCenter() const override { return center_; }
  static void Describe(TypeBuilder<SphereCollider>& b) {
    b.base<Collider>()
        .property("center", &SphereCollider::center, &SphereCollider::SetCenter)
        .property("radius", &SphereCollider::radius, &SphereCollider::SetRadius);
  }

 protected:
  std::shared_ptr<btCollisionShape> BuildShape(Vec3 scale, PhysicsWorld& world) override;
  ShapeKey Key(Vec3 scale) const override;
  float Volume(Vec3 scale) const override;

 private:
  Vec3 center_{0};
  float radius_ = 0.5f;
};

}  // namespace engine
