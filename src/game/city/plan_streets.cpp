// The street network, its heights, the street and ground pieces, water and the spawn points.
#include <queue>

#include "game/city/plan_builder.h"

namespace game::city::detail {

// Works in a fixed order: mark which edges exist, drop all but the largest connected part, count
// degrees on what is left, then pick the parks. It resets nodes_, so it must run before Heights()
// stores heights there and before Streets() and Markers() read the edges.
void PlanBuilder::Network() {
  nodes_.assign(size_t((NX() + 1) * (NZ() + 1)), {});
  // The edges along x come to (NZ + 1) * NX and those along z to NZ * (NX + 1). A city of 3 by 2
  // blocks has 12 crossings and 9 + 8 = 17 edges.
  edges_.assign(size_t((NZ() + 1) * NX() + NZ() * (NX() + 1)), {});
  auto onBridge = [&](bool alongX, int line) {
    for (const auto& b : d_.bridges)
      if (b.alongX == alongX && b.line == line) return true;
    return false;
  };
  auto kept = [&](bool alongX, int line) {
    if (d_.layout == Layout::Grid) return true;
    const int last = alongX ? NZ() : NX();
    return line == 0 || line == last || line == last / 2;
  };
  for (int j = 0; j <= NZ(); ++j)
    for (int i = 0; i < NX(); ++i) {
      Edge& e = edges_[size_t(EdgeX(i, j))];
      e.a = NodeId(i, j);
      e.b = NodeId(i + 1, j);
      e.alongX = true;
      // An edge is wet when neither side has land and at least one side is water. A street between
      // water and a land block stays dry and becomes a quay, while one between water and the
      // city's outside is wet.
      const bool wet = (Water(i, j - 1) || !InGrid(i, j - 1)) && (Water(i, j) || !InGrid(i, j)) &&
                       (Water(i, j - 1) || Water(i, j));
      e.wet = wet;
      // A bridge line matters just where the edge is wet; over land the same line gives ordinary
      // streets.
      e.bridge = wet && onBridge(true, j);
      e.exists = kept(true, j) && (!wet || e.bridge);
    }
  for (int j = 0; j < NZ(); ++j)
    for (int i = 0; i <= NX(); ++i) {
      Edge& e = edges_[size_t(EdgeZ(i, j))];
      e.a = NodeId(i, j);
      e.b = NodeId(i, j + 1);
      e.alongX = false;
      const bool wet = (Water(i - 1, j) || !InGrid(i - 1, j)) && (Water(i, j) || !InGrid(i, j)) &&
                       (Water(i - 1, j) || Water(i, j));
      e.wet = wet;
      e.bridge = wet && onBridge(false, i);
      e.exists = kept(false, i) && (!wet || e.bridge);
    }
  // Keep the largest connected street network: every street must be reachable.
  std::vector<std::vector<int>> adj(nodes_.size());
  // Each existing edge is listed at both ends, so the search below can cross it either way.
  for (size_t k = 0; k < edges_.size(); ++k)
    if (edges_[k].exists) {
      adj[size_t(edges_[k].a)].push_back(int(k));
      adj[size_t(edges_[k].b)].push_back(int(k));
    }
  std::vector<int> comp(nodes_.size(), -1);
  int best = -1, bestSize = 0, count = 0;
  for (size_t s = 0; s < nodes_.size(); ++s) {
    // Crossings without a street keep comp -1 and never count as a network of their own.
    if (comp[s] >= 0 || adj[s].empty()) continue;
    int size = 0;
    std::queue<int> q;
    q.push(int(s));
    comp[s] = count;
    while (!q.empty()) {
      const int n = q.front();
      q.pop();
      ++size;
      for (int k : adj[size_t(n)]) {
        const int o = edges_[size_t(k)].a == n ? edges_[size_t(k)].b : edges_[size_t(k)].a;
        if (comp[size_t(o)] < 0) comp[size_t(o)] = count, q.push(o);
      }
    }
    // The strict comparison lets the first network found win a tie, which keeps the result
    // repeatable.
    if (size > bestSize) best = count, bestSize = size;
    ++count;
  }
  if (best < 0) throw std::string("water: no street is left");
  // Both ends of an existing edge lie in the same network, so testing one end is enough.
  for (Edge& e : edges_)
    if (e.exists && comp[size_t(e.a)] != best) e.exists = false;
  // Counted after the pruning, so degree holds just the streets that will be built.
  for (Edge& e : edges_)
    if (e.exists) {
      nodes_[size_t(e.a)].exists = nodes_[size_t(e.b)].exists = true;
      nodes_[size_t(e.a)].degree++;
      nodes_[size_t(e.b)].degree++;
    }
  parks_.assign(size_t(NX() * NZ()), false);
  for (int bz = 0; bz < NZ(); ++bz)
    for (int bx = 0; bx < NX(); ++bx) {
      // Chance() is called for every block, listed park or water too, so the number of calls
      // depends on the grid size alone.
      bool park = rng_.Chance(d_.parkChance);
      for (const auto& p : d_.parks) park = park || p.Contains(bx, bz);
      parks_[size_t(bz * NX() + bx)] = park && !Water(bx, bz);
    }
  // Needs parks_ filled above. A park that came from chance satisfies a ramp as well as a listed
  // one.
  for (const auto& r : d_.ramps)
    if (!Park(r.blockX, r.blockZ) || Water(r.blockX, r.blockZ))
      throw std::string("ramps: block " + Cross(r.blockX, r.blockZ) + " is not a park");
}

// Sums the hills at each crossing, then rejects streets that are too steep. Overlapping hills add
// up.
void PlanBuilder::Heights() {
  for (int j = 0; j <= NZ(); ++j)
    for (int i = 0; i <= NX(); ++i) {
      float h = 0;
      for (const Hill& hill : d_.hills) {
        const float dist = std::hypot(NodeX(i) - hill.center.x, NodeZ(j) - hill.center.y);
        const float s = std::max(0.f, 1 - dist / hill.radius);
        // A smooth bump, flat at the top and at the rim. Halfway out s is 0.5 and the factor 0.25
        // * 2 = 0.5, so a hill of height 10 adds 5 there.
        h += hill.height * s * s * (3 - 2 * s);
      }
      // Rounds to the nearest terrace: with a step of 2, a height of 5 gives 2.5 steps, rounded to
      // 3, so 6.
      if (d_.terraceStep > 0) h = std::round(h / d_.terraceStep) * d_.terraceStep;
      nodes_[size_t(NodeId(i, j))].height = h;
    }
  // Crossings are level, so the whole climb happens on the stretch between them. A run of 50
  // allows a difference of 10.
  const float run = d_.pitch() - d_.roadWidth();
  for (const Edge& e : edges_) {
    if (!e.exists) continue;
    if (std::fabs(nodes_[size_t(e.a)].height - nodes_[size_t(e.b)].height) > 0.2f * run) {
      const int ai = e.a % (NX() + 1), aj = e.a / (NX() + 1), bi = e.b % (NX() + 1), bj = e.b / (NX() + 1);
      throw std::string("hills: the street between crossings " + Cross(ai, aj) + " and " + Cross(bi, bj) +
                        " climbs more than 1 in 5");
    }
  }
}

// Returns an index, which stays valid when the vector grows and moves its pieces.
int PlanBuilder::Add(Piece p) {
  plan_.pieces.push_back(std::move(p));
  return int(plan_.pieces.size()) - 1;
}

// A slab whose top surface runs from `from` to `to` (centre line), `width` across.
Piece PlanBuilder::Slab(Vec3 from, Vec3 to, float width, float thickness) {
  Vec3 d = to - from;
  const float horizontal = std::hypot(d.x, d.z);
  // The two ends must differ in x or z; a vertical slab has no flat direction to normalize.
  const Vec3 flat = glm::normalize(Vec3(d.x, 0, d.z));
  // The pitch applies first, about the slab's own x axis, and the yaw then turns it to its
  // heading. The minus sign lifts the far end when d.y is positive.
  const Quat q = engine::Quaternion::AngleAxis(YawOf(flat), {0, 1, 0}) *
                 engine::Quaternion::AngleAxis(-glm::degrees(std::atan2(d.y, horizontal)), {1, 0, 0});
  Piece p;
  p.rotation = Euler(q);
  // The length follows the slope: a run of 4 with a climb of 3 needs a slab 5 long.
  p.scale = {width, thickness, glm::length(d)};
  // Moved down along the slab's own up direction, not the world's, so that the tilted top still
  // passes through both ends.
  p.position = (from + to) * 0.5f - (q * Vec3(0, 1, 0)) * (thickness * 0.5f);
  return p;
}

void PlanBuilder::Streets() {
  const std::string roadTex = std::string(kTex) + "road_" + std::to_string(d_.lanesPerDirection) + ".png";
  const float h = Half();
  for (size_t k = 0; k < edges_.size(); ++k) {
    Edge& e = edges_[k];
    if (!e.exists) continue;
    const Vec3 a = NodePos(e.a), b = NodePos(e.b);
    const Vec3 dir = e.alongX ? Vec3(1, 0, 0) : Vec3(0, 0, 1);
    const float body = std::min(a.y, b.y) + 6;  // reaches down to the ground below
    // Starts and ends h from the crossing centres, leaving room for the crossing pieces. A bridge
    // stays thin so the water below remains open.
    Piece p = Slab(a + dir * h, b - dir * h, d_.roadWidth(), e.bridge ? 0.8f : body);
    p.group = Group::Roads;
    p.name = std::string(e.bridge ? "Bridge " : "Street ") + std::to_string(k);
    p.material = "Road";
    p.texture = roadTex;
    p.color = pal_.asphalt;
    p.layer = "Road";
    p.collision = Collision::Box;
    p.drivable = true;
    e.road = Add(p);
    if (e.bridge) {
      for (float side : {-1.f, 1.f}) {  // railings
        // Centred 0.2 beyond h, a railing 0.4 wide has its inner face exactly at h. It rises 0.5
        // above the deck and reaches 0.7 below it.
        const Vec3 off = RightOf(dir) * (side * (h + 0.2f)) + Vec3(0, 0.5f, 0);
        Piece r = Slab(a + dir * h + off, b - dir * h + off, 0.4f, 1.2f);
        r.group = Group::Roads;
        r.name = "Railing";
        r.material = "Railing";
        r.color = Rgb(0xd8d4c8);
        r.collision = Collision::Box;
        Add(r);
      }
    }
  }
  // Where a street was left out (a ring's inside), the ground carries on as a lawn.
  for (size_t k = 0; k < edges_.size(); ++k) {
    const Edge& e = edges_[k];
    // Wet gaps are left open for the water.
    if (e.exists || e.wet) continue;
    const Vec3 a = NodePos(e.a), b = NodePos(e.b);
    const Vec3 dir = e.alongX ? Vec3(1, 0, 0) : Vec3(0, 0, 1);
    Piece p = Slab(a + dir * h + Vec3(0, 0.15f, 0), b - dir * h + Vec3(0, 0.15f, 0), d_.roadWidth(),
                   std::min(a.y, b.y) + 8);
    p.group = Group::Blocks;
    p.name = "Lawn";
    p.material = "Grass";
    p.texture = std::string(kTex) + "grass.png";
    p.color = pal_.grass;
    p.collision = Collision::Box;
    Add(p);
  }
  for (size_t n = 0; n < nodes_.size(); ++n) {
    Node& node = nodes_[n];
    if (!node.exists) {
      const int i = int(n) % (NX() + 1), j = int(n) / (NX() + 1);
      bool wet = true;
      for (int dj = -1; dj <= 0; ++dj)
        for (int di = -1; di <= 0; ++di) wet = wet && (Water(i + di, j + dj) || !InGrid(i + di, j + dj));
      // Each crossing touches at least one block of the grid, so this skips just those surrounded
      // by water.
      if (wet) continue;
      Piece p;
      p.group = Group::Blocks;
      p.name = "Lawn";
      // The thickness grows with the height, which puts the top 0.15 above the crossing and the
      // underside at -8.
      const float thick = node.height + 8.15f;
      p.position = NodePos(int(n)) + Vec3(0, 0.15f - thick * 0.5f, 0);
      p.scale = {d_.roadWidth(), thick, d_.roadWidth()};
      p.material = "Grass";
      p.texture = std::string(kTex) + "grass.png";
      p.color = pal_.grass;
      p.collision = Collision::Box;
      Add(p);
      continue;
    }
    Piece p;
    p.group = Group::Roads;
    p.name = "Crossing " + std::to_string(n);
    const float thick = node.height + 6;
    p.position = NodePos(int(n)) - Vec3(0, thick * 0.5f, 0);
    p.scale = {d_.roadWidth(), thick, d_.roadWidth()};
    // Bends, dead ends and straight passages have a degree below 3 and get plain asphalt.
    p.material = node.degree >= 3 ? "Crossing" : "Asphalt";
    p.texture = std::string(kTex) + (node.degree >= 3 ? "crossing.png" : "asphalt.png");
    p.color = pal_.asphalt;
    p.layer = "Road";
    p.collision = Collision::Box;
    p.drivable = true;
    node.piece = Add(p);
  }
}

// The streets' extent and the description's water.
void PlanBuilder::Frame() {
  // The minimum is the mirrored maximum, which relies on the grid being centred on the origin.
  const float ex = NodeX(NX()) + Half(), ez = NodeZ(NZ()) + Half();
  plan_.boundsMin = {-ex, -10, -ez};
  plan_.boundsMax = {ex, 100, ez};
  // Over the streets around it too: the quays and bridges stand above the surface.
  for (const BlockRect& w : d_.water)
    WaterArea({NodeX(w.minX) - Half(), NodeZ(w.minZ) - Half()},
              {NodeX(w.maxX + 1) + Half(), NodeZ(w.maxZ + 1) + Half()});
}

// A "Water" trigger over [lo, hi] (x and z) with its floor below.
void PlanBuilder::WaterArea(Vec2 lo, Vec2 hi) {
  Piece p;
  p.group = Group::Water;
  p.name = "Water";
  // Gives a volume 5.8 deep, centred at -4.1.
  const float surface = -1.2f, bottom = -7.f;
  p.position = {(lo.x + hi.x) * 0.5f, (surface + bottom) * 0.5f, (lo.y + hi.y) * 0.5f};
  p.scale = {hi.x - lo.x, surface - bottom, hi.y - lo.y};
  p.material = "Water";
  p.texture = std::string(kTex) + "water.png";
  p.color = pal_.water;
  p.layer = "Water";
  p.tag = "Water";
  p.collision = Collision::Trigger;
  Add(p);
  // The copy inherits every field, so whatever marks the piece as water has to be reset. Its top
  // meets the water's bottom at -7.
  Piece bed = p;  // the harbour floor, below the water
  bed.name = "Harbour Floor";
  bed.position.y = bottom - 0.5f;
  bed.scale.y = 1;
  bed.texture.clear();
  bed.material = "Harbour Floor";
  bed.color = Rgb(0x3a4a40);
  bed.layer = "Default";
  bed.tag.clear();
  bed.collision = Collision::Box;
  Add(bed);
}

// Finds the edge leaving the crossing in the given heading and places the marker on the lane with
// the highest index. The crossing must lie on the grid; a heading that leads off it or along a
// missing street throws, with `what` naming the entry.
Marker PlanBuilder::PointOn(const RoadPoint& p, const std::string& what) {
  const int i = p.nodeX, j = p.nodeZ;
  int edge = -1;
  switch (p.heading) {
    case Heading::East:
      edge = i < NX() ? EdgeX(i, j) : -1;
      break;
    case Heading::West:
      edge = i > 0 ? EdgeX(i - 1, j) : -1;
      break;
    case Heading::North:
      edge = j < NZ() ? EdgeZ(i, j) : -1;
      break;
    case Heading::South:
      edge = j > 0 ? EdgeZ(i, j - 1) : -1;
      break;
  }
  if (edge < 0 || !edges_[size_t(edge)].exists)
    throw std::string(what + ": no street leaves crossing " + Cross(i, j) + " in that heading");
  const Vec3 dir = HeadingDir(p.heading);
  const int from = NodeId(i, j);
  // West and South run from an edge's b to its a, so the far end is whichever is not the start.
  const int to = edges_[size_t(edge)].a == from ? edges_[size_t(edge)].b : edges_[size_t(edge)].a;
  const Vec3 a = LanePoint(from, dir, d_.lanesPerDirection - 1, true);
  const Vec3 b = LanePoint(to, dir, d_.lanesPerDirection - 1, false);
  // 10 units along the lane, but at most halfway: a lane of 40 gives t = 0.25, one of 12 gives
  // 0.5. The inner max avoids dividing by zero.
  const float t = std::min(0.5f, 10.f / std::max(1.f, glm::length(b - a)));
  Marker m;
  m.position = a + (b - a) * t + Vec3(0, 0.3f, 0);
  m.yaw = YawOf(dir);
  return m;
}

// Needs the final edges and heights. Respawns keep the description's order, and the index in the
// label tells which entry failed.
void PlanBuilder::Markers() {
  plan_.spawn = PointOn(d_.spawn, "spawn");
  for (size_t i = 0; i < d_.respawns.size(); ++i)
    plan_.respawns.push_back(PointOn(d_.respawns[i], "respawn[" + std::to_string(i) + "]"));
}

}  // namespace game::city::detail
