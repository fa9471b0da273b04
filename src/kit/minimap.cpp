#include "kit/minimap.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/layers.h"
#include "engine/core/time.h"
#include "engine/render/renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"

namespace kit {

using namespace engine;

LS_DEFINE_COMPONENT(MiniMap)

void MiniMap::Describe(TypeBuilder<MiniMap>& b) {
  b.field("target", &MiniMap::target)
      .field("mapArea", &MiniMap::mapArea)
      .field("marker", &MiniMap::marker)
      .field("roadLayer", &MiniMap::roadLayer)
      .field("roadColor", &MiniMap::roadColor)
      .field("maxRoads", &MiniMap::maxRoads)
      .property("roadCount", [](const MiniMap& m) { return m.roadCount(); })
      .op("Rebuild", &MiniMap::Rebuild);
}

namespace {
template <class F>
void ForEachRoad(int layer, F&& f) {
  Engine& e = Engine::Current();
  for (Renderer* r : Renderer::All()) {
    GameObject* g = r->gameObject();
    if (!g || &g->engine() != &e || g->layer != layer || !r->isActiveAndEnabled()) continue;
    f(r);
  }
}
}  // namespace

size_t MiniMap::RoadSignature() const {
  size_t sig = 1469598103934665603ull;
  ForEachRoad(Layers::NameToLayer(roadLayer), [&](Renderer* r) {
    Handle h = r->gameObject()->handle();
    sig = (sig ^ (static_cast<size_t>(h.index) << 20 ^ h.generation)) * 1099511628211ull;
  });
  return sig;
}

Vec2 MiniMap::MapPoint(Vec3 w) const {
  float span = std::max(span_.x, span_.y);
  return {(w.x - min_.x) / span * size_.x, (w.z - min_.y) / span * size_.y};
}

void MiniMap::Rebuild() {
  for (auto& r : roads_)
    if (r) Engine::Current().Destroy(r.get());
  roads_.clear();
  signature_ = RoadSignature();
  GameObject* area = mapArea.get();
  if (!area) return;
  if (auto* rect = area->GetComponent<UiRect>()) size_ = rect->sizeDelta;
  struct Box {
    Vec3 lo, hi;
  };
  std::vector<Box> boxes;
  ForEachRoad(Layers::NameToLayer(roadLayer), [&](Renderer* r) {
    Box b;
    if (static_cast<int>(boxes.size()) < maxRoads && r->GetWorldBounds(b.lo, b.hi)) boxes.push_back(b);
  });
  if (boxes.empty()) return;
  Vec3 lo = boxes[0].lo, hi = boxes[0].hi;
  for (const Box& b : boxes) lo = glm::min(lo, b.lo), hi = glm::max(hi, b.hi);
  min_ = {lo.x, lo.z};
  span_ = {std::max(1.f, hi.x - lo.x), std::max(1.f, hi.z - lo.z)};
  for (const Box& b : boxes) {
    GameObject* g = Engine::Current().CreateObject("Road", area);
    g->layer = Layers::NameToLayer("UI");
    auto* rect = g->AddComponent<UiRect>();
    Vec2 a = MapPoint(b.lo), c = MapPoint(b.hi);
    rect->anchorMin = rect->anchorMax = {0, 0};
    rect->pivot = {0.5f, 0.5f};
    rect->anchoredPosition = (a + c) * 0.5f;
    rect->sizeDelta = glm::max(c - a, Vec2(2));
    auto* img = g->AddComponent<Image>();
    img->color = roadColor;
    img->raycastTarget = false;
    g->SetSiblingIndex(0);  // under the marker
    roads_.push_back(g);
  }
}

void MiniMap::LateUpdate() {
  sinceCheck_ += Time::unscaledDeltaTime();
  if (sinceCheck_ > 0.5f) {
    sinceCheck_ = 0;
    if (RoadSignature() != signature_ || roads_.empty()) Rebuild();
  }
  GameObject* t = target.get();
  GameObject* m = marker.get();
  if (!t || !m) return;
  auto* rect = m->GetComponent<UiRect>();
  if (!rect) return;
  rect->anchorMin = rect->anchorMax = {0, 0};
  rect->anchoredPosition = MapPoint(t->position());
  Vec3 f = t->forward();
  float yaw = glm::degrees(std::atan2(f.x, f.z));
  m->SetLocalRotation(Quaternion::Euler(0, 0, -yaw));
}

}  // namespace kit
