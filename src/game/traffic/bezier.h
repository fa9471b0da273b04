// The curve of a lane: from its start to its end through none, one or two control points, a
// straight line, a quadratic or a cubic Bézier curve. Points are {start, control 1, control 2, end};
// with one control point the third entry is not used.
#pragma once

#include <array>

#include "engine/core/math.h"

namespace game::bezier {

using Points = std::array<engine::Vec3, 4>;

// The point at `t`; the curves clamp `t` to 0..1, the straight line (no control point) does not.
engine::Vec3 Position(const Points& p, int controls, float t);
// The curve's derivative by `t` (clamped to 0..1): the direction of travel, scaled by speed.
engine::Vec3 Velocity(const Points& p, int controls, float t);
// The length of the polyline through the curve's points at t = 0, 1/steps, ... (steps-1)/steps.
float PolylineLength(const Points& p, int controls, int steps);

}  // namespace game::bezier
