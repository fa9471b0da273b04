/*
 * Evaluates lane curves and checks a finished graph of them. Position and Velocity give a curve's
 * point and derivative, Heading makes a usable direction from the latter, and the sampling,
 * overlap and checking code builds on these. A curve's ends are points[0] and points[3];
 * `controls` says how many of the points between count. CheckLaneGraph gathers problems as text
 * and changes nothing, and it expects joints and cached directions to be filled in already.
 */
#include "game/city/lane_graph.h"

#include <algorithm>
#include <cmath>

namespace game::city {

using engine::Vec3;

Vec3 LaneCurve::Position(float t) const {
  const Vec3 &p0 = points[0], &p1 = points[1], &p2 = points[2], &p3 = points[3];
  // The ends are returned as stored, so rounding cannot open a gap at a joint. The straight case
  // comes before the clamp, so t beyond 1 runs on past the end, while curves stop there. With one
  // control, t = 0.5 weighs the points 0.25, 0.5 and 0.25.
  if (t == 0) return p0;
  if (t == 1) return p3;
  if (controls == 0) return p0 + (p3 - p0) * t;
  t = std::clamp(t, 0.f, 1.f);
  const float u = 1 - t;
  if (controls == 1) return u * u * p0 + 2 * u * t * p1 + t * t * p3;
  return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

Vec3 LaneCurve::Velocity(float t) const {
  const Vec3 &p0 = points[0], &p1 = points[1], &p2 = points[2], &p3 = points[3];
  t = std::clamp(t, 0.f, 1.f);
  const float u = 1 - t;
  if (controls == 0) return p3 - p0;
  if (controls == 1) return 2 * u * (p1 - p0) + 2 * t * (p3 - p1);
  return 3 * u * u * (p1 - p0) + 6 * u * t * (p2 - p1) + 3 * t * t * (p3 - p2);
}

float LaneCurve::Length(int accuracy) const {
  if (controls == 0) return glm::length(points[3] - points[0]);
  if (accuracy <= 1) return 0;
  float sum = 0;
  Vec3 last = Position(0);
  for (int i = 1; i < accuracy; ++i) {
    const Vec3 p = Position(float(i) / float(accuracy));
    sum += glm::length(p - last);
    last = p;
  }
  return sum;
}

size_t LaneGraph::LaneCount() const {
  size_t n = 0;
  for (const auto& r : roads) n += r.lanes.size();
  return n;
}

namespace {
// Along the curve; a cusp has no direction of its own and borrows the chord's.
Vec3 Heading(const LaneCurve& c, float t) {
  const Vec3 v = c.Velocity(t);
  // A control lying on the start point makes the velocity zero at t = 0, and normalising that
  // would give NaN. The result is not of unit length, so it is normalised where it is used.
  return glm::length(v) < 1e-5f ? c.points[3] - c.points[0] : v;
}
}  // namespace

std::array<engine::Quat, 6> SampleDirections(const LaneCurve& curve) {
  std::array<engine::Quat, 6> out{};
  for (int i = 0; i < 6; ++i)
    out[size_t(i)] = engine::Quaternion::LookRotation(glm::normalize(Heading(curve, float(i) * 0.2f)));
  return out;
}

// Separating-axis test of two vehicle rectangles seen from above, centred at a and b; heights are
// ignored.
bool CarsOverlap(Vec3 a, Vec3 da, Vec3 b, Vec3 db) {
  using engine::Vec2;
  auto flat = [](Vec3 v) {
    const Vec2 f(v.x, v.z);
    return glm::length(f) > 1e-6f ? glm::normalize(f) : Vec2(0, 1);
  };
  const Vec2 gap(b.x - a.x, b.z - a.z);
  const float corner = glm::length(Vec2(kVehicleLength, kVehicleWidth));  // twice a vehicle's half diagonal
  if (glm::dot(gap, gap) >= corner * corner) return false;
  const Vec2 fa = flat(da), fb = flat(db);
  const Vec2 axes[4] = {fa, {-fa.y, fa.x}, fb, {-fb.y, fb.x}};
  // Half the shadow a vehicle casts on an axis. For parallel cars side by side, the across axis
  // gives half a width each, so they are apart once the gap reaches one width.
  auto reach = [](Vec2 forward, Vec2 axis) {
    return kVehicleLength * 0.5f * std::abs(glm::dot(forward, axis)) +
           kVehicleWidth * 0.5f * std::abs(glm::dot(Vec2(-forward.y, forward.x), axis));
  };
  for (const Vec2& axis : axes)  // separated along any edge normal: no overlap
    if (std::abs(glm::dot(gap, axis)) >= reach(fa, axis) + reach(fb, axis)) return false;
  return true;
}

int LaneInTheWay(const GraphRoad& junction, const GraphLane& waiting) {
  constexpr int kSamples = 48;
  const Vec3 at = waiting.curve.points[0], facing = Heading(waiting.curve, 0);
  const Vec3 along = glm::normalize(facing);
  for (size_t m = 0; m < junction.lanes.size(); ++m) {
    const LaneCurve& other = junction.lanes[m].curve;
    const Vec3 start = Heading(other, 0);
    // Skips lanes that start level with this one and in the same direction, within about 8
    // degrees; that covers the waiting lane itself, which would otherwise be in its own way.
    if (glm::dot(glm::normalize(start), along) > 0.99f &&
        std::abs(glm::dot(other.points[0] - at, along)) < 0.05f)
      continue;
    for (int i = 0; i <= kSamples; ++i) {
      const float t = float(i) / float(kSamples);
      if (CarsOverlap(at, facing, other.Position(t), Heading(other, t))) return int(m);
    }
  }
  return -1;
}

std::vector<std::string> CheckLaneGraph(const LaneGraph& graph) {
  std::vector<std::string> problems;
  auto name = [](size_t r, size_t l) { return "lane " + std::to_string(r) + "." + std::to_string(l); };
  for (size_t r = 0; r < graph.roads.size(); ++r) {
    const GraphRoad& road = graph.roads[r];
    for (size_t l = 0; l < road.lanes.size(); ++l) {
      const GraphLane& lane = road.lanes[l];
      if (lane.joints.empty() && !lane.deadEnd) problems.push_back(name(r, l) + " has no successor");
      if (!lane.joints.empty() && lane.deadEnd)
        problems.push_back(name(r, l) + " is a dead end with successors");
      if (lane.intersection != (road.intersectionId >= 0))
        problems.push_back(name(r, l) + " disagrees with its road about being an intersection");
      for (const LaneJoint& j : lane.joints) {
        // Negative indexes are ruled out before the casts, which would turn them into huge ones;
        // the continue keeps the lookup below within range.
        if (j.road < 0 || size_t(j.road) >= graph.roads.size() || j.lane < 0 ||
            size_t(j.lane) >= graph.roads[size_t(j.road)].lanes.size()) {
          problems.push_back(name(r, l) + " joins a lane that does not exist");
          continue;
        }
        const Vec3 next = graph.roads[size_t(j.road)].lanes[size_t(j.lane)].curve.points[0];
        if (glm::length(next - lane.curve.points[3]) > 0.05f)
          problems.push_back(name(r, l) + " ends away from the start of the lane it joins");
      }
      if (road.intersectionId >= 0)
        if (int m = LaneInTheWay(road, lane); m >= 0)
          problems.push_back("a car waiting at the start of " + name(r, l) + " is in the way of " +
                             name(r, size_t(m)));
      for (int i = 0; i < 6; ++i) {
        const Vec3 facing = lane.cachedDir[size_t(i)] * Vec3(0, 0, 1);
        // 0.999 allows about 2.6 degrees. The t values repeat those of SampleDirections, and the
        // break limits the report to one orientation per lane.
        if (glm::dot(facing, glm::normalize(Heading(lane.curve, float(i) * 0.2f))) < 0.999f) {
          problems.push_back(name(r, l) + " orientation " + std::to_string(i) +
                             " does not face along the curve");
          break;
        }
      }
    }
  }
  return problems;
}

}  // namespace game::city
