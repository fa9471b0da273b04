// Rigidbody: puts an object under physics. Its colliders, and those of its children that have
// no body of their own, make up its shape. A dynamic body is moved by the physics world, which
// writes its pose into the object after every step; a kinematic body follows its object (or
// MovePosition/MoveRotation) and pushes others aside. Moving a dynamic body's object by hand
// teleports the body, keeping its velocity.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/physics/physics_types.h"

class btRigidBody;
class btCompoundShape;
class btCollisionShape;

namespace engine {

class PhysicsWorld;
class WheelCollider;
struct PhysicsWorldImpl;
struct BodyMotionState;

class Rigidbody : public Component {
  LS_COMPONENT(Rigidbody)
 public:
  Rigidbody();
  ~Rigidbody() override;

  // --- settings ------------------------------------------------------------------------
  float mass() const { return mass_; }
  void SetMass(float kg);  // > 0; other values are logged and ignored
  float drag() const { return drag_; }
  void SetDrag(float perSecond);  // linear drag: speed shrinks by 1 / (1 + drag × dt) per step
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float perSecond);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool on);
  bool isKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool on);
  RigidbodyConstraints constraints() const { return constraints_; }
  void SetConstraints(RigidbodyConstraints c);  // world axes
  RigidbodyInterpolation interpolation() const { return interpolation_; }
  void SetInterpolation(RigidbodyInterpolation mode) { interpolation_ = mode; }  // stored only
  bool detectCollisions() const { return detectCollisions_; }
  void SetDetectCollisions(bool on);  // off: no contacts and no trigger or collision callbacks
  // Solver effort asked for by this body. Stored; the world solves with its own fixed count.
  int solverIterations() const { return solverIterations_; }
  void SetSolverIterations(int n) { solverIterations_ = n > 0 ? n : 1; }
  int solverVelocityIterations() const { return solverVelocityIterations_; }
  void SetSolverVelocityIterations(int n) { solverVelocityIterations_ = n > 0 ? n : 1; }

  // --- motion (world space, m/s and rad/s) ---------------------------------------------------
  Vec3 velocity() const;
  void SetVelocity(Vec3 v);  // frozen axes stay at 0
  Vec3 angularVelocity() const;
  void SetAngularVelocity(Vec3 w);
  // Velocity of the body at a world point.
  Vec3 GetPointVelocity(Vec3 worldPoint) const;
  // Centre of mass: offset from the object's position in the object's rotated frame, metres.
  // Computed from the colliders until set; setting it moves the body's centre.
  Vec3 centerOfMass() const { return com_; }
  void SetCenterOfMass(Vec3 local);
  void ResetCenterOfMass();  // back to the centre of the colliders
  Vec3 worldCenterOfMass() const;
  Vec3 position() const;  // the object's pose as the body sees it
  Quat rotation() const;

  // --- sleep ------------------------------------------------------------------------------
  void Sleep();   // stops simulating until touched, pushed or woken
  void WakeUp();
  bool IsSleeping() const;

  // --- forces (wake the body; ignored on kinematic bodies) ---------------------------------------
  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(Vec3 localForce, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
  void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(Vec3 localTorque, ForceMode mode = ForceMode::Force);

  // --- kinematic movement: the body reaches the pose during the next step, pushing dynamic
  // bodies on its way; on a dynamic body these teleport ---------------------------------------
  void MovePosition(Vec3 position);
  void MoveRotation(Quat rotation);

  static void Describe(TypeBuilder<Rigidbody>& b);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend struct PhysicsWorldImpl;
  friend class PhysicsWorld;
  friend class Collider;
  friend class WheelCollider;
  void ApplyMassProperties();  // mass, inertia and kinematic flags into Bullet
  void ApplyFactors();         // constraints into Bullet
  void ApplyDamping(float dt);
  float Multiplier(ForceMode mode) const;

  float mass_ = 1;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  RigidbodyInterpolation interpolation_ = RigidbodyInterpolation::None;
  bool detectCollisions_ = true;
  int solverIterations_ = 6;
  int solverVelocityIterations_ = 1;

  // --- kept by the physics world ---
  PhysicsWorld* world_ = nullptr;
  int listIndex_ = -1;
  int entry_ = -1;
  std::unique_ptr<BodyMotionState> motion_;
  std::unique_ptr<btCompoundShape> compound_;
  std::unique_ptr<btCollisionShape> empty_;
  std::unique_ptr<btRigidBody> body_;
  std::vector<Collider*> solids_;         // in compound child order
  std::vector<Collider*> triggers_;       // trigger colliders riding on this body
  std::vector<WheelCollider*> wheels_;
  bool shapeDirty_ = true;
  bool usingCompound_ = false;
  bool customCom_ = false;
  Vec3 com_{0};
  Vec3 inertia_{1};  // local principal inertia for mass 1
  Vec3 lastPos_{0};  // pose written into the object after the last step
  Quat lastRot_{1, 0, 0, 0};
  bool hasMove_ = false;  // a kinematic move to write back after the step
  Vec3 movePos_{0};
  Quat moveRot_{1, 0, 0, 0};
  bool movePosSet_ = false, moveRotSet_ = false;
  Vec3 preStepVelocity_{0};
  float dampingDt_ = 0;
  int layer_ = -1;
  // What the last full sync read (PhysicsWorldImpl::SyncIfChanged): the sum of the transform
  // versions of the body's object and its solids' objects (versions only grow), and its layer.
  uint64_t syncedVersions_ = 0;
  int syncedLayer_ = -1;
};

}  // namespace engine
