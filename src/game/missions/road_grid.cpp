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

RoadGrid RoadGrid::Of(const GameObject* city, Vec3 origin) {
  RoadGrid grid;
  grid.origin = origin;
  if (city) Collect(city, Layers::NameToLayer("Road"), grid.roads);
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
  Vec3 p = origin + offset;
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

Vec3 RoadGrid::AtCrossing(Vec3 offset) const {
  Vec3 p = origin + offset;
  float x = p.x, z = p.z, dx = 1e30f, dz = 1e30f, top = origin.y;
  for (const RoadBox& r : roads) {
    if (r.alongZ()) {
      float cx = (r.min.x + r.max.x) * 0.5f;
      if (std::fabs(cx - p.x) < dx) dx = std::fabs(cx - p.x), x = cx, top = r.top;
    } else {
      float cz = (r.min.y + r.max.y) * 0.5f;
      if (std::fabs(cz - p.z) < dz) dz = std::fabs(cz - p.z), z = cz;
    }
  }
  if (roads.empty()) return p;
  return {x, top + offset.y, z};
}

}  // namespace game::missions
