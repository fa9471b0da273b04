// Box, sphere and capsule shapes.
#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/sphere_collider.h"
#include "engine/physics/world_impl.h"

namespace engine {
// Turns the dimensions of the three colliders, together with the world scale of their object, into
// Bullet shapes. The world builds a shape and its key from the same scale and stores both on the
// collider. A size or scale that is not finite is logged and gives a null shape, and a standalone
// collider then gets no collision object. Volumes are worked out from the same dimensions without
// building a shape; the capsule shares one helper for both so that they agree.
LS_DEFINE_COMPONENT(BoxCollider)
LS_DEFINE_COMPONENT(SphereCollider)
LS_DEFINE_COMPONENT(CapsuleCollider)

namespace {
constexpr float kMinSize = 1e-3f;  // shapes never shrink below a millimetre: Bullet needs volume

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
float MaxAxis(Vec3 v) { return std::max({v.x, v.y, v.z}); }
}  // namespace

// --- box ------------------------------------------------------------------------------------
std::shared_ptr<btCollisionShape> BoxCollider::BuildShape(Vec3 scale, PhysicsWorld&) {
  if (!Finite(size_) || !Finite(scale)) {
    Log::Error("BoxCollider on '" + gameObject()->name + "': size is not a number");
    return nullptr;
  }
  // Bullet takes half sizes. The absolute value lets a mirrored scale through: size 2 at scale -3
  // gives a half size of 3.
  Vec3 half = glm::max(glm::abs(size_ * scale) * 0.5f, Vec3(kMinSize));
  auto box = std::make_shared<btBoxShape>(ToBt(half));
  // Bullet's margin sits inside the box; small boxes need a smaller one to keep their size.
  box->setMargin(std::min(0.04f, std::min({half.x, half.y, half.z}) * 0.5f));
  return box;
}

ShapeKey BoxCollider::Key(Vec3 scale) const {
  // The first number tells the shape kinds apart. Each value that BuildShape reads must be in the
  // key, or two different shapes could share one.
  return {1, {size_.x, size_.y, size_.z, scale.x, scale.y, scale.z, 0}};
}

float BoxCollider::Volume(Vec3 scale) const {
  Vec3 s = glm::abs(size_ * scale);
  return s.x * s.y * s.z;
}

// --- sphere ---------------------------------------------------------------------------------
std::shared_ptr<btCollisionShape> SphereCollider::BuildShape(Vec3 scale, PhysicsWorld&) {
  if (!std::isfinite(radius_) || !Finite(scale)) {
    Log::Error("SphereCollider on '" + gameObject()->name + "': radius is not a number");
    return nullptr;
  }
  // A sphere stays round under uneven scale by taking the largest axis: radius 0.5 at scale (1, 3,
  // 2) becomes 1.5.
  return std::make_shared<btSphereShape>(std::max(std::abs(radius_) * MaxAxis(scale), kMinSize));
}

ShapeKey SphereCollider::Key(Vec3 scale) const { return {2, {radius_, scale.x, scale.y, scale.z, 0, 0, 0}}; }

float SphereCollider::Volume(Vec3 scale) const {
  float r = std::abs(radius_) * MaxAxis(scale);
  return 4.18879f * r * r * r;
}

// --- capsule --------------------------------------------------------------------------------
namespace {
// Radius and straight length between the caps, in world units.
void CapsuleSize(float radius, float height, int axis, Vec3 scale, float& r, float& straight) {
  // With radius 0.5, height 2, axis 1 and scale (1, 2, 3), along is 2 and across is 3, so r is 1.5
  // and straight is 4 - 3 = 1.
  float along = scale[axis];
  float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
  r = std::max(std::abs(radius) * across, kMinSize);
  // The height counts both caps, so a capsule shorter than its diameter ends up as a sphere.
  straight = std::max(std::abs(height) * along - 2 * r, 0.f);
}
}  // namespace

std::shared_ptr<btCollisionShape> CapsuleCollider::BuildShape(Vec3 scale, PhysicsWorld&) {
  if (!std::isfinite(radius_) || !std::isfinite(height_) || !Finite(scale)) {
    Log::Error("CapsuleCollider on '" + gameObject()->name + "': radius or height is not a number");
    return nullptr;
  }
  int axis = direction_;
  if (axis < 0 || axis > 2) {
    Log::Warning("CapsuleCollider on '" + gameObject()->name + "': direction must be 0, 1 or 2; using 1 (Y)");
    axis = 1;
  }
  float r, straight;
  CapsuleSize(radius_, height_, axis, scale, r, straight);
  if (axis == 0) return std::make_shared<btCapsuleShapeX>(r, straight);
  if (axis == 2) return std::make_shared<btCapsuleShapeZ>(r, straight);
  return std::make_shared<btCapsuleShape>(r, straight);
}

ShapeKey CapsuleCollider::Key(Vec3 scale) const {
  return {3, {radius_, height_, float(direction_), scale.x, scale.y, scale.z, 0}};
}

float CapsuleCollider::Volume(Vec3 scale) const {
  float r, straight;
  // Uses the same fallback to Y as BuildShape, without the warning.
  CapsuleSize(radius_, height_, direction_ >= 0 && direction_ <= 2 ? direction_ : 1, scale, r, straight);
  return 3.14159265f * r * r * (straight + 4.f / 3 * r);
}

}  // namespace engine
