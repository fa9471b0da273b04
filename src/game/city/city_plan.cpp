#include "game/city/city_plan.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <queue>
#include <unordered_map>

namespace game::city {

using engine::Color;
using engine::Quat;
using engine::Vec3;

namespace {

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

Vec3 HeadingDir(Heading h) {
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
Vec3 RightOf(Vec3 d) { return {d.z, 0, -d.x}; }
float YawOf(Vec3 d) { return glm::degrees(std::atan2(d.x, d.z)); }
Vec3 Euler(Quat q) { return engine::Quaternion::EulerAngles(q); }

Color Rgb(int hex) {
  return {float((hex >> 16) & 255) / 255.f, float((hex >> 8) & 255) / 255.f, float(hex & 255) / 255.f, 1};
}
Color Shade(Color c, float f) {
  return {std::min(1.f, c.r * f), std::min(1.f, c.g * f), std::min(1.f, c.b * f), 1};
}

struct Palette {
  std::vector<Color> walls;
  std::vector<Color> roofs;
  Color pavement, grass, asphalt, ground, water, kerb;
};

Palette PaletteFor(Style s) {
  Palette p;
  p.asphalt = Rgb(0x5a5d62);
  p.grass = Rgb(0x6fae4f);
  p.water = Rgb(0x2f78a8);
  p.kerb = Rgb(0xb9b6ae);
  switch (s) {
    case Style::Mega:
      p.walls = {Rgb(0x9fb4c8), Rgb(0x7f96ad), Rgb(0xc9cfd6), Rgb(0x8a9aa0),
                 Rgb(0xb8a890), Rgb(0x6f8799), Rgb(0xd9d4c8)};
      p.roofs = {Rgb(0x4a4e55), Rgb(0x5b5f66), Rgb(0x3e4248)};
      p.pavement = Rgb(0xa9a8a4);
      p.ground = Rgb(0x6d7468);
      p.asphalt = Rgb(0x4b4e53);
      break;
    case Style::LowPoly:
      p.walls = {Rgb(0xf2d7a7), Rgb(0xf4b6a0), Rgb(0xbfe0c8), Rgb(0xa8cde8),
                 Rgb(0xf6ebd0), Rgb(0xe8c3e0), Rgb(0xf7e08a)};
      p.roofs = {Rgb(0xc6533f), Rgb(0x8c4a3a), Rgb(0x4f6f8f), Rgb(0x6b8e4e)};
      p.pavement = Rgb(0xe3dccd);
      p.ground = Rgb(0x86c06a);
      p.grass = Rgb(0x7cc25a);
      break;
    case Style::Harbour:
      p.walls = {Rgb(0xe8e2d4), Rgb(0xd9a777), Rgb(0x9cb7c9), Rgb(0xc96f55), Rgb(0xf0d58c), Rgb(0x86a58a)};
      p.roofs = {Rgb(0x5b5752), Rgb(0x8f4a3b), Rgb(0x3f5566)};
      p.pavement = Rgb(0xc9c2b4);
      p.ground = Rgb(0x9aa58a);
      break;
    case Style::Hill:
      p.walls = {Rgb(0xf5efe3), Rgb(0xe9d3b0), Rgb(0xd8c6a5), Rgb(0xf2e6c9), Rgb(0xcfd9c4)};
      p.roofs = {Rgb(0xb8573b), Rgb(0xa4492f), Rgb(0xc4703f)};
      p.pavement = Rgb(0xd6ccb8);
      p.ground = Rgb(0x8fae62);
      break;
  }
  return p;
}

constexpr const char* kTex = "textures/city/";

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

class Generator {
 public:
  Generator(const CityDescription& d, int detail)
      : d_(d), detail_(std::clamp(detail, 1, 4)), rng_(d.seed), pal_(PaletteFor(d.style)) {}

  std::optional<CityPlan> Run(std::string& error) {
    try {
      Network();
      Heights();
      Streets();
      Blocks();
      Lanes();
      Furniture();
      Props();
      Frame();
      plan_.name = d_.name;
      return std::move(plan_);
    } catch (const std::string& problem) {
      error = d_.file + ": " + problem;
      return std::nullopt;
    }
  }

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

  void Network() {
    nodes_.assign(size_t((NX() + 1) * (NZ() + 1)), {});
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
        const bool wet = (Water(i, j - 1) || !InGrid(i, j - 1)) && (Water(i, j) || !InGrid(i, j)) &&
                         (Water(i, j - 1) || Water(i, j));
        e.wet = wet;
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
    for (size_t k = 0; k < edges_.size(); ++k)
      if (edges_[k].exists) {
        adj[size_t(edges_[k].a)].push_back(int(k));
        adj[size_t(edges_[k].b)].push_back(int(k));
      }
    std::vector<int> comp(nodes_.size(), -1);
    int best = -1, bestSize = 0, count = 0;
    for (size_t s = 0; s < nodes_.size(); ++s) {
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
      if (size > bestSize) best = count, bestSize = size;
      ++count;
    }
    if (best < 0) throw std::string("water: no street is left");
    for (Edge& e : edges_)
      if (e.exists && comp[size_t(e.a)] != best) e.exists = false;
    for (Edge& e : edges_)
      if (e.exists) {
        nodes_[size_t(e.a)].exists = nodes_[size_t(e.b)].exists = true;
        nodes_[size_t(e.a)].degree++;
        nodes_[size_t(e.b)].degree++;
      }
    parks_.assign(size_t(NX() * NZ()), false);
    for (int bz = 0; bz < NZ(); ++bz)
      for (int bx = 0; bx < NX(); ++bx) {
        bool park = rng_.Chance(d_.parkChance);
        for (const auto& p : d_.parks) park = park || p.Contains(bx, bz);
        parks_[size_t(bz * NX() + bx)] = park && !Water(bx, bz);
      }
    for (const auto& r : d_.ramps)
      if (!Park(r.blockX, r.blockZ) || Water(r.blockX, r.blockZ))
        throw std::string("ramps: block " + Cross(r.blockX, r.blockZ) + " is not a park");
  }

  void Heights() {
    for (int j = 0; j <= NZ(); ++j)
      for (int i = 0; i <= NX(); ++i) {
        float h = 0;
        for (const Hill& hill : d_.hills) {
          const float dist = std::hypot(NodeX(i) - hill.center.x, NodeZ(j) - hill.center.y);
          const float s = std::max(0.f, 1 - dist / hill.radius);
          h += hill.height * s * s * (3 - 2 * s);
        }
        if (d_.terraceStep > 0) h = std::round(h / d_.terraceStep) * d_.terraceStep;
        nodes_[size_t(NodeId(i, j))].height = h;
      }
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

  int Add(Piece p) {
    plan_.pieces.push_back(std::move(p));
    return int(plan_.pieces.size()) - 1;
  }

  // A slab whose top surface runs from `from` to `to` (centre line), `width` across.
  Piece Slab(Vec3 from, Vec3 to, float width, float thickness) {
    Vec3 d = to - from;
    const float horizontal = std::hypot(d.x, d.z);
    const Vec3 flat = glm::normalize(Vec3(d.x, 0, d.z));
    const Quat q = engine::Quaternion::AngleAxis(YawOf(flat), {0, 1, 0}) *
                   engine::Quaternion::AngleAxis(-glm::degrees(std::atan2(d.y, horizontal)), {1, 0, 0});
    Piece p;
    p.rotation = Euler(q);
    p.scale = {width, thickness, glm::length(d)};
    p.position = (from + to) * 0.5f - (q * Vec3(0, 1, 0)) * (thickness * 0.5f);
    return p;
  }

  void Streets() {
    const std::string roadTex = std::string(kTex) + "road_" + std::to_string(d_.lanesPerDirection) + ".png";
    const float h = Half();
    for (size_t k = 0; k < edges_.size(); ++k) {
      Edge& e = edges_[k];
      if (!e.exists) continue;
      const Vec3 a = NodePos(e.a), b = NodePos(e.b);
      const Vec3 dir = e.alongX ? Vec3(1, 0, 0) : Vec3(0, 0, 1);
      const float body = std::min(a.y, b.y) + 6;  // reaches down to the ground below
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
        if (wet) continue;
        Piece p;
        p.group = Group::Blocks;
        p.name = "Lawn";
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
      p.material = node.degree >= 3 ? "Crossing" : "Asphalt";
      p.texture = std::string(kTex) + (node.degree >= 3 ? "crossing.png" : "asphalt.png");
      p.color = pal_.asphalt;
      p.layer = "Road";
      p.collision = Collision::Box;
      p.drivable = true;
      node.piece = Add(p);
    }
  }

  float BlockTop(int bx, int bz) const {
    float s = 0;
    for (int dj = 0; dj <= 1; ++dj)
      for (int di = 0; di <= 1; ++di) s += nodes_[size_t(NodeId(bx + di, bz + dj))].height;
    return s * 0.25f + 0.15f;
  }

  // Facade classes by floors; each has a texture drawn for exactly that many floors.
  struct Facade {
    int floors;
    float floorHeight;
    const char* texture;
  };

  void Building(Vec3 base, float w, float dpt, float height, Color wall, bool house) {
    static const Facade kMega[] = {{4, 3.5f, "mega_f4.png"},
                                   {8, 3.5f, "mega_f8.png"},
                                   {16, 3.5f, "mega_f16.png"},
                                   {32, 3.5f, "mega_f32.png"}};
    static const Facade kHouse[] = {{1, 3.2f, "house_f1.png"},
                                    {2, 3.2f, "house_f2.png"},
                                    {3, 3.2f, "house_f3.png"},
                                    {5, 3.2f, "house_f5.png"}};
    static const Facade kOffice[] = {{4, 3.5f, "office_f4.png"},
                                     {4, 3.5f, "office_f4.png"},
                                     {8, 3.5f, "office_f8.png"},
                                     {16, 3.5f, "office_f16.png"}};
    // Stone offices among the glass towers, up to mid height.
    const bool office = !house && height < 60 && rng_.Chance(0.35f);
    const Facade* set = house ? kHouse : office ? kOffice : kMega;
    const Facade* f = &set[0];
    for (int i = 0; i < 4; ++i)
      if (set[i].floors * set[i].floorHeight <= height + 0.5f * set[i].floorHeight) f = &set[i];
    const float hgt = float(f->floors) * f->floorHeight;
    Piece p;
    p.group = Group::Buildings;
    p.name = "Building";
    p.position = base + Vec3(0, hgt * 0.5f, 0);
    p.scale = {w, hgt, dpt};
    p.material = std::string("Facade ") + f->texture;
    p.texture = std::string(kTex) + f->texture;
    p.color = wall;
    p.layer = "Buildings";
    p.collision = Collision::Box;
    Add(p);
    ++plan_.buildings;
    const Color roof = pal_.roofs[size_t(rng_.Int(0, int(pal_.roofs.size())))];
    if (house && d_.style != Style::Harbour ? true : house && rng_.Chance(0.6f)) {
      // Gable roof: two wedges rising to a ridge along the longer side.
      const bool alongZ = dpt >= w;
      const float span = alongZ ? w : dpt, run = alongZ ? dpt : w;
      const float rise = std::min(3.5f, span * 0.35f);
      for (float side : {-1.f, 1.f}) {
        Piece r;
        r.group = Group::Buildings;
        r.name = "Roof";
        r.mesh = "ramp";
        const float yaw = (alongZ ? (side < 0 ? 90.f : -90.f) : (side < 0 ? 0.f : 180.f));
        r.rotation = {0, yaw, 0};
        r.scale = {run + 0.4f, rise, span * 0.5f + 0.2f};
        const Vec3 off =
            alongZ ? Vec3(side * (span * 0.25f + 0.1f), 0, 0) : Vec3(0, 0, side * (span * 0.25f + 0.1f));
        r.position = base + Vec3(0, hgt + rise * 0.5f, 0) + off;
        r.material = "Roof";
        r.color = roof;
        r.layer = "Buildings";
        Add(r);
      }
    } else {
      Piece c;  // flat roof cap, so the window texture does not show from above
      c.group = Group::Buildings;
      c.name = "Roof";
      c.position = base + Vec3(0, hgt + 0.3f, 0);
      c.scale = {w - 0.6f, 0.6f, dpt - 0.6f};
      c.material = "Roof";
      c.color = roof;
      c.layer = "Buildings";
      Add(c);
      if (!house && hgt > 50 && rng_.Chance(0.5f)) {  // a setback tower on the tallest
        Building(base + Vec3(0, hgt + 0.6f, 0), w * 0.6f, dpt * 0.6f, hgt * rng_.Range(0.2f, 0.5f),
                 Shade(wall, 1.1f), false);
      }
    }
  }

  void Blocks() {
    const float h = Half();
    const float cx = 0, cz = 0;
    const float maxR = std::hypot(NodeX(NX()), NodeZ(NZ())) + 1;
    for (int bz = 0; bz < NZ(); ++bz)
      for (int bx = 0; bx < NX(); ++bx) {
        if (Water(bx, bz)) continue;
        const float x0 = NodeX(bx) + h, z0 = NodeZ(bz) + h, size = d_.blockSize;
        const float top = BlockTop(bx, bz);
        const Vec3 centre(x0 + size * 0.5f, top, z0 + size * 0.5f);
        Piece b;
        b.group = Group::Blocks;
        b.name = "Block " + std::to_string(bx) + "," + std::to_string(bz);
        const float thick = top + 8;
        b.position = centre - Vec3(0, thick * 0.5f, 0);
        b.scale = {size, thick, size};
        b.material = "Pavement";
        b.texture = std::string(kTex) + "pavement.png";
        b.color = pal_.pavement;
        b.layer = "Default";
        b.collision = Collision::Box;
        Add(b);
        const float inner = size - 2 * d_.pavementWidth;
        if (Park(bx, bz)) {
          Piece g;
          g.group = Group::Blocks;
          g.name = "Park";
          g.position = centre + Vec3(0, 0.05f, 0);
          g.scale = {inner, 0.1f, inner};
          g.material = "Grass";
          g.texture = std::string(kTex) + "grass.png";
          g.color = pal_.grass;
          g.collision = Collision::Box;
          Add(g);
          const int trees = rng_.Int(5, 11);
          for (int t = 0; t < trees; ++t)
            Tree(centre + Vec3(rng_.Range(-0.4f, 0.4f) * inner, 0.1f, rng_.Range(-0.4f, 0.4f) * inner));
          for (const Ramp& r : d_.ramps)
            if (r.blockX == bx && r.blockZ == bz) RampPiece(centre + Vec3(0, 0.1f, 0), r);
          continue;
        }
        const int n = d_.lotsPerSide;
        const float lot = inner / float(n);
        const float dist = std::hypot(centre.x - cx, centre.z - cz) / maxR;
        const float boost = 1 + (d_.centreBoost - 1) * std::max(0.f, 1 - dist * 1.6f);
        const bool house = d_.style != Style::Mega;
        for (int a = 0; a < n; ++a)
          for (int c = 0; c < n; ++c) {
            const bool outer = a == 0 || c == 0 || a == n - 1 || c == n - 1;
            if (!outer || !rng_.Chance(d_.density)) continue;
            const float gap = rng_.Range(1.f, 3.f);
            const float w = lot - gap - rng_.Range(0.f, lot * 0.15f),
                        dp = lot - gap - rng_.Range(0.f, lot * 0.15f);
            const Vec3 base(x0 + d_.pavementWidth + (float(a) + 0.5f) * lot, top,
                            z0 + d_.pavementWidth + (float(c) + 0.5f) * lot);
            const float r = rng_.Unit();
            const float height =
                std::min(d_.maxHeight, (d_.minHeight + (d_.maxHeight - d_.minHeight) * r * r) * boost);
            const Color wall =
                Shade(pal_.walls[size_t(rng_.Int(0, int(pal_.walls.size())))], rng_.Range(0.9f, 1.08f));
            if (d_.style == Style::Harbour && rng_.Chance(0.25f) && BlockNearWater(bx, bz)) {
              Warehouse(base, lot - gap, lot - gap);
              continue;
            }
            Building(base, w, dp, height, wall, house);
          }
      }
  }

  bool BlockNearWater(int bx, int bz) const {
    return Water(bx - 1, bz) || Water(bx + 1, bz) || Water(bx, bz - 1) || Water(bx, bz + 1);
  }

  void Warehouse(Vec3 base, float w, float dpt) {
    Piece p;
    p.group = Group::Buildings;
    p.name = "Warehouse";
    const float hgt = 7.5f;
    p.position = base + Vec3(0, hgt * 0.5f, 0);
    p.scale = {w, hgt, dpt};
    p.material = "Warehouse";
    p.texture = std::string(kTex) + "warehouse.png";
    p.color = pal_.walls[size_t(rng_.Int(0, int(pal_.walls.size())))];
    p.layer = "Buildings";
    p.collision = Collision::Box;
    Add(p);
    ++plan_.buildings;
    Piece c;
    c.group = Group::Buildings;
    c.name = "Roof";
    c.position = base + Vec3(0, hgt + 0.2f, 0);
    c.scale = {w + 0.4f, 0.4f, dpt + 0.4f};
    c.material = "Roof";
    c.color = Rgb(0x6b6f73);
    c.layer = "Buildings";
    Add(c);
  }

  void RampPiece(Vec3 at, const Ramp& r) {
    Piece p;
    p.group = Group::Ramps;
    p.name = "Ramp";
    p.mesh = "ramp";
    p.position = at + Vec3(0, r.height * 0.5f, 0);
    p.rotation = {0, r.heading, 0};
    p.scale = {r.width, r.height, r.length};
    p.material = "Ramp";
    p.color = Rgb(0xe0a030);
    p.layer = "Road";
    p.collision = Collision::Mesh;
    Add(p);
  }

  bool Keep() { return int(rng_.Next() % 4u) < detail_; }

  void Tree(Vec3 at) {
    if (!Keep()) return;
    const float s = rng_.Range(0.8f, 1.3f);
    Piece t;
    t.group = Group::Furniture;
    t.name = "Tree";
    t.mesh = "cylinder";
    t.position = at + Vec3(0, 1.2f * s, 0);
    t.scale = {0.35f * s, 1.2f * s, 0.35f * s};
    t.material = "Bark";
    t.color = Rgb(0x7a5a3a);
    t.collision = Collision::Box;
    t.colliderSize = {1, 2, 1};
    Add(t);
    Piece c;
    c.group = Group::Furniture;
    c.name = "Crown";
    c.mesh = "sphere";
    c.position = at + Vec3(0, 3.4f * s, 0);
    c.scale = Vec3(3.2f * s, 3.6f * s, 3.2f * s);
    c.material = "Leaves";
    c.color = Shade(d_.style == Style::Mega ? Rgb(0x4f8a3c) : Rgb(0x5ea843), rng_.Range(0.85f, 1.1f));
    Add(c);
  }

  void Light(Vec3 at, Vec3 towardRoad) {
    if (!Keep()) return;
    Piece pole;
    pole.group = Group::Furniture;
    pole.name = "Street Light";
    pole.mesh = "cylinder";
    pole.position = at + Vec3(0, 3.5f, 0);
    pole.scale = {0.18f, 3.5f, 0.18f};
    pole.material = "Lamp Post";
    pole.color = Rgb(0x3b3f44);
    pole.collision = Collision::Box;
    pole.colliderSize = {1, 2, 1};
    Add(pole);
    Piece head;
    head.group = Group::Furniture;
    head.name = "Lamp";
    head.position = at + towardRoad * 0.9f + Vec3(0, 6.95f, 0);
    head.rotation = {0, YawOf(towardRoad), 0};
    head.scale = {0.45f, 0.22f, 1.9f};
    head.material = "Lamp";
    head.color = Rgb(0xfff2b0);
    Add(head);
  }

  // Street lights and trees along both pavements of every street.
  void Furniture() {
    const float h = Half();
    for (const Edge& e : edges_) {
      if (!e.exists || e.bridge) continue;
      const Vec3 a = NodePos(e.a), b = NodePos(e.b);
      const Vec3 dir = e.alongX ? Vec3(1, 0, 0) : Vec3(0, 0, 1);
      const Vec3 right = RightOf(dir);
      const float len = d_.pitch() - d_.roadWidth();
      const int ai = e.a % (NX() + 1), aj = e.a / (NX() + 1);
      for (float side : {-1.f, 1.f}) {
        // The block on this side of the street, for its pavement height.
        const int bx = e.alongX ? ai : (side > 0 ? ai : ai - 1);
        const int bz = e.alongX ? (side > 0 ? aj - 1 : aj) : aj;
        if (!InGrid(bx, bz) || Water(bx, bz)) continue;
        const float top = BlockTop(bx, bz);
        auto at = [&](float s, float inset) {
          Vec3 p = a + dir * (h + s) + right * (side * (h + inset));
          p.y = top;
          return p;
        };
        if (d_.lightSpacing > 0) {
          const int count = std::max(1, int(len / d_.lightSpacing));
          for (int i = 0; i < count; ++i) {
            const float s = (float(i) + (side > 0 ? 0.5f : 0.f) + 0.25f) * len / float(count);
            Light(at(s, 0.5f), -right * side);
          }
        }
        if (d_.treeSpacing > 0 && !Park(bx, bz)) {
          const int count = std::max(1, int(len / d_.treeSpacing));
          for (int i = 0; i < count; ++i)
            Tree(at((float(i) + 0.5f) * len / float(count), d_.pavementWidth * 0.55f));
        }
      }
      (void)b;
    }
  }

  // Loose props on the pavements, never close to the spawn point.
  void Props() {
    std::vector<int> streets;
    for (size_t k = 0; k < edges_.size(); ++k)
      if (edges_[k].exists && !edges_[k].bridge) streets.push_back(int(k));
    const float h = Half();
    int made = 0;
    for (int attempt = 0; made < d_.props && attempt < d_.props * 20; ++attempt) {
      const Edge& e = edges_[size_t(streets[size_t(rng_.Int(0, int(streets.size())))])];
      const float side = rng_.Chance(0.5f) ? 1.f : -1.f;
      const int ai = e.a % (NX() + 1), aj = e.a / (NX() + 1);
      const int bx = e.alongX ? ai : (side > 0 ? ai : ai - 1);
      const int bz = e.alongX ? (side > 0 ? aj - 1 : aj) : aj;
      if (!InGrid(bx, bz) || Water(bx, bz)) continue;
      const Vec3 dir = e.alongX ? Vec3(1, 0, 0) : Vec3(0, 0, 1);
      const float s = rng_.Range(4.f, d_.pitch() - d_.roadWidth() - 4.f);
      Vec3 p = NodePos(e.a) + dir * (h + s) +
               RightOf(dir) * (side * (h + rng_.Range(1.2f, d_.pavementWidth - 0.6f)));
      p.y = BlockTop(bx, bz);
      if (glm::length(p - plan_.spawn.position) < 15) continue;
      Prop prop;
      const int kind = rng_.Int(0, 3);
      if (kind == 0) {
        prop.name = "Cone";
        prop.mesh = "cylinder";
        prop.scale = {0.45f, 0.4f, 0.45f};
        prop.colliderSize = {1, 2, 1};
        prop.color = Rgb(0xf26b1d);
        prop.material = "Cone";
        prop.mass = 3;
      } else if (kind == 1) {
        prop.name = "Barrel";
        prop.mesh = "cylinder";
        prop.scale = {0.6f, 0.45f, 0.6f};
        prop.colliderSize = {1, 2, 1};
        prop.color = rng_.Chance(0.5f) ? Rgb(0x2d6fb7) : Rgb(0xc23b2e);
        prop.material = "Barrel";
        prop.mass = 15;
      } else {
        prop.name = "Crate";
        prop.mesh = "box";
        const float c = rng_.Range(0.7f, 1.1f);
        prop.scale = {c, c, c};
        prop.color = Rgb(0xb98a4e);
        prop.material = "Crate";
        prop.mass = 10;
      }
      const float halfHeight = prop.mesh == "cylinder" ? prop.scale.y : prop.scale.y * 0.5f;
      prop.position = p + Vec3(0, halfHeight, 0);
      prop.yaw = rng_.Range(0, 360);
      prop.name += " " + std::to_string(made);
      plan_.props.push_back(prop);
      ++made;
    }
  }

  // Ground around the city, so its edge does not drop into nothing.
  void Frame() {
    const float ex = NodeX(NX()) + Half(), ez = NodeZ(NZ()) + Half();
    const float far = 700;
    struct R {
      float x0, z0, x1, z1;
    };
    const R parts[] = {{-ex - far, -ez - far, ex + far, -ez},
                       {-ex - far, ez, ex + far, ez + far},
                       {-ex - far, -ez, -ex, ez},
                       {ex, -ez, ex + far, ez}};
    for (const R& r : parts) {
      Piece g;
      g.group = Group::Ground;
      g.name = "Ground";
      g.position = {(r.x0 + r.x1) * 0.5f, -0.5f, (r.z0 + r.z1) * 0.5f};
      g.scale = {r.x1 - r.x0, 1, r.z1 - r.z0};
      g.material = "Ground";
      g.texture = std::string(kTex) + "grass.png";
      g.color = pal_.ground;
      g.collision = Collision::Box;
      Add(g);
    }
    plan_.boundsMin = {-ex, -10, -ez};
    plan_.boundsMax = {ex, 100, ez};
    for (const BlockRect& w : d_.water) {
      // Over the streets around it too: the quays and bridges stand above the surface.
      const float x0 = NodeX(w.minX) - Half(), z0 = NodeZ(w.minZ) - Half();
      const float x1 = NodeX(w.maxX + 1) + Half(), z1 = NodeZ(w.maxZ + 1) + Half();
      Piece p;
      p.group = Group::Water;
      p.name = "Water";
      const float surface = -1.2f, bottom = -7.f;
      p.position = {(x0 + x1) * 0.5f, (surface + bottom) * 0.5f, (z0 + z1) * 0.5f};
      p.scale = {x1 - x0, surface - bottom, z1 - z0};
      p.material = "Water";
      p.texture = std::string(kTex) + "water.png";
      p.color = pal_.water;
      p.layer = "Water";
      p.tag = "Water";
      p.collision = Collision::Trigger;
      Add(p);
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
  }

  // --- lanes -----------------------------------------------------------------------------

  Vec3 LanePoint(int node, Vec3 dir, int laneIndex, bool leaving) const {
    const float off = (float(laneIndex) + 0.5f) * d_.laneWidth;
    return NodePos(node) + dir * (leaving ? Half() : -Half()) + RightOf(dir) * off;
  }

  GraphLane MakeLane(LaneCurve c, bool intersection) {
    GraphLane l;
    l.curve = c;
    l.cachedDir = SampleDirections(c);
    l.intersection = intersection;
    return l;
  }

  void Lanes() {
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

  Marker PointOn(const RoadPoint& p, const std::string& what) {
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
    const int to = edges_[size_t(edge)].a == from ? edges_[size_t(edge)].b : edges_[size_t(edge)].a;
    const Vec3 a = LanePoint(from, dir, d_.lanesPerDirection - 1, true);
    const Vec3 b = LanePoint(to, dir, d_.lanesPerDirection - 1, false);
    const float t = std::min(0.5f, 10.f / std::max(1.f, glm::length(b - a)));
    Marker m;
    m.position = a + (b - a) * t + Vec3(0, 0.3f, 0);
    m.yaw = YawOf(dir);
    return m;
  }

  void Markers() {
    plan_.spawn = PointOn(d_.spawn, "spawn");
    for (size_t i = 0; i < d_.respawns.size(); ++i)
      plan_.respawns.push_back(PointOn(d_.respawns[i], "respawn[" + std::to_string(i) + "]"));
  }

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

}  // namespace

std::optional<CityPlan> GenerateCityPlan(const CityDescription& d, int detail, std::string& error) {
  return Generator(d, detail).Run(error);
}

}  // namespace game::city
