// WheelCollider: a ray-cast wheel on a car's Rigidbody (on the object or an ancestor). Every
// physics step it casts down its object's -up axis from `center`, pushes the body up with its
// suspension spring, and applies tyre forces at the contact: motor torque drives, brake torque
// holds back, and sideways grip turns the car along the steered wheel. It has no shape of its
// own: casts and contacts never meet it.
#pragma once

#include "engine/physics/collider.h"

class btRigidBody;

namespace engine {

class WheelCollider : public Collider {
  LS_COMPONENT(WheelCollider)
 public:
  Vec3 center{0};                // mount point, object-local
  float radius = 0.5f;           // metres
  float suspensionDistance = 0.3f;  // metres of travel below the mount
  float forceAppPointDistance = 0;  // suspension and tyre forces act this far above the wheel's base
  float mass = 20;               // kg, for the wheel's spin when off the ground
  float wheelDampingRate = 0.25f;
  JointSpring suspensionSpring;
  WheelFrictionCurve forwardFriction;
  WheelFrictionCurve sidewaysFriction{0.2f, 1, 0.5f, 0.75f, 1};
  float motorTorque = 0;  // N·m, positive drives forward
  float brakeTorque = 0;  // N·m, >= 0
  float steerAngle = 0;   // degrees about the object's up axis, positive turns right

  // Revolutions per minute of the wheel.
  float rpm() const { return rpm_; }
  bool isGrounded() const { return grounded_; }
  // False when the wheel does not touch the ground (hit untouched).
  bool GetGroundHit(WheelHit& hit) const;
  // Pose of the wheel's centre, steered and spun, for placing its visual.
  void GetWorldPose(Vec3& position, Quat& rotation) const;
  Vec3 shapeCenter() const override { return center; }

  static void Describe(TypeBuilder<WheelCollider>& b);

 protected:
  std::shared_ptr<btCollisionShape> BuildShape(Vec3, PhysicsWorld&) override { return nullptr; }
  ShapeKey Key(Vec3) const override { return {}; }
  float Volume(Vec3) const override { return 0; }
  bool hasShape() const override { return false; }

 private:
  friend struct PhysicsWorldImpl;
  friend class PhysicsWorld;
  void OnDisable() override;
  // Suspension and tyre forces for one step; `grounded` wheels of the body share the grip.
  void Step(PhysicsWorldImpl& world, float dt, int groundedCount);
  bool Probe(PhysicsWorldImpl& world);  // the ground cast, fills the hit state
  void ApplyImpulse();                  // the tyre impulse Step worked out

  bool grounded_ = false;
  WheelHit hit_;
  Handle hitCollider_;
  float extension_ = 0;  // metres from the mount to the wheel centre
  float lastExtension_ = -1;
  float omega_ = 0;      // rad/s
  float spin_ = 0;       // radians, for the visual
  float rpm_ = 0;
  Vec3 impulse_{0}, impulseAt_{0}, groundAt_{0};
  btRigidBody* groundBody_ = nullptr;  // valid within one step only
};

}  // namespace engine
