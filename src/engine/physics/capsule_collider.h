// CapsuleCollider: a capsule of total `height` (caps included) and `radius` along one local axis
// (`direction`: 0 = X, 1 = Y, 2 = Z) around `center`.
#pragma once

#include "engine/physics/collider.h"

namespace engine {

// Holds the fields that describe a capsule; the setters go through SetShapeField, so a change also
// queues the collider for the next physics sync, which a direct write to a field would not do.
class CapsuleCollider : public Collider {
  LS_COMPONENT(CapsuleCollider)
 public:
  Vec3 center() const { return center_; }
  void SetCenter(Vec3 c) { SetShapeField(center_, c); }
  float radius() const { return radius_; }
  void SetRadius(float r) { SetShapeField(radius_, r); }
  float height() const { return height_; }
  void SetHeight(float h) { SetShapeField(height_, h); }
  int direction() const { return direction_; }
  void SetDirection(int axis) { SetShapeField(direction_, axis); }

  // Replaces the base class's answer, the object's origin, for code that only knows a Collider.
  Vec3 shapeCenter() const override { return center_; }
  static void Describe(TypeBuilder<CapsuleCollider>& b) {
    b.base<Collider>()
        .property("center", &CapsuleCollider::center, &CapsuleCollider::SetCenter)
        .property("radius", &CapsuleCollider::radius, &CapsuleCollider::SetRadius)
        .property("height", &CapsuleCollider::height, &CapsuleCollider::SetHeight)
        .property("direction", &CapsuleCollider::direction, &CapsuleCollider::SetDirection);
  }

 protected:
  std::shared_ptr<btCollisionShape> BuildShape(Vec3 scale, PhysicsWorld& world) override;
  ShapeKey Key(Vec3 scale) const override;
  float Volume(Vec3 scale) const override;

 private:
  Vec3 center_{0};
  float radius_ = 0.5f;
  // The total includes both caps: with radius 0.5 they take 1 of the 2, leaving a straight part of
  // length 1.
  float height_ = 2;
  int direction_ = 1;
};

}  // namespace engine
