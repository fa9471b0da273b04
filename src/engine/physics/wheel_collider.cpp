// A ray-cast wheel: suspension spring and damper along the wheel's up axis, tyre grip as
// impulses at the contact that cancel sliding up to the grip the load allows.
#include "engine/physics/wheel_collider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/world_impl.h"

namespace engine {
LS_DEFINE_COMPONENT(WheelCollider)

void WheelCollider::Describe(TypeBuilder<WheelCollider>& b) {
  b.base<Collider>()
      .field("center", &WheelCollider::center)
      .field("radius", &WheelCollider::radius)
      .field("suspensionDistance", &WheelCollider::suspensionDistance)
      .field("forceAppPointDistance", &WheelCollider::forceAppPointDistance)
      .field("mass", &WheelCollider::mass)
      .field("wheelDampingRate", &WheelCollider::wheelDampingRate)
      .field("suspensionSpring", &WheelCollider::suspensionSpring)
      .field("forwardFriction", &WheelCollider::forwardFriction)
      .field("sidewaysFriction", &WheelCollider::sidewaysFriction)
      .field("motorTorque", &WheelCollider::motorTorque)
      .field("brakeTorque", &WheelCollider::brakeTorque)
      .field("steerAngle", &WheelCollider::steerAngle)
      .property("rpm", [](const WheelCollider& w) { return w.rpm(); })
      .property("isGrounded", [](const WheelCollider& w) { return w.isGrounded(); });
}

namespace {
// Rays ignore the car itself, triggers, and layers the car's layer does not collide with.
struct WheelRay : btCollisionWorld::ClosestRayResultCallback {
  WheelRay(PhysicsWorldImpl& w, const Rigidbody* car, int layer, const btVector3& from, const btVector3& to)
      : ClosestRayResultCallback(from, to), world(w), car(car), layer(layer) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const PhysicsEntry* e = world.EntryOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    if (!e || e->trigger || e->empty || e->body == car) return false;
    return !((world.ignore[layer & 31] >> (e->layer & 31)) & 1u);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }
  PhysicsWorldImpl& world;
  const Rigidbody* car;
  int layer;
  int child = -1;
};

// Grip available at `slip` (a ratio of sliding to rolling speed) on the curve, per newton of load.
float Grip(const WheelFrictionCurve& c, float slip) {
  slip = std::abs(slip);
  float peak = c.extremumValue;
  float value;
  if (slip <= c.extremumSlip || c.asymptoteSlip <= c.extremumSlip)
    value = peak;  // below the peak we cancel sliding outright, so the plateau is what counts
  else if (slip >= c.asymptoteSlip)
    value = c.asymptoteValue;
  else
    value = peak + (c.asymptoteValue - peak) * (slip - c.extremumSlip) / (c.asymptoteSlip - c.extremumSlip);
  return std::max(value * c.stiffness, 0.f);
}
}  // namespace

void WheelCollider::OnDisable() {
  Collider::OnDisable();
  grounded_ = false;
  hit_ = {};
  hitCollider_ = {};
}

bool WheelCollider::Probe(PhysicsWorldImpl& w) {
  grounded_ = false;
  hitCollider_ = {};
  Rigidbody* rb = attachedRigidbody();
  if (!rb || radius <= 0 || !std::isfinite(radius + suspensionDistance)) return false;
  GameObject* g = gameObject();
  Vec3 up = g->up();
  Vec3 mount = g->TransformPoint(center);
  float sd = std::max(suspensionDistance, 0.f);
  float length = sd + radius;
  btVector3 from = ToBt(mount), to = ToBt(mount - up * length);
  WheelRay ray(w, rb, rb->gameObject()->layer, from, to);
  ray.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;  // the default is noisy on boxes
  w.world->rayTest(from, to, ray);
  if (!ray.hasHit()) {
    extension_ = sd;
    return false;
  }
  const PhysicsEntry* e = w.EntryOf(ray.m_collisionObject);
  Collider* ground = e ? w.ColliderOf(*e, e->isBody ? ray.child : -1) : nullptr;
  grounded_ = true;
  hit_ = {};
  hit_.point = ToVec(ray.m_hitPointWorld);
  hit_.normal = glm::normalize(ToVec(ray.m_hitNormalWorld));
  hit_.collider = ground;
  hitCollider_ = ground ? ground->handle() : Handle{};
  extension_ = std::clamp(ray.m_closestHitFraction * length - radius, 0.f, sd);
  return true;
}

