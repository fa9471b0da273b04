// Internal to the city generator: the builder that turns a description into a plan, step by
// step (street network and heights, street and ground pieces, blocks and buildings, lanes,
// street furniture and props), with the small helpers its steps share. Its steps live in
// plan_streets.cpp, plan_buildings.cpp and plan_lanes.cpp.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/city/city_plan.h"

namespace game::city::detail {

using engine::Color;
using engine::Quat;
using engine::Vec2;
using engine::Vec3;

// Small deterministic generator: the same seed gives the same city on every platform.
class Rng {
 public:
  explicit Rng(uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  uint32_t Next() {
    uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return uint32_t((z ^ (z >> 31)) >> 32);
  }
  float Unit() { return float(Next() >> 8) / float(1u << 24); }
  float Range(float a, float b) { return a + (b - a) * Unit(); }
  int Int(int lo, int hiExclusive) { return lo + int(Next() % uint32_t(std::max(1, hiExclusive - lo))); }
  bool Chance(float p) { return Unit() < p; }

 private:
  uint64_t s_;
};

inline Vec3 HeadingDir(Heading h) {
  switch (h) {
    case Heading::East:
      return {1, 0, 0};
    case Heading::West:
      return {-1, 0, 0};
    case Heading::North:
      return {0, 0, 1};
    case Heading::South:
      return {0, 0, -1};
  }
  return {1, 0, 0};
}
inline Vec3 RightOf(Vec3 d) { return {d.z, 0, -d.x}; }
inline float YawOf(Vec3 d) { return glm::degrees(std::atan2(d.x, d.z)); }
inline Vec3 Euler(Quat q) { return engine::Quaternion::EulerAngles(q); }

inline Color Rgb(int hex) {
  return {float((hex >> 16) & 255) / 255.f, float((hex >> 8) & 255) / 255.f, float(hex & 255) / 255.f, 1};
}
inline Color Shade(Color c, float f) {
  return {std::min(1.f, c.r * f), std::min(1.f, c.g * f), std::min(1.f, c.b * f), 1};
}

struct Palette {
  std::vector<Color> walls;
  std::vector<Color> roofs;
  Color pavement, grass, asphalt, ground, water, kerb;
};

Palette PaletteFor(Style s);

inline constexpr const char* kTex = "textures/city/";

struct Node {
  bool exists = false;
  float height = 0;
  int degree = 0;
  int piece = -1;
};

struct Edge {
  int a = 0, b = 0;  // node indices; a is the west or south end
  bool alongX = true;
  bool exists = false;
  bool bridge = false;
  bool wet = false;  // water on both sides
  int road = -1;
};

// One direction of travel on a street, arriving at or leaving a crossing.
struct Approach {
  int edge = 0;
  Vec3 dir{0};             // travel direction
  std::vector<int> lanes;  // lane ids in the edge's road, kerb last
};

class PlanBuilder {
 public:
  PlanBuilder(const CityDescription& d, int detail)
      : d_(d), detail_(std::clamp(detail, 1, 4)), rng_(d.seed), pal_(PaletteFor(d.style)) {}

  std::optional<CityPlan> Run(std::string& error);

 private:
  int NX() const { return d_.blocksX; }
  int NZ() const { return d_.blocksZ; }
  int NodeId(int i, int j) const { return j * (NX() + 1) + i; }
  float NodeX(int i) const { return (float(i) - float(NX()) * 0.5f) * d_.pitch(); }
  float NodeZ(int j) const { return (float(j) - float(NZ()) * 0.5f) * d_.pitch(); }
  Vec3 NodePos(int n) const {
    const int i = n % (NX() + 1), j = n / (NX() + 1);
    return {NodeX(i), nodes_[size_t(n)].height, NodeZ(j)};
  }
  float Half() const { return d_.roadWidth() * 0.5f; }
  bool InGrid(int bx, int bz) const { return bx >= 0 && bz >= 0 && bx < NX() && bz < NZ(); }
  bool Water(int bx, int bz) const {
    if (!InGrid(bx, bz)) return false;
    for (const auto& w : d_.water)
      if (w.Contains(bx, bz)) return true;
    return false;
  }
  bool Park(int bx, int bz) const { return parks_[size_t(bz * NX() + bx)]; }
  int EdgeX(int i, int j) const { return j * NX() + i; }                            // (i,j)-(i+1,j)
  int EdgeZ(int i, int j) const { return (NZ() + 1) * NX() + j * (NX() + 1) + i; }  // (i,j)-(i,j+1)
  static std::string Cross(int i, int j) { return "(" + std::to_string(i) + ", " + std::to_string(j) + ")"; }

