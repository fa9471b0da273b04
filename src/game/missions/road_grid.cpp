#include "game/missions/road_grid.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/physics/box_collider.h"
#include "game/missions/mission_access.h"

namespace game::missions {

using namespace engine;

namespace {
void Collect(const GameObject* g, int roadLayer, std::vector<RoadBox>& out) {
  if (g->layer == roadLayer)
    if (auto* box = g->GetComponent<BoxCollider>()) {
      Vec3 c = g->TransformPoint(box->center);
      Vec3 half = g->lossyScale() * box->size * 0.5f;
      half = glm::abs(half);
      out.push_back({{c.x - half.x, c.z - half.z}, {c.x + half.x, c.z + half.z}, c.y + half.y});
    }
  for (const GameObject* ch : g->children()) Collect(ch, roadLayer, out);
}
}  // namespace

namespace {
bool IsCrossing(const RoadBox& r) {
  const float w = r.max.x - r.min.x, d = r.max.y - r.min.y;
  return std::fabs(w - d) <= 0.1f * std::max(w, d);
}

// The most common gap between neighbouring crossings along x: the city's block plus street.
float StreetPitch(const std::vector<RoadBox>& roads) {
  std::vector<float> xs;
  for (const RoadBox& r : roads)
    if (IsCrossing(r)) xs.push_back(std::round((r.min.x + r.max.x) * 5.f) / 10.f);  // 0.1 m
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  std::vector<float> gaps;
  for (size_t i = 1; i < xs.size(); ++i) gaps.push_back(std::round(xs[i] - xs[i - 1]));
  std::sort(gaps.begin(), gaps.end());
  float best = RoadGrid::kAuthoredPitch;
  size_t bestRun = 0;
  for (size_t i = 0; i < gaps.size();) {
    size_t j = i;
    while (j < gaps.size() && gaps[j] == gaps[i]) ++j;
    if (j - i > bestRun && gaps[i] >= 10) bestRun = j - i, best = gaps[i];
    i = j;
  }
  return best;
}
}  // namespace

RoadGrid RoadGrid::Of(const GameObject* city, Vec3 origin) {
  RoadGrid grid;
  grid.origin = origin;
  if (city) Collect(city, Layers::NameToLayer("Road"), grid.roads);
  grid.stretch = StreetPitch(grid.roads) / kAuthoredPitch;
  return grid;
}

RoadGrid RoadGrid::Active() {
  GameManager* gm = Manager();
  if (!gm) return {};
  const GameObject* city = nullptr;
  if (gm->CityObj)
    city = gm->CityObj.get();
  else if (gm->cityNo >= 0 && gm->cityNo < static_cast<int>(gm->City.size()))
    city = gm->City[static_cast<size_t>(gm->cityNo)].object.get();
  Vec3 origin(0);
  if (gm->cityNo >= 0 && gm->cityNo < static_cast<int>(gm->position_to_create_player.size()))
    if (const GameObject* s = gm->position_to_create_player[static_cast<size_t>(gm->cityNo)].get())
      origin = s->position();
  return Of(city, origin);
}

Vec3 RoadGrid::OnRoad(Vec3 offset) const {
  const Vec3 p = origin + Vec3(offset.x * stretch, offset.y, offset.z * stretch);
  const RoadBox* best = nullptr;
  Vec3 bestAt = p;
  float bestDist = 1e30f;
  for (const RoadBox& r : roads) {
    float margin = std::min(r.max.x - r.min.x, r.max.y - r.min.y) * 0.5f;
    Vec3 at;
    if (r.alongZ())
      at = {(r.min.x + r.max.x) * 0.5f, 0, std::clamp(p.z, r.min.y + margin, r.max.y - margin)};
    else
      at = {std::clamp(p.x, r.min.x + margin, r.max.x - margin), 0, (r.min.y + r.max.y) * 0.5f};
    float d = glm::length(Vec2(at.x - p.x, at.z - p.z));
    if (d < bestDist) bestDist = d, best = &r, bestAt = at;
  }
  if (!best) return p;
  bestAt.y = best->top + offset.y;
  return bestAt;
}

// Crossings are the square slabs where streets meet; the nearest one is a route corner every
// street layout has (a grid with streets left out, a ring, a harbour cut by water).
Vec3 RoadGrid::AtCrossing(Vec3 offset) const {
  const Vec3 p = origin + Vec3(offset.x * stretch, offset.y, offset.z * stretch);
  const RoadBox* best = nullptr;
  float bestDist = 1e30f;
  for (const RoadBox& r : roads) {
    if (!IsCrossing(r)) continue;
    const Vec2 c = (r.min + r.max) * 0.5f;
    const float dist = glm::length(c - Vec2(p.x, p.z));
    if (dist < bestDist) bestDist = dist, best = &r;
  }
  if (!best) return OnRoad(offset);
  const Vec2 c = (best->min + best->max) * 0.5f;
  return {c.x, best->top + offset.y, c.y};
}

}  // namespace game::missions
