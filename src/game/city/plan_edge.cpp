// The ground around the city and the edge that keeps a rider in it.
#include <algorithm>
#include <array>
#include <cmath>

#include "game/city/plan_builder.h"

namespace game::city::detail {

namespace {
struct Rect {
  Vec2 lo, hi;
};
// South, north, west and east of the ring between +-inner and +-outer.
std::array<Rect, 4> RingRects(Vec2 inner, Vec2 outer) {
  return {{{{-outer.x, -outer.y}, {outer.x, -inner.y}},
           {{-outer.x, inner.y}, {outer.x, outer.y}},
           {{-outer.x, -inner.y}, {-inner.x, inner.y}},
           {{inner.x, -inner.y}, {outer.x, inner.y}}}};
}
constexpr float kFar = 700;         // the ground carries on this far past the streets
constexpr float kSky = 150;         // out-of-bounds volumes reach this high, above any jump
constexpr float kWallDepth = 0.6f;  // kerb walls as drawn, metres thick
// A walled edge collides as one box from below the street to the fence's top, this deep. At top
// speed a bike moves about 1.1 m in a physics step and may end one well inside the wall; it is
// then pushed out the shortest way, which has to be back to the street, not up onto a low kerb
// or on through the back.
constexpr float kSolidDepth = 5;
// Out of bounds starts this far behind the solid, clear of any bike pressed against the wall.
constexpr float kClearance = 5;
}  // namespace

void PlanBuilder::Ring(const Piece& like, Vec2 inner, Vec2 outer, float y0, float y1) {
  for (const Rect& r : RingRects(inner, outer)) {
    Piece p = like;
    p.position = {(r.lo.x + r.hi.x) * 0.5f, (y0 + y1) * 0.5f, (r.lo.y + r.hi.y) * 0.5f};
    p.scale = {r.hi.x - r.lo.x, y1 - y0, r.hi.y - r.lo.y};
    Add(p);
  }
}

Vec2 PlanBuilder::KerbAndFence(Vec2 at, float kerb, float fence, Color wall, Color rails) {
  const Vec2 out = at + Vec2(kWallDepth);
  Piece k;
  k.group = Group::Edge;
  k.name = "Kerb Wall";
  k.material = "Kerb Wall";
  k.color = wall;
  Ring(k, at, out, -0.5f, kerb);
  // One collider for the wall and the whole fence: a bike never slips between the rails.
  Piece f;
  f.group = Group::Edge;
  f.name = "Fence";
  f.visible = false;
  f.collision = Collision::Box;
  Ring(f, at, at + Vec2(kSolidDepth), -0.5f, kerb + fence);
  Piece rail;
  rail.group = Group::Edge;
  rail.name = "Fence Rail";
  rail.material = "Fence";
  rail.color = rails;
  const Vec2 mid = at + Vec2(kWallDepth * 0.5f);
  for (float y : {kerb + fence * 0.45f, kerb + fence - 0.1f})
    Ring(rail, mid - Vec2(0.05f), mid + Vec2(0.05f), y - 0.05f, y + 0.05f);
  // Posts, thinned at lower detail levels.
  const float spacing = detail_ >= 3 ? 10.f : 20.f;
  Piece post = rail;
  post.name = "Fence Post";
  post.scale = {0.12f, fence, 0.12f};
  for (int axis = 0; axis < 2; ++axis) {
    const float along = axis == 0 ? mid.x : mid.y, across = axis == 0 ? mid.y : mid.x;
    const int n = std::max(1, int(std::ceil(2 * along / spacing)));
    for (int i = 0; i <= n; ++i) {
      const float t = -along + 2 * along * float(i) / float(n);
      for (float side : {-1.f, 1.f}) {
        if (axis == 1 && (i == 0 || i == n)) continue;  // the corners have theirs already
        post.position = axis == 0 ? Vec3(t, kerb + fence * 0.5f, side * across)
                                  : Vec3(side * across, kerb + fence * 0.5f, t);
        Add(post);
      }
    }
  }
  return out;
}

Vec2 PlanBuilder::Bank(Vec2 foot, float height, float run, float far) {
  const Color grass = Shade(pal_.ground, 0.92f);
  // The bank and the land on top of it: solid grass of the edge.
  const auto Grassed = [&](Piece& p, const char* name) {
    p.group = Group::Edge;
    p.name = name;
    p.material = "Grass";
    p.texture = std::string(kTex) + "grass.png";
    p.color = grass;
    p.collision = Collision::Box;
  };
  for (int side = 0; side < 4; ++side) {
    // Each bank runs the whole side and past both corners, so neighbouring banks meet.
    const float span = 2 * (side < 2 ? foot.x : foot.y) + 2 * run;
    const Vec3 out = side == 0   ? Vec3(0, 0, -1)
                     : side == 1 ? Vec3(0, 0, 1)
                     : side == 2 ? Vec3(-1, 0, 0)
                                 : Vec3(1, 0, 0);
    const float at = side < 2 ? foot.y : foot.x;
    const Vec3 from = out * at + Vec3(0, -0.3f, 0), to = out * (at + run) + Vec3(0, height, 0);
    Piece p = Slab(from, to, span, 12);
    Grassed(p, "Bank");
    p.visible = false;  // one collider for the side: a bike riding along it meets no seams
    Add(p);
    // A box's texture covers each face once, so the side is drawn as tiles as wide as the slope is
    // long: the grass keeps the square grain of the town's lawns instead of streaking along it.
    const int tiles = std::max(1, int(std::lround(span / glm::length(to - from))));
    const float width = span / float(tiles);
    const Vec3 along(out.z, 0, out.x);
    for (int i = 0; i < tiles; ++i) {
      const Vec3 shift = along * (width * (float(i) + 0.5f) - span * 0.5f);
      Piece tile = Slab(from + shift, to + shift, width, 12);
      Grassed(tile, "Bank Tile");
      tile.collision = Collision::None;
      Add(tile);
    }
  }
  Piece top;
  Grassed(top, "Hilltop");
  const Vec2 crest = foot + Vec2(run);
  Ring(top, crest, crest + Vec2(far), -1, height);
  return crest;
}

// A bike flat out up the bank leaves its crest flying; an unseen wall up to the sky there sends it
// back down the slope instead of over onto the hilltop.
void PlanBuilder::CrestWall(Vec2 crest) {
  Piece wall;
  wall.group = Group::Edge;
  wall.name = "Crest Wall";
  wall.visible = false;
  wall.collision = Collision::Box;
  Ring(wall, crest, crest + Vec2(kSolidDepth), -1, kSky);
}

void PlanBuilder::CityEdge() {
  const Vec2 streets(NodeX(NX()) + Half(), NodeZ(NZ()) + Half());
  const Vec2 verge = streets + Vec2(d_.pavementWidth);
  const Vec2 far = streets + Vec2(kFar);
  Piece ground;
  ground.group = Group::Ground;
  ground.name = "Ground";
  ground.material = "Ground";
  ground.texture = std::string(kTex) + "grass.png";
  ground.color = pal_.ground;
  ground.collision = Collision::Box;
  Vec2 out = streets;     // where the playable area ends
  Vec2 beyond = streets;  // where out of bounds begins
  const Vec2 behindWall = verge + Vec2(kSolidDepth + kClearance);
  switch (d_.style) {
    case Style::Harbour:  // the quays drop into the open sea
      for (const Rect& r : RingRects(streets, far)) WaterArea(r.lo, r.hi);
      break;
    case Style::Hill:  // the ground rises steeply round the town
      Ring(ground, streets, verge + Vec2(1), -1, 0);
      out = Bank(verge, 16, 13, kFar);
      CrestWall(out);
      beyond = out + Vec2(kSolidDepth + kClearance);
      break;
    case Style::LowPoly:
      Ring(ground, streets, far, -1, 0);
      out = KerbAndFence(verge, 0.5f, 1.3f, Rgb(0xf1ede2), Rgb(0xfafafa));
      beyond = behindWall;
      break;
    case Style::Mega:
      Ring(ground, streets, far, -1, 0);
      out = KerbAndFence(verge, 1.0f, 2.4f, Rgb(0xa8a6a0), Rgb(0x3c4146));
      beyond = behindWall;
      break;
  }
  plan_.playMin = -out;
  plan_.playMax = out;
  // Whatever gets past the edge (over the fence, up the bank, off the quay) is out of bounds.
  Piece trigger;
  trigger.group = Group::Edge;
  trigger.name = "Out of Bounds";
  trigger.visible = false;
  trigger.tag = "Water";
  trigger.layer = "Water";
  trigger.collision = Collision::Trigger;
  Ring(trigger, beyond, far, -20, kSky);
}

}  // namespace game::city::detail