  void Network();
  void Heights();
  int Add(Piece p);
  // A slab whose top surface runs from `from` to `to` (centre line), `width` across.
  Piece Slab(Vec3 from, Vec3 to, float width, float thickness);
  void Streets();
  float BlockTop(int bx, int bz) const;
  // Facade classes by floors; each has a texture drawn for exactly that many floors.
  struct Facade {
    int floors;
    float floorHeight;
    const char* texture;
  };
  void Building(Vec3 base, float w, float dpt, float height, Color wall, bool house);
  void Blocks();
  bool BlockNearWater(int bx, int bz) const;
  void Warehouse(Vec3 base, float w, float dpt);
  void RampPiece(Vec3 at, const Ramp& r);
  // Whether a detail (tree, street light) is drawn at this detail level.
  bool Keep() { return int(rng_.Next() % 4u) < detail_; }
  void Tree(Vec3 at);
  void Light(Vec3 at, Vec3 towardRoad);
  // Street lights and trees along both pavements of every street.
  void Furniture();
  // Loose props on the pavements, never close to the spawn point.
  void Props();
  // The streets' extent and the description's water.
  void Frame();
  // The ground around the city and the edge a rider meets, in the city's own look: a kerb wall
  // with a fence, the open sea, or a bank of rising ground. Beyond it lies a "Water" trigger.
  void CityEdge();
  // Copies of `like` filling the ring between the rectangles +-inner and +-outer (x and z,
  // metres from the centre), from y0 up to y1.
  void Ring(const Piece& like, Vec2 inner, Vec2 outer, float y0, float y1);
  // A kerb wall whose inner face runs round +-at, with a fence on it; returns its outer face.
  Vec2 KerbAndFence(Vec2 at, float kerb, float fence, Color wall, Color rails);
  // Banks of ground rising from +-foot to `height` over `run` metres, with the hilltop beyond;
  // returns where the hilltop starts.
  Vec2 Bank(Vec2 foot, float height, float run, float far);
  // An unseen wall from the crest +-crest up to the sky.
  void CrestWall(Vec2 crest);
  // A "Water" trigger over [lo, hi] (x and z) with its floor below.
  void WaterArea(Vec2 lo, Vec2 hi);
  // Lanes.
  Vec3 LanePoint(int node, Vec3 dir, int laneIndex, bool leaving) const {
    const float off = (float(laneIndex) + 0.5f) * d_.laneWidth;
    return NodePos(node) + dir * (leaving ? Half() : -Half()) + RightOf(dir) * off;
  }
  // One lane across a junction: from lane `from` of the way in to lane `to` of the way out.
  struct Turn {
    int from = 0, to = 0;
    bool uTurn = false, right = false;
  };
  std::vector<Turn> Turns(int node, const Approach& in, const Approach& out) const;
  LaneCurve TurnCurve(Vec3 from, Vec3 to, Vec3 inDir, Vec3 outDir, bool uTurn) const;
  // How far before the junction its approach lanes end, so that a car waiting there keeps clear
  // of every lane across the junction from another approach.
  float WaitingSetback(int node, const std::vector<Approach>& arrive,
                       const std::vector<Approach>& leave) const;

  static GraphLane MakeLane(LaneCurve c, bool intersection);
  void Lanes();
  Marker PointOn(const RoadPoint& p, const std::string& what);
  void Markers();

  const CityDescription& d_;
  int detail_;
  Rng rng_;
  Palette pal_;
  CityPlan plan_;
  std::vector<Node> nodes_;
  std::vector<Edge> edges_;
  std::vector<bool> parks_;
  std::unordered_map<int, int> edgeRoad_;
};

}  // namespace game::city::detail
