// The traffic lanes: two ways on every street, and the turns, bends and U-turns at crossings.
#include <map>

#include "game/city/plan_builder.h"

namespace game::city::detail {

GraphLane PlanBuilder::MakeLane(LaneCurve c, bool intersection) {
  GraphLane l;
  l.curve = c;
  l.cachedDir = SampleDirections(c);
  l.intersection = intersection;
  return l;
}

std::vector<PlanBuilder::Turn> PlanBuilder::Turns(int node, const Approach& in, const Approach& out) const {
  const int L = d_.lanesPerDirection;
  const int degree = nodes_[size_t(node)].degree;
  const bool uTurn = out.edge == in.edge;
  if (uTurn && degree > 1) return {};
  const bool right = glm::dot(out.dir, RightOf(in.dir)) > 0.5f;
  std::vector<Turn> turns;
  // A bend (the only way on) takes every lane; a turn at a crossing only the outer one.
  if (glm::dot(in.dir, out.dir) > 0.5f || degree <= 2)
    for (int i = 0; i < L; ++i) turns.push_back({i, i, uTurn, right});
  else if (right)
    turns.push_back({L - 1, L - 1, false, true});
  else
    turns.push_back({0, 0, false, false});
  return turns;
}

LaneCurve PlanBuilder::TurnCurve(Vec3 from, Vec3 to, Vec3 inDir, Vec3 outDir, bool uTurn) const {
  LaneCurve c;
  c.points[0] = from;
  c.points[3] = to;
  if (uTurn) {
    const float k = d_.roadWidth() * 0.9f;
    c.controls = 2;
    c.points[1] = c.points[0] + inDir * k;
    c.points[2] = c.points[3] + inDir * k;
  } else if (glm::dot(inDir, outDir) <= 0.5f) {
    c.controls = 1;
    c.points[1] = c.points[0] + inDir * glm::dot(c.points[3] - c.points[0], inDir);
  }
  return c;
}

// Tried on the junction's own lanes: the approaches end a little further back each time until
// no vehicle waiting at the end of one is in the way of a lane from another (the rule
// CheckLaneGraph holds the finished graph to).
float PlanBuilder::WaitingSetback(int node, const std::vector<Approach>& arrive,
                                  const std::vector<Approach>& leave) const {
  constexpr float kStep = 0.1f, kMost = kVehicleLength, kSpare = 0.2f;
  for (float s = 0; s < kMost; s += kStep) {
    GraphRoad junction;
    for (const Approach& in : arrive)
      for (const Approach& out : leave)
        for (const Turn& t : Turns(node, in, out))
          junction.lanes.push_back(
              MakeLane(TurnCurve(LanePoint(node, in.dir, t.from, false) - in.dir * s,
                                 LanePoint(node, out.dir, t.to, true), in.dir, out.dir, t.uTurn),
                       true));
    bool clear = true;
    for (const GraphLane& lane : junction.lanes) clear = clear && LaneInTheWay(junction, lane) < 0;
    if (clear) return s > 0 ? s + kSpare : 0;
  }
  return kMost;
}

void PlanBuilder::Lanes() {
  const int L = d_.lanesPerDirection;
  auto& roads = plan_.lanes.roads;
  std::vector<std::vector<Approach>> arrive(nodes_.size()), leave(nodes_.size());
  for (size_t k = 0; k < edges_.size(); ++k) {
    const Edge& e = edges_[k];
    if (!e.exists) continue;
    GraphRoad road;
    road.piece = e.road;
    const int roadId = int(roads.size());
    const Vec3 fwd = e.alongX ? Vec3(1, 0, 0) : Vec3(0, 0, 1);
    for (int dirIndex = 0; dirIndex < 2; ++dirIndex) {
      const Vec3 dir = dirIndex == 0 ? fwd : -fwd;
      const int from = dirIndex == 0 ? e.a : e.b, to = dirIndex == 0 ? e.b : e.a;
      Approach out{int(k), dir, {}}, in{int(k), dir, {}};
      for (int i = 0; i < L; ++i) {
        LaneCurve c;
        c.points[0] = LanePoint(from, dir, i, true);
        c.points[3] = LanePoint(to, dir, i, false);  // set back from the crossing below
        out.lanes.push_back(int(road.lanes.size()));
        road.lanes.push_back(MakeLane(c, false));
      }
      in.lanes = out.lanes;
      leave[size_t(from)].push_back(out);
      arrive[size_t(to)].push_back(in);
    }
    edgeRoad_[int(k)] = roadId;
    roads.push_back(std::move(road));
  }
  // Junctions of one shape (the same ways in and out) need the same set-back, whatever their height.
  std::map<std::vector<int>, float> setbackByShape;
  for (size_t n = 0; n < nodes_.size(); ++n) {
    if (!nodes_[n].exists || arrive[n].empty()) continue;
    std::vector<int> shape{nodes_[n].degree};
    for (const auto* side : {&arrive[n], &leave[n]})
      for (const Approach& a : *side) shape.push_back(int(std::lround(a.dir.x + 2 * a.dir.z)));
    auto [it, fresh] = setbackByShape.try_emplace(shape, 0.f);
    if (fresh) it->second = WaitingSetback(int(n), arrive[n], leave[n]);
    // Back along the lane itself, so on a sloping street its end stays on the street and it keeps
    // its heading; the set-back is measured across the ground.
    for (const Approach& in : arrive[n])
      for (int lane : in.lanes) {
        LaneCurve& c = roads[size_t(edgeRoad_[in.edge])].lanes[size_t(lane)].curve;
        const Vec3 along = glm::normalize(c.points[3] - c.points[0]);
        c.points[3] -= along * (it->second / glm::dot(along, in.dir));
      }
  }
  int intersections = 0;
  for (size_t n = 0; n < nodes_.size(); ++n) {
    if (!nodes_[n].exists) continue;
    GraphRoad road;
    road.piece = nodes_[n].piece;
    road.intersectionId = intersections++;
    const int roadId = int(roads.size());
    const bool crossing = nodes_[n].degree >= 3;
    for (const Approach& in : arrive[n])
      for (const Approach& out : leave[n])
        for (const Turn& t : Turns(int(n), in, out)) {
          const int inRoad = edgeRoad_[in.edge], outRoad = edgeRoad_[out.edge];
          const int inLane = in.lanes[size_t(t.from)], outLane = out.lanes[size_t(t.to)];
          GraphLane lane = MakeLane(TurnCurve(roads[size_t(inRoad)].lanes[size_t(inLane)].curve.points[3],
                                              roads[size_t(outRoad)].lanes[size_t(outLane)].curve.points[0],
                                              in.dir, out.dir, t.uTurn),
                                    true);
          lane.waitForClear = crossing && !t.right && !t.uTurn;
          lane.dontWait = !lane.waitForClear;
          lane.joints.push_back({outRoad, outLane});
          roads[size_t(inRoad)].lanes[size_t(inLane)].joints.push_back({roadId, int(road.lanes.size())});
          road.lanes.push_back(std::move(lane));
        }
    roads.push_back(std::move(road));
  }
  for (auto& r : roads)
    for (auto& l : r.lanes) l.deadEnd = l.joints.empty();
  Markers();
}

}  // namespace game::city::detail
