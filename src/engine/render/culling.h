// Geometry for culling: boxes, frustum planes from a view-projection matrix.
#pragma once

#include <array>
#include <cstdint>

#include "engine/core/math.h"

namespace engine {

struct Aabb {
  Vec3 min{0}, max{0};
  Vec3 center() const { return (min + max) * 0.5f; }
};

// The box around `box` after transforming it by `m` (affine).
Aabb TransformAabb(const Aabb& box, const Mat4& m);
// Distance from `p` to the nearest point of the box (0 inside), and its square.
float DistanceToAabb(const Aabb& box, Vec3 p);
inline float DistanceSquaredToAabb(const Aabb& box, Vec3 p) {
  const Vec3 d = p - glm::clamp(p, box.min, box.max);
  return glm::dot(d, d);
}
// Square of the distance from `p` to the farthest corner of the box.
inline float FarthestSquaredInAabb(const Aabb& box, Vec3 p) {
  const Vec3 d = glm::max(glm::abs(p - box.min), glm::abs(p - box.max));
  return glm::dot(d, d);
}

// Six planes (left, right, bottom, top, near, far) facing inwards, xyz normal and w offset.
struct Frustum {
  std::array<Vec4, 6> planes;
  static Frustum FromViewProjection(const Mat4& viewProjection);  // OpenGL clip space
  bool Intersects(const Aabb& box) const;                         // conservative: true when possibly inside
  static constexpr uint32_t kAllPlanes = 0x3f;
  // Intersects over the planes whose bits are set in `planes` (bit i: planes[i]); clears the bits
  // of the planes the box lies wholly inside, which its parts then need not be tested against.
  bool Intersects(const Aabb& box, uint32_t& planes) const;
};

}  // namespace engine
