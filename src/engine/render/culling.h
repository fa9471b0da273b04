// Geometry for culling: boxes, frustum planes from a view-projection matrix.
#pragma once

#include <array>

#include "engine/core/math.h"

namespace engine {

struct Aabb {
  Vec3 min{0}, max{0};
  Vec3 center() const { return (min + max) * 0.5f; }
};

// The box around `box` after transforming it by `m` (affine).
Aabb TransformAabb(const Aabb& box, const Mat4& m);
// Distance from `p` to the nearest point of the box (0 inside).
float DistanceToAabb(const Aabb& box, Vec3 p);

// Six planes (left, right, bottom, top, near, far) facing inwards, xyz normal and w offset.
struct Frustum {
  std::array<Vec4, 6> planes;
  static Frustum FromViewProjection(const Mat4& viewProjection);  // OpenGL clip space
  bool Intersects(const Aabb& box) const;                         // conservative: true when possibly inside
  enum Side { kOutside, kCrossing, kInside };
  Side Classify(const Aabb& box) const;  // conservative like Intersects; kInside = wholly inside
};

}  // namespace engine
