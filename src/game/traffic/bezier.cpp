/*
 * Evaluates a lane's curve from its four stored points, with the number of control points choosing
 * between line, quadratic and cubic. PolylineLength samples Position, so it follows the same
 * choice.
 */
#include "game/traffic/bezier.h"

#include <algorithm>

namespace game::bezier {

using engine::Vec3;

namespace {

Vec3 Cubic(const Points& p, float t) {
  t = std::clamp(t, 0.f, 1.f);
  float u = 1 - t;
  return u * u * u * p[0] + 3 * u * u * t * p[1] + 3 * u * t * t * p[2] + t * t * t * p[3];
}

Vec3 Quadratic(const Points& p, float t) {
  t = std::clamp(t, 0.f, 1.f);
  float u = 1 - t;
  // The end point is p[3] here too; p[2] is skipped.
  return u * u * p[0] + 2 * u * t * p[1] + t * t * p[3];
}

}  // namespace

Vec3 Position(const Points& p, int controls, float t) {
  if (controls >= 2) return Cubic(p, t);
  if (controls == 1) return Quadratic(p, t);
  return p[0] + (p[3] - p[0]) * t;
}

Vec3 Velocity(const Points& p, int controls, float t) {
  if (controls == 0) return p[3] - p[0];
  t = std::clamp(t, 0.f, 1.f);
  float u = 1 - t;
  if (controls == 1) return 2 * u * (p[1] - p[0]) + 2 * t * (p[3] - p[1]);
  // At t = 0 this is 3 * (p[1] - p[0]), so a control point lying on the start gives zero velocity
  // there.
  return 3 * u * u * (p[1] - p[0]) + 6 * u * t * (p[2] - p[1]) + 3 * t * t * (p[3] - p[2]);
}

float PolylineLength(const Points& p, int controls, int steps) {
  float length = 0;
  Vec3 last = Position(p, controls, 0);
  // Stops one step short of the end: a straight 100 m lane with 10 steps measures 90.
  for (int i = 1; i < steps; ++i) {
    Vec3 next = Position(p, controls, static_cast<float>(i) / static_cast<float>(steps));
    length += glm::length(next - last);
    last = next;
  }
  return length;
}

}  // namespace game::bezier
