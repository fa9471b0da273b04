/*
 * Works out boxes under affine transforms, distances from points to boxes, and whether a box can
 * touch the volume cut out by six clip planes.
 */
#include "engine/render/culling.h"

#include <cmath>

namespace engine {

Aabb TransformAabb(const Aabb& box, const Mat4& m) {
  const Vec3 c = box.center();
  const Vec3 e = (box.max - box.min) * 0.5f;
  const Vec3 wc = Vec3(m * Vec4(c, 1));
  // Absolute matrix entries add up the farthest reach of the half-extents on each world axis: a
  // cube of half-size 1 turned 45 degrees about y reaches 1.414 in x and z.
  Vec3 we;
  for (int i = 0; i < 3; ++i)
    we[i] = std::abs(m[0][i]) * e.x + std::abs(m[1][i]) * e.y + std::abs(m[2][i]) * e.z;
  return {wc - we, wc + we};
}

float DistanceToAabb(const Aabb& box, Vec3 p) {
  const Vec3 q = glm::clamp(p, box.min, box.max);
  return glm::length(p - q);
}

Frustum Frustum::FromViewProjection(const Mat4& m) {
  auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  const Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  Frustum f;
  f.planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  for (Vec4& p : f.planes) {
    float len = glm::length(Vec3(p));
    if (len > 0) p /= len;
  }
  return f;
}

bool Frustum::Intersects(const Aabb& box) const {
  uint32_t all = kAllPlanes;
  return Intersects(box, all);
}

bool Frustum::Intersects(const Aabb& box, uint32_t& planesLeft) const {
  const Vec3 c = box.center(), e = (box.max - box.min) * 0.5f;
  for (int i = 0; i < 6; ++i) {
    if (!(planesLeft >> i & 1u)) continue;
    const Vec4& p = planes[size_t(i)];
    const float d = p.x * c.x + p.y * c.y + p.z * c.z + p.w;
    const float r = std::abs(p.x) * e.x + std::abs(p.y) * e.y + std::abs(p.z) * e.z;
    // `d` is the centre's signed distance, `r` the box's reach along the normal: d = -3, r = 2 is
    // outside, d = 1, r = 2 straddles and keeps its bit.
    if (d + r < 0) return false;
    if (d - r >= 0) planesLeft &= ~(1u << i);
  }
  return true;
}

}  // namespace engine
