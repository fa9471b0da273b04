// The traffic lanes: two ways on every street, and the turns, bends and U-turns at crossings.
#include "game/city/plan_builder.h"

namespace game::city::detail {

GraphLane PlanBuilder::MakeLane(LaneCurve c, bool intersection) {
  GraphLane l;
  l.curve = c;
  l.cachedDir = SampleDirections(c);
  l.intersection = intersection;
  return l;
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
        c.points[3] = LanePoint(to, dir, i, false);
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
  int intersections = 0;
  for (size_t n = 0; n < nodes_.size(); ++n) {
    if (!nodes_[n].exists) continue;
    GraphRoad road;
    road.piece = nodes_[n].piece;
    road.intersectionId = intersections++;
    const int roadId = int(roads.size());
    const bool crossing = nodes_[n].degree >= 3;
    std::vector<std::pair<std::pair<int, int>, int>> joins;  // (edge road, lane) -> new lane
    for (const Approach& in : arrive[n])
      for (const Approach& out : leave[n]) {
        const float straight = glm::dot(in.dir, out.dir);
        const bool uTurn = out.edge == in.edge;
        if (uTurn && nodes_[n].degree > 1) continue;
        const bool right = glm::dot(out.dir, RightOf(in.dir)) > 0.5f;
        std::vector<std::pair<int, int>> pairs;
        // A bend (the only way on) takes every lane; a turn at a crossing only the outer one.
        if (straight > 0.5f || nodes_[n].degree <= 2)
          for (int i = 0; i < L; ++i) pairs.push_back({i, i});
        else if (right)
          pairs.push_back({L - 1, L - 1});
        else
          pairs.push_back({0, 0});
        for (auto [i, j] : pairs) {
          const int inRoad = edgeRoad_[in.edge], outRoad = edgeRoad_[out.edge];
          const int inLane = in.lanes[size_t(i)], outLane = out.lanes[size_t(j)];
          LaneCurve c;
          c.points[0] = roads[size_t(inRoad)].lanes[size_t(inLane)].curve.points[3];
          c.points[3] = roads[size_t(outRoad)].lanes[size_t(outLane)].curve.points[0];
          if (uTurn) {
            const float k = d_.roadWidth() * 0.9f;
            c.controls = 2;
            c.points[1] = c.points[0] + in.dir * k;
            c.points[2] = c.points[3] + in.dir * k;
          } else if (straight <= 0.5f) {
            c.controls = 1;
            c.points[1] = c.points[0] + in.dir * glm::dot(c.points[3] - c.points[0], in.dir);
          }
          GraphLane lane = MakeLane(c, true);
          lane.waitForClear = crossing && !right && !uTurn;
          lane.dontWait = !lane.waitForClear;
          lane.joints.push_back({outRoad, outLane});
          roads[size_t(inRoad)].lanes[size_t(inLane)].joints.push_back({roadId, int(road.lanes.size())});
          road.lanes.push_back(std::move(lane));
        }
      }
    roads.push_back(std::move(road));
  }
  for (auto& r : roads)
    for (auto& l : r.lanes) l.deadEnd = l.joints.empty();
  Markers();
}

}  // namespace game::city::detail
