// The traffic lanes of a generated city, as plain data: roads (street segments and
// intersections) holding directed lanes, each a Bezier curve with 0-2 control points, the
// six orientations sampled along it, and the lanes it continues into. The scene's lane
// objects and the traffic map are written from this graph, and tests check it.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace game::city {

struct LaneCurve {
  std::array<engine::Vec3, 4> points{};  // start, control 0, control 1, end
  int controls = 0;                      // 0 straight, 1 quadratic, 2 cubic

  engine::Vec3 Position(float t) const;
  engine::Vec3 Velocity(float t) const;
  // Summed distances between `accuracy` samples at t = i / accuracy (straight lanes: exact).
  float Length(int accuracy = 10) const;
  bool operator==(const LaneCurve&) const = default;
};

struct LaneJoint {
  int road = 0, lane = 0;
  bool operator==(const LaneJoint&) const = default;
};

struct GraphLane {
  LaneCurve curve;
  std::array<engine::Quat, 6> cachedDir{};  // facing along the curve at t = 0, 0.2 ... 1
  std::vector<LaneJoint> joints;
  bool intersection = false;
  bool waitForClear = false;
  bool dontWait = false;
  bool deadEnd = false;  // declared: no lane follows
  bool operator==(const GraphLane&) const = default;
};

struct GraphRoad {
  int intersectionId = -1;
  int piece = -1;  // index of the road's surface in the plan's pieces
  std::vector<GraphLane> lanes;
  bool operator==(const GraphRoad&) const = default;
};

struct LaneGraph {
  std::vector<GraphRoad> roads;
  size_t LaneCount() const;
  bool operator==(const LaneGraph&) const = default;
};

// The footprint the junctions are laid out for: the longest and the widest vehicle the traffic
// drives (the bus, content/traffic/bus.json). One waiting where its approach ends must stay clear
// of vehicles on every lane across the junction from another approach (half its length plus half
// the other's width when that lane passes square in front of it).
inline constexpr float kVehicleLength = 11.0f;
inline constexpr float kVehicleWidth = 2.5f;

// Whether vehicles (kVehicleLength x kVehicleWidth) standing at a and b, facing along da and db,
// overlap seen from above.
bool CarsOverlap(engine::Vec3 a, engine::Vec3 da, engine::Vec3 b, engine::Vec3 db);

// The lane of `junction` whose cars would overlap a car waiting where `waiting` starts, or -1.
// Lanes from the same approach (the same waiting point, or beside it) queue alongside and do
// not count.
int LaneInTheWay(const GraphRoad& junction, const GraphLane& waiting);

// Orientations facing along the curve's velocity at the six sample points.
std::array<engine::Quat, 6> SampleDirections(const LaneCurve& curve);
// Every broken rule of the graph (joints naming missing lanes, lanes without successor that
// are not declared dead ends, orientations not along the curve, lanes that do not continue
// from where they end, a car waiting at a junction in the way of a crossing lane); empty when
// sound.
std::vector<std::string> CheckLaneGraph(const LaneGraph& graph);

}  // namespace game::city
