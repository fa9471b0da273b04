// BoxCollider: a box of `size` around `center` (object-local, scaled by the object).
#pragma once

#include "engine/physics/collider.h"

namespace engine {

// Holds the two fields that describe a box; the setters go through SetShapeField, so a change also
// queues the collider for the next physics sync, which a direct write to center_ or size_ would
// not do.
class BoxCollider : public Collider {
  LS_COMPONENT(BoxCollider)
 public:
  Vec3 center() const { return center_; }
  void SetCenter(Vec3 c) { SetShapeField(center_, c); }
  Vec3 size() const { return size_; }
  void SetSize(Vec3 s) { SetShapeField(size_, s); }

  Vec3 shapeCenter() const override { return center_; }
  static void Describe(TypeBuilder<BoxCollider>& b) {
    b.base<Collider>()
        .property("center", &BoxCollider::center, &BoxCollider::SetCenter)
        .property("size", &BoxCollider::size, &BoxCollider::SetSize);
  }

 protected:
  std::shared_ptr<btCollisionShape> BuildShape(Vec3 scale, PhysicsWorld& world) override;
  ShapeKey Key(Vec3 scale) const override;
  float Volume(Vec3 scale) const override;

 private:
  // The defaults describe a unit box centred on the object's origin.
  Vec3 center_{0};
  Vec3 size_{1};
};

}  // namespace engine
