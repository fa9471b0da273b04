/*
 * Paints road and water meshes into one picture, then slides a window over it as the target moves.
 * LateUpdate drives everything: at intervals it compares a signature of the active roads and calls
 * Rebuild when that differs, then it shifts the window and places dots, objective and marker.
 * Rebuild sets picture_ and frame_ together, and ShowWindow needs both to match. Dots and
 * objective get their positions from MapPoint, whose scale must agree with the window's, or they
 * drift off the streets.
 */
#include "kit/minimap.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/layers.h"
#include "engine/core/time.h"
#include "engine/render/renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/ui_rect.h"

namespace kit {

using namespace engine;

LS_DEFINE_COMPONENT(MiniMap)

void MiniMap::Describe(TypeBuilder<MiniMap>& b) {
  b.field("target", &MiniMap::target)
      .field("mapArea", &MiniMap::mapArea)
      .field("streets", &MiniMap::streets)
      .field("dots", &MiniMap::dots)
      .field("objectiveMarker", &MiniMap::objectiveMarker)
      .field("edgeArrow", &MiniMap::edgeArrow)
      .field("marker", &MiniMap::marker)
      .field("roadLayer", &MiniMap::roadLayer)
      .field("waterLayer", &MiniMap::waterLayer)
      .field("roadColor", &MiniMap::roadColor)
      .field("waterColor", &MiniMap::waterColor)
      .field("groundColor", &MiniMap::groundColor)
      .field("dotColor", &MiniMap::dotColor)
      .field("viewMetres", &MiniMap::viewMetres)
      .field("metresPerPixel", &MiniMap::metresPerPixel)
      .field("maxPixels", &MiniMap::maxPixels)
      .field("maxDots", &MiniMap::maxDots)
      .property("roadCount", [](const MiniMap& m) { return m.roadCount(); })
      .property("objective", [](const MiniMap& m) { return Ref<GameObject>(m.objective()); })
      .op("Rebuild", &MiniMap::Rebuild);
}

namespace {
constexpr float kCheckSeconds = 1;  // how often the map looks for another city's streets
constexpr float kEdgeInset = 10;    // canvas units the edge arrow keeps from the map's border

// A negative layer visits nothing. Renderers of another Engine are passed over, and so are
// inactive ones, which is why switching a city's streets on or off changes the road signature.
template <class F>
void ForEachOnLayer(int layer, F&& f) {
  if (layer < 0) return;
  Engine& e = Engine::Current();
  for (Renderer* r : Renderer::All()) {
    GameObject* g = r->gameObject();
    if (!g || g->layer != layer || &g->engine() != &e || !r->isActiveAndEnabled()) continue;
    f(r);
  }
}

// Calls SetActive only on a real change, since the callers run every frame.
void SetShown(GameObject* g, bool on) {
  if (g && g->activeSelf() != on) g->SetActive(on);
}

void Turn(GameObject* g, float degrees) { g->SetLocalRotation(Quaternion::Euler(0, 0, degrees)); }

// Pins both anchors to the parent's bottom-left corner, because MapPoint measures from there.
// Gives null when the object or its UiRect is absent.
UiRect* BottomLeftRect(GameObject* g) {
  auto* rect = g ? g->GetComponent<UiRect>() : nullptr;
  if (rect) rect->anchorMin = rect->anchorMax = {0, 0};
  return rect;
}
}  // namespace

// Hashes the handles of the active roads in the order they are visited, so a different order also
// gives a different value. Water, and roads that merely move, do not alter it; such changes need a
// direct call to Rebuild.
size_t MiniMap::RoadSignature() const {
  size_t sig = 1469598103934665603ull;
  ForEachOnLayer(Layers::NameToLayer(roadLayer), [&](Renderer* r) {
    Handle h = r->gameObject()->handle();
    sig = (sig ^ (static_cast<size_t>(h.index) << 20 ^ h.generation)) * 1099511628211ull;
  });
  return sig;
}

// Each side is at least 1, so callers can divide by it; without a UiRect the map counts as 200 by
// 200.
Vec2 MiniMap::AreaSize() const {
  auto* rect = mapArea ? mapArea->GetComponent<UiRect>() : nullptr;
  return rect ? glm::max(rect->sizeDelta, Vec2(1)) : Vec2(200);
}

// The width sets the scale for both axes. With a 200-unit map showing 320 m, a point 80 m east of
// the target lands 80 * 0.625 = 50 units right of centre, at x = 150. Without a target the world
// origin is the centre.
Vec2 MiniMap::MapPoint(Vec3 w) const {
  const Vec2 size = AreaSize();
  const Vec3 c = target ? target->position() : Vec3(0);
  return size * 0.5f + Vec2(w.x - c.x, w.z - c.z) * (size.x / std::max(viewMetres, 1.f));
}

// The angle runs anticlockwise from up, so due east is -90. A point beyond the inset border is
// pulled back along its line from the centre: on a 200-unit map half is 90, so an offset of (180,
// 90) scales by min(0.5, 1) to (90, 45) and lands at (190, 145). An axis with no offset gets 1e9,
// so it never sets the limit.
MiniMap::Placement MiniMap::Place(Vec3 world) const {
  const Vec2 size = AreaSize(), centre = size * 0.5f;
  Placement p;
  p.at = MapPoint(world);
  const Vec2 d = p.at - centre;
  p.angle = glm::degrees(std::atan2(-d.x, d.y));
  const Vec2 half = glm::max(centre - kEdgeInset, Vec2(1));
  if (std::fabs(d.x) <= half.x && std::fabs(d.y) <= half.y) return p;
  p.inside = false;
  const float s =
      std::min(d.x != 0 ? half.x / std::fabs(d.x) : 1e9f, d.y != 0 ? half.y / std::fabs(d.y) : 1e9f);
  p.at = centre + d * s;
  return p;
}

// --- the picture, once per city -----------------------------------------------------------

void MiniMap::Rebuild() {
  signature_ = RoadSignature();
  roadCount_ = 0;
  struct Piece {
    const Renderer* renderer;
    bool water;
  };
  std::vector<Piece> pieces;
  // Starts inside out, so the first bounds replace both corners.
  Vec2 lo(1e30f), hi(-1e30f);
  auto collect = [&](int layer, bool water) {
    ForEachOnLayer(layer, [&](Renderer* r) {
      Vec3 a, b;
      // A renderer without bounds neither widens the frame nor counts as a road.
      if (!r->GetWorldBounds(a, b)) return;
      pieces.push_back({r, water});
      lo = glm::min(lo, Vec2(a.x, a.z));
      hi = glm::max(hi, Vec2(b.x, b.z));
      if (!water) ++roadCount_;
    });
  };
  collect(Layers::NameToLayer(waterLayer), true);  // water first: bridges lie over it
  collect(Layers::NameToLayer(roadLayer), false);
  // With picture_ left null, LateUpdate tries again at each check until something is there to
  // draw.
  if (pieces.empty()) {
    picture_.reset();
    if (auto* raw = streets ? streets->GetComponent<RawImage>() : nullptr) raw->ClearTexture();
    return;
  }
  frame_ = MapFrame::Around(lo, hi, metresPerPixel, std::max(16, maxPixels), 4);
  MapPainter painter(frame_, PackRgba(groundColor));
  const std::uint32_t road = PackRgba(roadColor), water = PackRgba(waterColor);
  for (const Piece& piece : pieces) {
    const Mesh& mesh = piece.renderer->mesh();
    const Mat4& m = piece.renderer->gameObject()->localToWorldMatrix();
    const auto& v = mesh->vertices;
    const auto& idx = mesh->indices;
    // Takes a vertex to world space and drops its height, which gives the view from above.
    auto at = [&](uint32_t i) {
      const Vec4 w = m * Vec4(v[i], 1);
      return Vec2(w.x, w.z);
    };
    // Leftover indices that make no full triangle are ignored, and a triangle with an index past
    // the vertices is skipped rather than read out of range.
    for (size_t t = 0; t + 2 < idx.size(); t += 3)
      if (idx[t] < v.size() && idx[t + 1] < v.size() && idx[t + 2] < v.size())
        painter.Triangle(at(idx[t]), at(idx[t + 1]), at(idx[t + 2]), piece.water ? water : road);
  }
  picture_ = painter.Finish();
  if (auto* raw = streets ? streets->GetComponent<RawImage>() : nullptr) raw->SetTexture(picture_);
}

// --- every frame: what moves ----------------------------------------------------------------

void MiniMap::GiveSprites() {
  spritesGiven_ = true;
  auto give = [](GameObject* g, const std::shared_ptr<const PixelImage>& sprite) {
    auto* img = g ? g->GetComponent<Image>() : nullptr;
    if (img && img->sprite.empty() && !img->spritePixels()) img->SetSpritePixels(sprite);
  };
  give(marker.get(), ArrowSprite());
  give(edgeArrow.get(), ArrowSprite());
  give(objectiveMarker.get(), DiscSprite());
}

// Turns the visible metres into a fraction of the picture. If the picture spans 640 m each way and
// a square map shows 320 m, uvSize is 0.5, and a target in the middle gives a rect starting at
// 0.25. The height follows the map's aspect, which keeps metres equal on both axes as in MapPoint.
// Near the city's edge the rect reaches outside 0..1.
void MiniMap::ShowWindow(Vec3 c) {
  auto* raw = streets ? streets->GetComponent<RawImage>() : nullptr;
  if (!raw || !picture_) return;
  const Vec2 span = frame_.span(), size = AreaSize();
  const Vec2 view(viewMetres, viewMetres * size.y / size.x);
  const Vec2 uvSize = view / span;
  const Vec2 uvCentre = (Vec2(c.x, c.z) - frame_.min) / span;
  raw->uvRect = {uvCentre.x - uvSize.x * 0.5f, uvCentre.y - uvSize.y * 0.5f, uvSize.x, uvSize.y};
}

// Reuses pooled objects from the front of dotPool_ and creates one only when more dots are needed
// than before, up to maxDots.
void MiniMap::PlaceDots(Vec3 c) {
  GameObject* holder = dots.get();
  if (!holder) return;
  dotPositions_.clear();
  if (dotSource) dotSource(dotPositions_);
  const Vec2 size = AreaSize();
  const Vec2 half = size * 0.5f;
  size_t used = 0;
  for (const Vec3& p : dotPositions_) {
    if (used >= size_t(std::max(maxDots, 0))) break;
    const Vec2 at = MapPoint(p);
    // The 3-unit border keeps dots from hanging far over the edge: on a 200-unit map, those over
    // 97 units from the centre on either axis are dropped without using up a place.
    if (std::fabs(at.x - half.x) > half.x - 3 || std::fabs(at.y - half.y) > half.y - 3 ||
        std::fabs(p.y - c.y) > 500)
      continue;  // off the map, or parked far below it
    if (used == dotPool_.size()) {
      GameObject* g = Engine::Current().CreateObject("Dot", holder);
      g->layer = Layers::NameToLayer("UI");
      auto* rect = g->AddComponent<UiRect>();
      rect->sizeDelta = {7, 7};
      auto* img = g->AddComponent<Image>();
      img->color = dotColor;
      img->raycastTarget = false;
      img->SetSpritePixels(DiscSprite());
      dotPool_.push_back(g);
    }
    GameObject* g = dotPool_[used++].get();
    if (!g) continue;
    if (UiRect* rect = BottomLeftRect(g)) rect->anchoredPosition = at;
    SetShown(g, true);
  }
  // Dots left over from a busier frame are hidden, not destroyed, so they can serve again.
  for (size_t i = used; i < dotPool_.size(); ++i) SetShown(dotPool_[i].get(), false);
}

// At most one of the two markers is on at a time; a missing or inactive objective turns off both.
void MiniMap::PlaceObjective() {
  GameObject* o = objective_.get();
  const bool shown = o && o->activeInHierarchy();
  Placement p;
  if (shown) p = Place(o->position());
  SetShown(objectiveMarker.get(), shown && p.inside);
  SetShown(edgeArrow.get(), shown && !p.inside);
  if (!shown) return;
  GameObject* g = p.inside ? objectiveMarker.get() : edgeArrow.get();
  if (UiRect* rect = BottomLeftRect(g)) rect->anchoredPosition = p.at;
  if (g && !p.inside) Turn(g, p.angle);
}

void MiniMap::LateUpdate() {
  // Unscaled time keeps the check going when game time is slowed or paused. sinceCheck_ starts
  // huge, so the first frame draws the picture.
  sinceCheck_ += Time::unscaledDeltaTime();
  if (sinceCheck_ > kCheckSeconds) {
    sinceCheck_ = 0;
    if (!picture_ || RoadSignature() != signature_) Rebuild();
  }
  if (!spritesGiven_) GiveSprites();
  GameObject* t = target.get();
  // Without a target the picture is still kept current, but window, dots and markers stay as they
  // were.
  if (!t) return;
  const Vec3 c = t->position();
  ShowWindow(c);
  PlaceDots(c);
  PlaceObjective();
  if (UiRect* rect = BottomLeftRect(marker.get())) {
    rect->anchoredPosition = AreaSize() * 0.5f;
    // A heading clockwise from north becomes a negative turn: facing east gives atan2(1, 0) = 90,
    // so the arrow turns by -90.
    const Vec3 f = t->forward();
    Turn(marker.get(), -glm::degrees(std::atan2(f.x, f.z)));
  }
}

}  // namespace kit
