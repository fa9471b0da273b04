// Value types shared by the physics components and queries.
#pragma once

#include <cstdint>

#include "engine/core/math.h"
#include "engine/core/registry.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

// How AddForce and friends change a body's motion.
enum class ForceMode {
  Force,           // newtons, over the next step (mass counts)
  Acceleration,    // m/s², over the next step (mass ignored)
  Impulse,         // newton-seconds, at once (mass counts)
  VelocityChange,  // m/s, at once (mass ignored)
};

// Which world axes a body may not move along or turn about; combine with |.
enum class RigidbodyConstraints : uint32_t {
  None = 0,
  FreezePositionX = 1u << 1,
  FreezePositionY = 1u << 2,
  FreezePositionZ = 1u << 3,
  FreezeRotationX = 1u << 4,
  FreezeRotationY = 1u << 5,
  FreezeRotationZ = 1u << 6,
  FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
  FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
  FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return RigidbodyConstraints(uint32_t(a) | uint32_t(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
  return RigidbodyConstraints(uint32_t(a) & uint32_t(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
  return RigidbodyConstraints(~uint32_t(a) & uint32_t(RigidbodyConstraints::FreezeAll));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
  return (uint32_t(set) & uint32_t(flag)) == uint32_t(flag);
}

// Smoothing of the drawn pose between physics steps. Stored for the game to read; poses are
// written once per step either way.
enum class RigidbodyInterpolation { None, Interpolate, Extrapolate };

// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction {
  UseGlobal,  // Physics::queriesHitTriggers decides (off unless the game turns it on)
  Ignore,
  Collide,
};

// Axis-aligned box in world space.
struct Bounds {
  Vec3 center{0};
  Vec3 extents{0};  // half the size
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  Vec3 size() const { return extents * 2.f; }
  bool Contains(Vec3 p) const;
  bool Intersects(const Bounds& o) const;
};

// One hit of a ray or shape cast. The pointers stay valid until objects are destroyed
// (the end of the frame at the earliest).
struct RaycastHit {
  Vec3 point{0};
  Vec3 normal{0};
  float distance = 0;  // metres from the cast's origin
  Collider* collider = nullptr;
  GameObject* gameObject() const;  // the collider's object
  Rigidbody* rigidbody() const;    // the collider's attached body, or nullptr
};

// Suspension spring of a wheel.
struct JointSpring {
  float spring = 35000;       // N/m
  float damper = 4500;        // N·s/m
  float targetPosition = 0.5f;  // rest point along the suspension travel: 0 compressed, 1 extended
  static void Describe(RecordBuilder<JointSpring>& b) {
    b.field("spring", &JointSpring::spring)
        .field("damper", &JointSpring::damper)
        .field("targetPosition", &JointSpring::targetPosition);
  }
};

// Tyre grip curve. Grip = load × extremumValue × stiffness up to the extremum slip, falling
// towards asymptoteValue beyond the asymptote slip.
struct WheelFrictionCurve {
  float extremumSlip = 0.4f;
  float extremumValue = 1;
  float asymptoteSlip = 0.8f;
  float asymptoteValue = 0.5f;
  float stiffness = 1;
  static void Describe(RecordBuilder<WheelFrictionCurve>& b) {
    b.field("extremumSlip", &WheelFrictionCurve::extremumSlip)
        .field("extremumValue", &WheelFrictionCurve::extremumValue)
        .field("asymptoteSlip", &WheelFrictionCurve::asymptoteSlip)
        .field("asymptoteValue", &WheelFrictionCurve::asymptoteValue)
        .field("stiffness", &WheelFrictionCurve::stiffness);
  }
};

// Where a wheel touches the ground.
struct WheelHit {
  Vec3 point{0};
  Vec3 normal{0};
  Vec3 forwardDir{0};
  Vec3 sidewaysDir{0};
  float force = 0;         // suspension force, newtons
  float forwardSlip = 0;   // tyre speed minus ground speed, relative
  float sidewaysSlip = 0;  // sideways speed relative to the rolling speed
  Collider* collider = nullptr;
};

}  // namespace engine

LS_ENUM(engine::RigidbodyInterpolation, "None", "Interpolate", "Extrapolate")
LS_ENUM(engine::ForceMode, "Force", "Acceleration", "Impulse", "VelocityChange")