void WheelCollider::Step(PhysicsWorldImpl&, float dt, int groundedCount) {
  Rigidbody* rb = attachedRigidbody();
  impulse_ = Vec3(0);
  groundBody_ = nullptr;
  if (!rb || rb->isKinematic()) return;
  btRigidBody* body = rb->body_.get();
  float inertia = std::max(0.5f * mass * radius * radius, 1e-3f);
  float r = std::max(radius, 1e-3f);
  if (motorTorque != 0 || brakeTorque > 0) body->activate(true);
  if (!grounded_) {
    // Free in the air: the motor spins it up, brakes and bearing drag slow it down.
    omega_ += motorTorque / inertia * dt;
    float slow = (std::max(brakeTorque, 0.f) + wheelDampingRate * std::abs(omega_) * 10) / inertia * dt;
    omega_ = std::abs(omega_) <= slow ? 0 : omega_ - std::copysign(slow, omega_);
    spin_ = std::fmod(spin_ + omega_ * dt, 6.2831853f);
    rpm_ = omega_ * 9.5492966f;
    lastExtension_ = -1;
    return;
  }
  GameObject* g = gameObject();
  Vec3 up = g->up();
  float sd = std::max(suspensionDistance, 0.f);
  Vec3 contact = hit_.point;
  btVector3 com = body->getCenterOfMassPosition();

  // The ground's own motion (a moving platform or another car).
  btRigidBody* groundBody = nullptr;
  if (auto* gc = dynamic_cast<Collider*>(Object::Resolve(hitCollider_)); gc && gc->attachedRigidbody() && !gc->attachedRigidbody()->isKinematic())
    groundBody = gc->attachedRigidbody()->body_.get();
  auto groundVelocity = [&](Vec3 p) {
    if (!groundBody) return Vec3(0);
    return ToVec(groundBody->getVelocityInLocalPoint(ToBt(p) - groundBody->getCenterOfMassPosition()));
  };
  auto relativeVelocity = [&](Vec3 p) {
    return ToVec(body->getVelocityInLocalPoint(ToBt(p) - com)) - groundVelocity(p);
  };

  // Suspension: spring towards the rest point, damper against the travel speed.
  float rest = sd * std::clamp(suspensionSpring.targetPosition, 0.f, 1.f);
  float travelSpeed = lastExtension_ >= 0 ? (extension_ - lastExtension_) / dt : -glm::dot(relativeVelocity(contact), up);
  lastExtension_ = extension_;
  float load = suspensionSpring.spring * (rest - extension_) - suspensionSpring.damper * travelSpeed;
  load = std::max(load, 0.f);
  Vec3 forcePoint = contact + up * forceAppPointDistance;
  body->applyForce(ToBt(up * load), ToBt(forcePoint) - com);
  if (groundBody) groundBody->applyForce(ToBt(-up * load), ToBt(forcePoint) - groundBody->getCenterOfMassPosition());

  // Tyre frame on the ground.
  Vec3 n = hit_.normal;
  Quat steer = glm::angleAxis(steerAngle * Mathf::Deg2Rad, up);
  Vec3 fwd = Vector3::ProjectOnPlane(steer * g->forward(), n);
  if (glm::length(fwd) < 1e-4f) fwd = Vector3::ProjectOnPlane(g->forward(), n);
  fwd = Vector3::Normalized(fwd);
  Vec3 side = Vector3::Normalized(glm::cross(n, fwd));
  // Tyre forces act part of the way up towards the centre of mass, so hard corners lean the
  // car less than a real one would (arcade handling: the game's cars are top-heavy boxes).
  // Speeds are measured at the same point so the impulses stay exact.
  Vec3 applyAt = contact + up * (glm::dot(ToVec(com) - contact, up) * 0.7f + forceAppPointDistance);
  Vec3 v = relativeVelocity(applyAt);
  float vLong = glm::dot(v, fwd);
  float vSide = glm::dot(v, side);
  float rolling = std::max(std::abs(vLong), 1.f);
  hit_.forwardDir = fwd;
  hit_.sidewaysDir = side;
  hit_.force = load;
  hit_.sidewaysSlip = vSide / rolling;

  // Each grounded wheel removes its share of the sliding, so together they remove it once.
  float share = 1.f / std::max(groundedCount, 1);
  auto effectiveMass = [&](Vec3 dir) {
    float d = body->computeImpulseDenominator(ToBt(applyAt), ToBt(dir));
    return d > 1e-9f ? 1.f / d : 0.f;
  };
  float sideGrip = Grip(sidewaysFriction, hit_.sidewaysSlip) * load * dt;
  float sideImpulse = std::clamp(-vSide * effectiveMass(side) * share, -sideGrip, sideGrip);

  float fwdGripMax = Grip(forwardFriction, 0) * load * dt;
  float drive = motorTorque / r * dt;
  float brake = std::max(brakeTorque, 0.f) / r * dt;
  float longImpulse = drive;
  if (brake > 0) {
    float stop = -vLong * effectiveMass(fwd) * share;
    longImpulse += std::clamp(stop - drive, -brake, brake);
  }
  bool spinning = std::abs(longImpulse) > fwdGripMax;
  longImpulse = std::clamp(longImpulse, -fwdGripMax, fwdGripMax);
  // Grip is one budget shared by both directions.
  float total = std::hypot(longImpulse, sideImpulse);
  float budget = std::max(fwdGripMax, sideGrip);
  if (total > budget && total > 0) {
    longImpulse *= budget / total;
    sideImpulse *= budget / total;
  }
  // Applied once every wheel of the car has measured the same velocities (ApplyImpulse).
  impulse_ = fwd * longImpulse + side * sideImpulse;
  impulseAt_ = applyAt;
  groundAt_ = contact;
  groundBody_ = groundBody;

  // Wheel spin follows the ground; a wheel the motor overpowers spins faster.
  float groundOmega = vLong / r;
  omega_ = spinning && drive != 0 ? groundOmega + std::copysign(5.f, drive) : groundOmega;
  if (brake > 0 && std::abs(vLong) < 0.05f) omega_ = 0;
  hit_.forwardSlip = (omega_ * r - vLong) / rolling;
  spin_ = std::fmod(spin_ + omega_ * dt, 6.2831853f);
  rpm_ = omega_ * 9.5492966f;
}

void WheelCollider::ApplyImpulse() {
  Rigidbody* rb = attachedRigidbody();
  if (!rb || impulse_ == Vec3(0)) return;
  btRigidBody* body = rb->body_.get();
  body->applyImpulse(ToBt(impulse_), ToBt(impulseAt_) - body->getCenterOfMassPosition());
  if (groundBody_) groundBody_->applyImpulse(ToBt(-impulse_), ToBt(groundAt_) - groundBody_->getCenterOfMassPosition());
  impulse_ = Vec3(0);
  groundBody_ = nullptr;
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
  if (!grounded_ || !isActiveAndEnabled()) return false;
  hit = hit_;
  hit.collider = dynamic_cast<Collider*>(Object::Resolve(hitCollider_));
  return true;
}

void WheelCollider::GetWorldPose(Vec3& position, Quat& rotation) const {
  GameObject* g = gameObject();
  Vec3 up = g->up();
  float ext = attachedRigidbody() ? extension_ : std::max(suspensionDistance, 0.f);
  position = g->TransformPoint(center) - up * ext;
  rotation = glm::angleAxis(steerAngle * Mathf::Deg2Rad, up) * g->rotation() * glm::angleAxis(spin_, Vec3(1, 0, 0));
}

}  // namespace engine
