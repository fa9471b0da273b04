/*
 * Scalar, vector and quaternion helpers, with angles taken and returned in degrees. The functions
 * keep no state and build on each other: angle functions wrap through Repeat, and rotation
 * builders normalize their input directions first. Degenerate input such as a zero direction
 * mostly gets a defined fallback instead of a division by zero.
 */
#include "engine/core/math.h"

#include <cmath>

namespace engine {
namespace Mathf {
float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
float Clamp01(float v) { return Clamp(v, 0.f, 1.f); }
int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// floor rounds down, so negative input wraps upward: Repeat(-90, 360) is -90 + 360 = 270. The
// clamp catches rounding just outside the range; length must not be zero.
float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.f, length); }
// Shortest signed turn, above -180 and up to 180: from 350 to 10, Repeat(-340, 360) gives 20.
float DeltaAngle(float current, float target) {
  float d = Repeat(target - current, 360.f);
  if (d > 180.f) d -= 360.f;
  return d;
}
float LerpAngle(float a, float b, float t) {
  float d = DeltaAngle(a, b);
  return a + d * Clamp01(t);
}
float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}
float MoveTowardsAngle(float current, float target, float maxDelta) {
  float d = DeltaAngle(current, target);
  if (-maxDelta < d && d < maxDelta) return target;
  // Aims at current + d, not target, to go the short way: from 350 towards 10 by 5 gives 355. The
  // result is not wrapped to 0..360.
  return MoveTowards(current, current + d, maxDelta);
}
// std::nearbyint uses the default rounding mode, round-half-to-even.
int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }
float Sign(float v) { return v >= 0.f ? 1.f : -1.f; }
bool Approximately(float a, float b) {
  // The tolerance is relative for large values, with a fixed floor near 1e-6 so that values close
  // to zero can still match.
  return std::fabs(b - a) < std::fmax(1e-6f * std::fmax(std::fabs(a), std::fabs(b)), 1.1920929e-7f * 8);
}
}  // namespace Mathf

namespace Vector3 {
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
  Vec3 d = target - current;
  float len = glm::length(d);
  // The zero test matters when maxDelta is negative, where the division below would otherwise be
  // by zero.
  if (len <= maxDelta || len == 0.f) return target;
  return current + d / len * maxDelta;
}
Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
Vec3 Normalized(Vec3 v) {
  float len = glm::length(v);
  return len > 1e-5f ? v / len : Vec3(0);
}
Vec3 ProjectOnPlane(Vec3 v, Vec3 normal) {
  float sq = glm::dot(normal, normal);
  if (sq < 1e-12f) return v;
  return v - normal * glm::dot(v, normal) / sq;
}
}  // namespace Vector3

namespace Quaternion {
Quat AngleAxis(float degrees, Vec3 axis) {
  return glm::angleAxis(degrees * Mathf::Deg2Rad, Vector3::Normalized(axis));
}
Quat Euler(float x, float y, float z) {
  // The rightmost factor acts first: a vector turns about z, then x, then y. EulerAngles relies on
  // this order.
  return AngleAxis(y, Vector3::up) * AngleAxis(x, Vector3::right) * AngleAxis(z, Vector3::forward);
}
Quat Euler(Vec3 d) { return Euler(d.x, d.y, d.z); }

Vec3 EulerAngles(Quat q) {
  // Matrix of R = Ry * Rx * Rz; m[col][row] in glm.
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  float sx = -m[2][1];  // row 1, col 2
  // Rounding can push the sine slightly past 1, where asin returns NaN.
  sx = Mathf::Clamp(sx, -1.f, 1.f);
  float x = std::asin(sx);
  float y, z;
  if (std::fabs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {  // gimbal lock: put everything into y
    // Near x = 90 only y - z can be recovered, so Euler(90, 30, 10) reads back as about (90, 20,
    // 0), the same rotation.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.f;
  }
  auto wrap = [](float rad) { return Mathf::Repeat(rad * Mathf::Rad2Deg, 360.f); };
  Vec3 e{wrap(x), wrap(y), wrap(z)};
  // Repeat can return exactly 360 after rounding; fold that to 0.
  for (int i = 0; i < 3; ++i)
    if (e[i] >= 360.f) e[i] = 0.f;
  return e;
}

Quat FromToRotation(Vec3 from, Vec3 to) {
  Vec3 f = Vector3::Normalized(from), t = Vector3::Normalized(to);
  if (glm::length(f) == 0.f || glm::length(t) == 0.f) return identity;
  float d = glm::dot(f, t);
  if (d >= 1.f - 1e-6f) return identity;
  if (d <= -1.f + 1e-6f) {
    // Opposite directions have a zero cross product, so any perpendicular axis serves for the half
    // turn; up steps in when f lies along right.
    Vec3 axis = glm::cross(Vector3::right, f);
    if (glm::length(axis) < 1e-6f) axis = glm::cross(Vector3::up, f);
    return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
  }
  Vec3 axis = glm::cross(f, t);
  // (1 + cos, cross) is a multiple of the half-angle quaternion, so normalizing yields the
  // rotation without trigonometry.
  return glm::normalize(Quat(1.f + d, axis.x, axis.y, axis.z));
}

Quat LookRotation(Vec3 forward, Vec3 up) {
  Vec3 f = Vector3::Normalized(forward);
  if (glm::length(f) == 0.f) return identity;
  Vec3 r = glm::cross(up, f);
  // With up parallel to forward there is no sideways axis, so the roll is left to the shortest
  // turn.
  if (glm::length(r) < 1e-6f) return FromToRotation(Vector3::forward, f);
  r = glm::normalize(r);
  Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: right, up, forward
  return glm::normalize(glm::quat_cast(m));
}

Quat Slerp(Quat a, Quat b, float t) { return glm::slerp(a, b, Mathf::Clamp01(t)); }
float Angle(Quat a, Quat b) {
  // q and -q are the same rotation, hence the absolute value.
  float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
  return d > 1.f - 1e-6f ? 0.f : 2.f * std::acos(std::fmin(d, 1.f)) * Mathf::Rad2Deg;
}
}  // namespace Quaternion
}  // namespace engine
