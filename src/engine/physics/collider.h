// Collider: the shape an object has in the physics world. Without a Rigidbody on the object or
// an ancestor a collider is static (it never moves by physics, but the game may move it); with
// one it is part of that body. A trigger reports overlaps (OnTriggerEnter/Exit) instead of
// colliding. The object's scale applies; its layer and tag are what callbacks and queries see.
#pragma once

#include <array>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/physics/physics_types.h"

class btCollisionObject;
class btCollisionShape;

namespace engine {

class PhysicsWorld;
struct PhysicsWorldImpl;

// What a collider's shape was built from; a change rebuilds the shape.
struct ShapeKey {
  int kind = 0;
  std::array<float, 7> values{};  // shape sizes, then the object's scale
  const void* source = nullptr;   // mesh identity for mesh colliders
  bool operator==(const ShapeKey&) const = default;
};

class Collider : public Component {
  LS_COMPONENT(Collider)
 public:
  ~Collider() override;

  // Overlaps only: trigger callbacks, no contact response.
  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool on) { SetShapeField(isTrigger_, on); }

  // The body this collider belongs to, or nullptr for a static collider.
  Rigidbody* attachedRigidbody() const;
  // World-space box around the collider (zero size when it is not in the physics world).
  Bounds bounds() const;
  // The centre of the shape in the object's local space (scaled by the object's scale).
  virtual Vec3 shapeCenter() const { return Vec3(0); }

  static void Describe(TypeBuilder<Collider>& b) {
    b.property("isTrigger", &Collider::isTrigger, &Collider::SetIsTrigger);
  }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  // The Bullet shape for the object's (absolute) scale; nullptr for no shape (wheels, bad data).
  virtual std::shared_ptr<btCollisionShape> BuildShape(Vec3 scale, PhysicsWorld& world) = 0;
  virtual ShapeKey Key(Vec3 scale) const = 0;
  // Volume in m³ for the given scale; weights the centre of mass of a body.
  virtual float Volume(Vec3 scale) const = 0;
  virtual bool hasShape() const { return true; }
  // Whether the shape also follows another component (a MeshFilter's mesh), which tells no one.
  virtual bool shapeFollowsOthers() const { return false; }
  // Setters of the fields the Bullet object is built from go through here, so the physics world
  // redoes the object at its next sync instead of finding the change by its slow sweep.
  template <class F>
  void SetShapeField(F& field, const F& value) {
    field = value;
    ShapeChanged();
  }
  void ShapeChanged();

 private:
  friend struct PhysicsWorldImpl;
  friend class PhysicsWorld;
  friend class Rigidbody;
  PhysicsWorld* world_ = nullptr;   // set while registered
  Rigidbody* attached_ = nullptr;   // kept in step with the body by the world
  int listIndex_ = -1;              // in the world's collider list
  int entry_ = -1;                  // own Bullet object (static or trigger); -1 when part of a body
  bool builtTrigger_ = false;       // isTrigger as last bound
  std::unique_ptr<btCollisionObject> object_;
  std::shared_ptr<btCollisionShape> shape_;
  ShapeKey key_;
  Vec3 scale_{1};                   // absolute world scale the shape was built for
  std::array<float, 16> matrix_{};  // world matrix the Bullet object was last placed with
  Vec3 childPos_{0};                // as a body child: pose relative to the body
  Quat childRot_{1, 0, 0, 0};
  int layer_ = -1;
  bool isTrigger_ = false;
  bool changed_ = false;  // a shape field changed since the last sync
};

}  // namespace engine
