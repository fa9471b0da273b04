// Blocks, buildings, parks and ramps, street furniture and loose props.
#include "game/city/plan_builder.h"

namespace game::city::detail {

// Builds what stands on the land between the streets and along the pavements, reading the node
// heights, edges and park flags that must already be filled in. Blocks walks the grid and gives
// each dry block a pavement slab, then either a park with trees and ramps or a ring of lots for
// buildings. Furniture and Props instead walk or pick streets, work out which block lies beside
// them and stand their objects at that block's height. Pieces go through Add, while loose props go
// into the plan's own list. The random draws come from the one shared generator, so adding,
// dropping or reordering a draw changes what is generated after it.
float PlanBuilder::BlockTop(int bx, int bz) const {
  float s = 0;
  for (int dj = 0; dj <= 1; ++dj)
    for (int di = 0; di <= 1; ++di) s += nodes_[size_t(NodeId(bx + di, bz + dj))].height;
  // A block is flat even where its streets slope: corners at 0, 0, 2 and 2 m average to 1, so its
  // top lies at 1.15.
  return s * 0.25f + 0.15f;
}

// The height passed in is only a target. The walls take the exact height of the chosen facade
// class, so the window texture fits its floors, and the roof is then set on that real height.
void PlanBuilder::Building(Vec3 base, float w, float dpt, float height, Color wall, bool house) {
  // Each table must hold four entries in rising order, because the selection loop below tries four
  // and keeps the last that fits.
  static const Facade kMega[] = {{4, 3.5f, "mega_f4.png"},
                                 {8, 3.5f, "mega_f8.png"},
                                 {16, 3.5f, "mega_f16.png"},
                                 {32, 3.5f, "mega_f32.png"}};
  static const Facade kHouse[] = {{1, 3.2f, "house_f1.png"},
                                  {2, 3.2f, "house_f2.png"},
                                  {3, 3.2f, "house_f3.png"},
                                  {5, 3.2f, "house_f5.png"}};
  // The first entry is repeated to fill the four places the loop expects.
  static const Facade kOffice[] = {{4, 3.5f, "office_f4.png"},
                                   {4, 3.5f, "office_f4.png"},
                                   {8, 3.5f, "office_f8.png"},
                                   {16, 3.5f, "office_f16.png"}};
  // Stone offices among the glass towers, up to mid height.
  const bool office = !house && height < 60 && rng_.Chance(0.35f);
  const Facade* set = house ? kHouse : office ? kOffice : kMega;
  const Facade* f = &set[0];
  // Takes the tallest class no more than half a floor above the target, or the first if none fits.
  // A house of 6 m gets two floors (6.4 <= 7.6, but 9.6 is too much); a tower of 40 m gets eight
  // floors, 28 m.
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
  // Houses outside the Harbour style always get a gable, Harbour houses six times in ten, and
  // other buildings never.
  if (house && d_.style != Style::Harbour ? true : house && rng_.Chance(0.6f)) {
    // Gable roof: two wedges rising to a ridge along the longer side.
    const bool alongZ = dpt >= w;
    const float span = alongZ ? w : dpt, run = alongZ ? dpt : w;
    // The pitch follows the span up to a cap: a span of 8 m rises 2.8 m, one of 12 m would rise
    // 4.2 and is held to 3.5.
    const float rise = std::min(3.5f, span * 0.35f);
    for (float side : {-1.f, 1.f}) {
      Piece r;
      r.group = Group::Buildings;
      r.name = "Roof";
      r.mesh = "ramp";
      // The wedge's local x lies along the ridge, so a ridge along z needs a quarter turn. The two
      // sides differ by 180 degrees so that their high edges meet.
      const float yaw = (alongZ ? (side < 0 ? 90.f : -90.f) : (side < 0 ? 0.f : 180.f));
      r.rotation = {0, yaw, 0};
      r.scale = {run + 0.4f, rise, span * 0.5f + 0.2f};
      // Puts each wedge's inner edge on the centre line. With a span of 8 m a wedge is 4.2 deep
      // and centred 2.1 out, so it covers 0 to 4.2 and overhangs the wall by 0.2.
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
    // The tower starts on top of the 0.6 m cap and is a full Building call, so it counts as a
    // building and picks its own facade. Its target is at most half this height, which ends the
    // recursion.
    if (!house && hgt > 50 && rng_.Chance(0.5f)) {  // a setback tower on the tallest
      Building(base + Vec3(0, hgt + 0.6f, 0), w * 0.6f, dpt * 0.6f, hgt * rng_.Range(0.2f, 0.5f),
               Shade(wall, 1.1f), false);
    }
  }
}

void PlanBuilder::Blocks() {
  const float h = Half();
  const float cx = 0, cz = 0;
  // Distance from the city centre to its corner crossing; the extra metre keeps the divisor above
  // zero.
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
      // Makes the underside sit at -8 whatever the block's height: a top at 2 gives a slab 10
      // thick centred at -3.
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
        // The lawn is 0.1 thick and lies on the pavement, which is why trees and ramps below start
        // 0.1 higher.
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
      // Full boost at the centre, fading to 1 at a relative distance of 0.625. With centreBoost 2,
      // a block at 0.25 gets 1.6.
      const float boost = 1 + (d_.centreBoost - 1) * std::max(0.f, 1 - dist * 1.6f);
      const bool house = d_.style != Style::Mega;
      for (int a = 0; a < n; ++a)
        for (int c = 0; c < n; ++c) {
          // Only lots on the rim of the block are built on: with four per side, 12 of 16 can be.
          const bool outer = a == 0 || c == 0 || a == n - 1 || c == n - 1;
          if (!outer || !rng_.Chance(d_.density)) continue;
          const float gap = rng_.Range(1.f, 3.f);
          const float w = lot - gap - rng_.Range(0.f, lot * 0.15f),
                      dp = lot - gap - rng_.Range(0.f, lot * 0.15f);
          const Vec3 base(x0 + d_.pavementWidth + (float(a) + 0.5f) * lot, top,
                          z0 + d_.pavementWidth + (float(c) + 0.5f) * lot);
          const float r = rng_.Unit();
          // Squaring the draw favours low buildings: between 10 and 50 m, a draw of 0.5 gives 20,
          // not 30. The boost comes after that, so the cap has to be applied last.
          const float height =
              std::min(d_.maxHeight, (d_.minHeight + (d_.maxHeight - d_.minHeight) * r * r) * boost);
          const Color wall =
              Shade(pal_.walls[size_t(rng_.Int(0, int(pal_.walls.size())))], rng_.Range(0.9f, 1.08f));
          // The chance is drawn before the water test, so each Harbour lot that gets this far uses
          // up one draw, near water or not.
          if (d_.style == Style::Harbour && rng_.Chance(0.25f) && BlockNearWater(bx, bz)) {
            Warehouse(base, lot - gap, lot - gap);
            continue;
          }
          Building(base, w, dp, height, wall, house);
        }
    }
}

bool PlanBuilder::BlockNearWater(int bx, int bz) const {
  // Water answers false outside the grid, so border blocks need no special case and the sea around
  // the city does not count.
  return Water(bx - 1, bz) || Water(bx + 1, bz) || Water(bx, bz - 1) || Water(bx, bz + 1);
}

void PlanBuilder::Warehouse(Vec3 base, float w, float dpt) {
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

// The point given is the middle of the ramp's base. It collides as a mesh because a box would be a
// solid block instead of a slope.
void PlanBuilder::RampPiece(Vec3 at, const Ramp& r) {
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

void PlanBuilder::Tree(Vec3 at) {
  // Detail 4 keeps every tree and detail 1 about a quarter. A skipped tree also skips its size and
  // colour draws, so the detail level shifts later random results.
  if (!Keep()) return;
  const float s = rng_.Range(0.8f, 1.3f);
  Piece t;
  t.group = Group::Furniture;
  t.name = "Tree";
  t.mesh = "cylinder";
  // The cylinder mesh is 2 units tall, so the y scale is half the trunk's height and also the lift
  // that stands it on the ground. The collider size is in the same unscaled units.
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

void PlanBuilder::Light(Vec3 at, Vec3 towardRoad) {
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
  // The lamp is 1.9 long and turned to point at the road, so this offset makes it start at the
  // pole and reach about 1.85 m out.
  head.position = at + towardRoad * 0.9f + Vec3(0, 6.95f, 0);
  head.rotation = {0, YawOf(towardRoad), 0};
  head.scale = {0.45f, 0.22f, 1.9f};
  head.material = "Lamp";
  head.color = Rgb(0xfff2b0);
  Add(head);
}

// Street lights and trees along both pavements of every street.
void PlanBuilder::Furniture() {
  const float h = Half();
  for (const Edge& e : edges_) {
    if (!e.exists || e.bridge) continue;
    const Vec3 a = NodePos(e.a), b = NodePos(e.b);
    const Vec3 dir = e.alongX ? Vec3(1, 0, 0) : Vec3(0, 0, 1);
    const Vec3 right = RightOf(dir);
    const float len = d_.pitch() - d_.roadWidth();
    // Splits the node index back into grid column and row; a row holds one more node than there
    // are blocks.
    const int ai = e.a % (NX() + 1), aj = e.a / (NX() + 1);
    for (float side : {-1.f, 1.f}) {
      // The block on this side of the street, for its pavement height.
      const int bx = e.alongX ? ai : (side > 0 ? ai : ai - 1);
      // The right of an eastbound street is south, that of a northbound one east. For a street
      // running east from crossing (2, 3), the right side is block (2, 2) and the left is (2, 3).
      const int bz = e.alongX ? (side > 0 ? aj - 1 : aj) : aj;
      if (!InGrid(bx, bz) || Water(bx, bz)) continue;
      const float top = BlockTop(bx, bz);
      // Measures s from the edge of the crossing and inset from the kerb. The height is replaced
      // by the block's, since the pavement stays level while the street may slope.
      auto at = [&](float s, float inset) {
        Vec3 p = a + dir * (h + s) + right * (side * (h + inset));
        p.y = top;
        return p;
      };
      if (d_.lightSpacing > 0) {
        const int count = std::max(1, int(len / d_.lightSpacing));
        for (int i = 0; i < count; ++i) {
          // Staggers the two sides by half a spacing: four lights on 80 m stand at 15, 35, 55 and
          // 75 on the right, and at 5, 25, 45 and 65 on the left.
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
void PlanBuilder::Props() {
  std::vector<int> streets;
  for (size_t k = 0; k < edges_.size(); ++k)
    if (edges_[k].exists && !edges_[k].bridge) streets.push_back(int(k));
  const float h = Half();
  int made = 0;
  // Rejected spots use up attempts too, so a city with little room ends with fewer props instead
  // of looping forever.
  for (int attempt = 0; made < d_.props && attempt < d_.props * 20; ++attempt) {
    const Edge& e = edges_[size_t(streets[size_t(rng_.Int(0, int(streets.size())))])];
    const float side = rng_.Chance(0.5f) ? 1.f : -1.f;
    const int ai = e.a % (NX() + 1), aj = e.a / (NX() + 1);
    const int bx = e.alongX ? ai : (side > 0 ? ai : ai - 1);
    const int bz = e.alongX ? (side > 0 ? aj - 1 : aj) : aj;
    if (!InGrid(bx, bz) || Water(bx, bz)) continue;
    const Vec3 dir = e.alongX ? Vec3(1, 0, 0) : Vec3(0, 0, 1);
    // Stays 4 m clear of the crossings at both ends of the street.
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
    // A cylinder is 2 units tall and a box 1, so a cone scaled 0.4 is lifted 0.4 while a crate
    // scaled 1 is lifted 0.5.
    const float halfHeight = prop.mesh == "cylinder" ? prop.scale.y : prop.scale.y * 0.5f;
    prop.position = p + Vec3(0, halfHeight, 0);
    prop.yaw = rng_.Range(0, 360);
    // Numbered by props placed, not attempts, so names are unique and without gaps.
    prop.name += " " + std::to_string(made);
    plan_.props.push_back(prop);
    ++made;
  }
}

}  // namespace game::city::detail
