#include "engine/render/culling.h"

#include <cmath>

namespace engine {

Aabb TransformAabb(const Aabb& box, const Mat4& m) {
  const Vec3 c = box.center();
  const Vec3 e = (box.max - box.min) * 0.5f;
  const Vec3 wc = Vec3(m * Vec4(c, 1));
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
  for (const Vec4& p : planes) {
    const Vec3 n(p);
    const Vec3 v(n.x >= 0 ? box.max.x : box.min.x, n.y >= 0 ? box.max.y : box.min.y,
                 n.z >= 0 ? box.max.z : box.min.z);
    if (glm::dot(n, v) + p.w < 0) return false;
  }
  return true;
}

Frustum::Side Frustum::Classify(const Aabb& box) const {
  Side side = kInside;
  for (const Vec4& p : planes) {
    const Vec3 n(p);
    const Vec3 far(n.x >= 0 ? box.max.x : box.min.x, n.y >= 0 ? box.max.y : box.min.y,
                   n.z >= 0 ? box.max.z : box.min.z);
    if (glm::dot(n, far) + p.w < 0) return kOutside;
    const Vec3 near(n.x >= 0 ? box.min.x : box.max.x, n.y >= 0 ? box.min.y : box.max.y,
                    n.z >= 0 ? box.min.z : box.max.z);
    if (glm::dot(n, near) + p.w < 0) side = kCrossing;
  }
  return side;
}

}  // namespace engine
