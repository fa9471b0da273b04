/*
 * Wraps one Bullet body, created with the component, so settings can be changed before it joins a
 * world. Setters store their value and push it into that body, mostly through shared helpers that
 * apply mass, gravity and axis factors again as a whole. Enabling adds the body to the engine's
 * physics world; disabling or destroying takes it out. Bullet puts a body's origin at its centre
 * of mass, so the object's position is derived from it through com_. Forces act on the Bullet body
 * at once and wake it, while MovePosition and MoveRotation only record a target.
 */
#include "engine/physics/rigidbody.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/world_impl.h"

namespace engine {
LS_DEFINE_COMPONENT(Rigidbody)

void Rigidbody::Describe(TypeBuilder<Rigidbody>& b) {
  // Values go through the setters, so data set by name gets the same checks and reaches Bullet the
  // same way as calls from code. Constraints travel as their integer bits, and isSleeping has no
  // setter.
  b.property("mass", [](const Rigidbody& r) { return r.mass(); }, [](Rigidbody& r, float v) { r.SetMass(v); })
      .property("drag", [](const Rigidbody& r) { return r.drag(); }, [](Rigidbody& r, float v) { r.SetDrag(v); })
      .property(
          "angularDrag", [](const Rigidbody& r) { return r.angularDrag(); },
          [](Rigidbody& r, float v) { r.SetAngularDrag(v); })
      .property(
          "useGravity", [](const Rigidbody& r) { return r.useGravity(); },
          [](Rigidbody& r, bool v) { r.SetUseGravity(v); })
      .property(
          "isKinematic", [](const Rigidbody& r) { return r.isKinematic(); },
          [](Rigidbody& r, bool v) { r.SetIsKinematic(v); })
      .property(
          "constraints", [](const Rigidbody& r) { return static_cast<int>(r.constraints()); },
          [](Rigidbody& r, int v) { r.SetConstraints(RigidbodyConstraints(uint32_t(v))); })
      .property(
          "interpolation", [](const Rigidbody& r) { return r.interpolation(); },
          [](Rigidbody& r, RigidbodyInterpolation v) { r.SetInterpolation(v); })
      .property(
          "detectCollisions", [](const Rigidbody& r) { return r.detectCollisions(); },
          [](Rigidbody& r, bool v) { r.SetDetectCollisions(v); })
      .property(
          "solverIterations", [](const Rigidbody& r) { return r.solverIterations(); },
          [](Rigidbody& r, int v) { r.SetSolverIterations(v); })
      .property(
          "solverVelocityIterations", [](const Rigidbody& r) { return r.solverVelocityIterations(); },
          [](Rigidbody& r, int v) { r.SetSolverVelocityIterations(v); })
      .property(
          "centerOfMass", [](const Rigidbody& r) { return r.centerOfMass(); },
          [](Rigidbody& r, Vec3 v) { r.SetCenterOfMass(v); })
      .property(
          "velocity", [](const Rigidbody& r) { return r.velocity(); }, [](Rigidbody& r, Vec3 v) { r.SetVelocity(v); })
      .property(
          "angularVelocity", [](const Rigidbody& r) { return r.angularVelocity(); },
          [](Rigidbody& r, Vec3 v) { r.SetAngularVelocity(v); })
      .op("Sleep", &Rigidbody::Sleep)
      .op("WakeUp", &Rigidbody::WakeUp)
      .property("isSleeping", [](const Rigidbody& r) { return r.IsSleeping(); })
      .op("ResetCenterOfMass", &Rigidbody::ResetCenterOfMass);
}

// The body starts on the empty shape, since it has no colliders yet. The compound is made without
// Bullet's tree over its children.
Rigidbody::Rigidbody()
    : motion_(std::make_unique<BodyMotionState>()),
      compound_(std::make_unique<btCompoundShape>(false)),
      empty_(std::make_unique<btEmptyShape>()) {
  // Bullet keeps plain pointers to the motion state and the shape, so both must outlive the body.
  // inertia_ is per kilogram, hence the product with the mass.
  btRigidBody::btRigidBodyConstructionInfo info(mass_, motion_.get(), empty_.get(), ToBt(inertia_ * mass_));
  body_ = std::make_unique<btRigidBody>(info);
  // Slow bodies keep simulating longer than Bullet's defaults would let them (a creeping car).
  body_->setSleepingThresholds(0.2f, 0.2f);
  ApplyMassProperties();
  ApplyFactors();
}

Rigidbody::~Rigidbody() {
  // The world's lists point at this component, so it must leave them before it goes. RemoveBody
  // clears world_, which makes this a no-op after OnDisable.
  if (world_) world_->RemoveBody(this);
}

// Creates the world on first use. AddBody places the body at its object's pose and takes over the
// colliders below it.
void Rigidbody::OnEnable() { PhysicsWorld::Get(gameObject()->engine()).AddBody(this); }

void Rigidbody::OnDisable() {
  if (world_) world_->RemoveBody(this);
}

// --- settings -----------------------------------------------------------------------------
void Rigidbody::ApplyMassProperties() {
  btRigidBody* b = body_.get();
  // Both flags are cleared first so that switching between kinematic and dynamic leaves nothing
  // behind from the other state.
  int flags = b->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (isKinematic_) {
    b->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    // Zero mass means infinite mass to Bullet: forces and contacts cannot push a kinematic body.
    b->setMassProps(0, btVector3(0, 0, 0));
    b->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    b->setCollisionFlags(flags);
    b->setMassProps(mass_, ToBt(inertia_ * mass_));
    // Undoes the kinematic state. setActivationState cannot leave DISABLE_DEACTIVATION, so the
    // state has to be forced before the body can sleep again.
    if (b->getActivationState() == DISABLE_DEACTIVATION) {
      b->forceActivationState(ACTIVE_TAG);
      b->activate(true);
    }
  }
  // Without this flag Bullet would hand the body the world's gravity when it is added, overriding
  // useGravity_.
  b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  // Must follow setMassProps, because Bullet turns the acceleration into a force using the current
  // mass. Outside a world a default stands in, and AddBody calls this method again once world_ is
  // set.
  Vec3 g = world_ ? world_->gravity() : Vec3(0, -9.81f, 0);
  b->setGravity(useGravity_ && !isKinematic_ ? ToBt(g) : btVector3(0, 0, 0));
  // Brings the world-space inverse inertia up to date with the new mass; AddTorque reads it.
  b->updateInertiaTensor();
}

void Rigidbody::ApplyFactors() {
  using C = RigidbodyConstraints;
  // A factor of 0 makes Bullet drop motion along that world axis, and 1 leaves it alone.
  auto axis = [this](C flag) { return HasFlag(constraints_, flag) ? 0.f : 1.f; };
  Vec3 lin(axis(C::FreezePositionX), axis(C::FreezePositionY), axis(C::FreezePositionZ));
  Vec3 ang(axis(C::FreezeRotationX), axis(C::FreezeRotationY), axis(C::FreezeRotationZ));
  btRigidBody* b = body_.get();
  b->setLinearFactor(ToBt(lin));
  b->setAngularFactor(ToBt(ang));
  // The factors filter later changes only, so speed the body already has along a newly frozen axis
  // is removed here.
  b->setLinearVelocity(b->getLinearVelocity() * ToBt(lin));
  b->setAngularVelocity(b->getAngularVelocity() * ToBt(ang));
}

void Rigidbody::ApplyDamping(float dt) {
  // The world calls this before each step, and the powers are recomputed only when the step length
  // changes. The drag setters reset dampingDt_ to 0 to force it.
  if (dt == dampingDt_) return;
  dampingDt_ = dt;
  // Bullet scales speed by (1 - damping)^dt per step; pick the damping that gives 1 / (1 + drag·dt).
  auto convert = [dt](float d) { return d <= 0 ? 0.f : 1.f - std::pow(1.f + d * dt, -1.f / dt); };
  // With drag 1 and a step of 0.02 s, damping is 1 - 1.02^-50, about 0.628. Bullet then scales
  // speed by 0.372^0.02, about 0.980, which is 1 / 1.02.
  body_->setDamping(convert(drag_), convert(angularDrag_));
}

void Rigidbody::SetMass(float kg) {
  // Written as a negation so that NaN fails too. Zero must not get through, since Bullet would
  // treat the body as immovable. The old mass stays in force.
  if (!(kg > 0) || !std::isfinite(kg)) {
    Log::Error("Rigidbody on '" + gameObject()->name + "': mass must be above 0, got " + std::to_string(kg));
    return;
  }
  mass_ = kg;
  ApplyMassProperties();
}

void Rigidbody::SetDrag(float d) {
  // Negative, infinite and NaN values all turn into no drag.
  drag_ = std::isfinite(d) && d > 0 ? d : 0;
  dampingDt_ = 0;
  // Outside a world the new drag waits for the first step after joining.
  if (world_) ApplyDamping(world_->impl().lastDt);
}

void Rigidbody::SetAngularDrag(float d) {
  angularDrag_ = std::isfinite(d) && d > 0 ? d : 0;
  dampingDt_ = 0;
  if (world_) ApplyDamping(world_->impl().lastDt);
}

void Rigidbody::SetUseGravity(bool on) {
  useGravity_ = on;
  ApplyMassProperties();
}

void Rigidbody::SetIsKinematic(bool on) {
  if (isKinematic_ == on) return;
  // The order matters: ApplyMassProperties and UpdateBodyEntries both read the new value. A
  // resting body is put into DISABLE_DEACTIVATION below because that is the state
  // ApplyMassProperties looks for when it wakes a body turned dynamic.
  isKinematic_ = on;
  // A kinematic body resting in Bullet (world_sync.cpp) wakes with the rest as it turns dynamic.
  if (!on && body_->getActivationState() == ISLAND_SLEEPING)
    body_->forceActivationState(DISABLE_DEACTIVATION);
  motion_->pose = body_->getWorldTransform();  // no jump when it starts following its object
  ApplyMassProperties();
  // The kind decides which pairs may touch, so the entries of the body and its triggers must
  // follow.
  if (world_) world_->impl().UpdateBodyEntries(this);
}

void Rigidbody::SetConstraints(RigidbodyConstraints c) {
  constraints_ = c;
  ApplyFactors();
}

void Rigidbody::SetDetectCollisions(bool on) {
  if (detectCollisions_ == on) return;
  detectCollisions_ = on;
  // Copies the flag to the entries of the body and its triggers, and has the broad phase weigh
  // their pairs again.
  if (world_) world_->impl().UpdateBodyEntries(this);
}

// --- motion -----------------------------------------------------------------------------------
Vec3 Rigidbody::velocity() const { return ToVec(body_->getLinearVelocity()); }

void Rigidbody::SetVelocity(Vec3 v) {
  // One NaN or infinite component makes the whole sum non-finite, so a single test covers all
  // three.
  if (!std::isfinite(v.x + v.y + v.z)) {
    Log::Error("Rigidbody on '" + gameObject()->name + "': velocity is not a number");
    return;
  }
  // Multiplying by the factor keeps frozen axes at zero.
  body_->setLinearVelocity(ToBt(v) * body_->getLinearFactor());
  // Setting zero does not wake a sleeping body.
  if (v != Vec3(0)) body_->activate(true);
}

Vec3 Rigidbody::angularVelocity() const { return ToVec(body_->getAngularVelocity()); }

void Rigidbody::SetAngularVelocity(Vec3 w) {
  if (!std::isfinite(w.x + w.y + w.z)) {
    Log::Error("Rigidbody on '" + gameObject()->name + "': angular velocity is not a number");
    return;
  }
  body_->setAngularVelocity(ToBt(w) * body_->getAngularFactor());
  if (w != Vec3(0)) body_->activate(true);
}

Vec3 Rigidbody::GetPointVelocity(Vec3 p) const {
  // Bullet wants the offset from the centre of mass in world axes and returns v + ω × r. Spinning
  // at (0, 2, 0), a point 1 m along X adds (0, 0, -2).
  return ToVec(body_->getVelocityInLocalPoint(ToBt(p) - body_->getCenterOfMassPosition()));
}

void Rigidbody::SetCenterOfMass(Vec3 local) {
  customCom_ = true;
  com_ = local;
  // Moving the centre of mass moves Bullet's origin, so the shape is marked for rebuilding around
  // it. Outside a world the mark stays until AddBody syncs the body.
  shapeDirty_ = true;
  if (world_) world_->impl().SyncBody(this);
}

void Rigidbody::ResetCenterOfMass() {
  customCom_ = false;
  shapeDirty_ = true;
  if (world_) world_->impl().SyncBody(this);
}

Vec3 Rigidbody::worldCenterOfMass() const { return ToVec(body_->getCenterOfMassPosition()); }

// With com_ at (0, -0.5, 0), no rotation and Bullet's origin at height 1.5, the object is at
// height 2.
Vec3 Rigidbody::position() const { return ToVec(body_->getWorldTransform().getOrigin()) - rotation() * com_; }

Quat Rigidbody::rotation() const { return glm::normalize(ToQuat(body_->getWorldTransform().getRotation())); }

// --- sleep --------------------------------------------------------------------------------------
void Rigidbody::Sleep() {
  if (isKinematic_) return;
  // Speeds are cleared so that the body does not carry on with its old motion when something wakes
  // it.
  body_->setLinearVelocity(btVector3(0, 0, 0));
  body_->setAngularVelocity(btVector3(0, 0, 0));
  body_->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() { body_->activate(true); }

// A kinematic body rests in Bullet while it stands still (world_sync.cpp): no sleep of its own.
bool Rigidbody::IsSleeping() const { return !isKinematic_ && body_->getActivationState() == ISLAND_SLEEPING; }

// --- forces -------------------------------------------------------------------------------------
float Rigidbody::Multiplier(ForceMode mode) const {
  // Bullet divides by mass, so the modes that ignore it multiply by it first: an acceleration of 3
  // on 1000 kg is applied as 3000 N.
  return mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange ? mass_ : 1.f;
}

void Rigidbody::AddForce(Vec3 f, ForceMode mode) {
  // Kinematic bodies and non-finite input are ignored without a log message.
  if (isKinematic_ || !std::isfinite(f.x + f.y + f.z)) return;
  btVector3 v = ToBt(f * Multiplier(mode));
  if (mode == ForceMode::Force || mode == ForceMode::Acceleration)
    body_->applyCentralForce(v);
  else
    body_->applyCentralImpulse(v);
  // Bullet does not move a sleeping body, so the push would have no effect without waking it.
  body_->activate(true);
}

void Rigidbody::AddRelativeForce(Vec3 f, ForceMode mode) { AddForce(rotation() * f, mode); }

void Rigidbody::AddForceAtPosition(Vec3 f, Vec3 p, ForceMode mode) {
  if (isKinematic_ || !std::isfinite(f.x + f.y + f.z + p.x + p.y + p.z)) return;
  btVector3 v = ToBt(f * Multiplier(mode));
  // The lever arm runs from the centre of mass, not the object's origin. A force whose line passes
  // through that centre causes no turning.
  btVector3 rel = ToBt(p) - body_->getCenterOfMassPosition();
  if (mode == ForceMode::Force || mode == ForceMode::Acceleration)
    body_->applyForce(v, rel);
  else
    body_->applyImpulse(v, rel);
  body_->activate(true);
}

void Rigidbody::AddTorque(Vec3 t, ForceMode mode) {
  if (isKinematic_ || !std::isfinite(t.x + t.y + t.z)) return;
  btVector3 v = ToBt(t);
  if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) {
    // Mass-free modes turn the angular change into a torque through the body's inertia.
    btMatrix3x3 inertia = body_->getInvInertiaTensorWorld().inverse();
    // The tensor is in world axes, as t is. This takes the place of Multiplier, since resistance
    // to turning depends on the axis as well as the mass.
    v = inertia * v;
  }
  if (mode == ForceMode::Force || mode == ForceMode::Acceleration)
    body_->applyTorque(v);
  else
    body_->applyTorqueImpulse(v);
  body_->activate(true);
}

void Rigidbody::AddRelativeTorque(Vec3 t, ForceMode mode) { AddTorque(rotation() * t, mode); }

// --- kinematic movement ------------------------------------------------------------------------------
void Rigidbody::MovePosition(Vec3 p) {
  if (!std::isfinite(p.x + p.y + p.z)) {
    Log::Error("Rigidbody on '" + gameObject()->name + "': MovePosition to a point that is not a number");
    return;
  }
  // Nothing moves yet, and a second call before the target is used replaces the first.
  movePos_ = p;
  movePosSet_ = true;
}

void Rigidbody::MoveRotation(Quat q) {
  // Normalized because only a unit quaternion is a pure rotation.
  moveRot_ = glm::normalize(q);
  moveRotSet_ = true;
}

}  // namespace engine
