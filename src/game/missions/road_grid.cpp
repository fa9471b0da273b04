#include "game/missions/road_grid.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/content_file.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/physics/box_collider.h"
#include "game/missions/mission_access.h"

namespace game::missions {

using namespace engine;

namespace {
void Collect(const GameObject* g, int roadLayer, std::vector<RoadBox>& out) {
  if (g->layer == roadLayer)
    if (auto* box = g->GetComponent<BoxCollider>()) {
      // Streets along x are slabs turned about y: the footprint comes from the turned corners.
      const Vec3 h = box->size() * 0.5f;
      Vec2 lo(1e30f), hi(-1e30f);
      for (float sx : {-1.f, 1.f})
        for (float sz : {-1.f, 1.f}) {
          const Vec3 w = g->TransformPoint(box->center() + Vec3(sx * h.x, 0, sz * h.z));
          lo = glm::min(lo, Vec2(w.x, w.z)), hi = glm::max(hi, Vec2(w.x, w.z));
        }
      out.push_back({lo, hi, g->TransformPoint(box->center() + Vec3(0, h.y, 0)).y});
    }
  for (const GameObject* ch : g->children()) Collect(ch, roadLayer, out);
}
}  // namespace

namespace {
bool IsCrossing(const RoadBox& r) {
  const float w = r.max.x - r.min.x, d = r.max.y - r.min.y;
  return std::fabs(w - d) <= 0.1f * std::max(w, d);
}

Vec2 Centre(const RoadBox& r) { return (r.min + r.max) * 0.5f; }

bool Inside(const RoadBox& r, Vec2 p) {
  return p.x >= r.min.x && p.x <= r.max.x && p.y >= r.min.y && p.y <= r.max.y;
}

// A street (not a crossing) covers the point.
bool OnStreet(const std::vector<RoadBox>& roads, Vec2 p) {
  for (const RoadBox& r : roads)
    if (!IsCrossing(r) && Inside(r, p)) return true;
  return false;
}

// From a point on a road, the crossings one straight run of streets reaches in direction `dir`
// (a unit axis), nearest first: each next crossing in line, as long as a street joins it to the
// place before (a street left out, water or the city's edge ends the run). `tol`: half a road.
std::vector<const RoadBox*> RunOfStreets(const std::vector<RoadBox>& roads, Vec2 from, float tol, Vec2 dir) {
  std::vector<const RoadBox*> run;
  Vec2 c = from;
  for (;;) {
    const RoadBox* next = nullptr;
    float nextAhead = 1e30f;
    for (const RoadBox& r : roads) {
      if (!IsCrossing(r)) continue;
      const Vec2 d = Centre(r) - c;
      const float ahead = glm::dot(d, dir), aside = std::fabs(glm::dot(d, Vec2(dir.y, -dir.x)));
      if (ahead > tol && aside < tol && ahead < nextAhead) nextAhead = ahead, next = &r;
    }
    if (!next || !OnStreet(roads, (c + Centre(*next)) * 0.5f)) return run;
    run.push_back(next);
    c = Centre(*next);
  }
}

// The most common gap between neighbouring crossings along x: the city's block plus street.
float StreetPitch(const std::vector<RoadBox>& roads, float authored) {
  std::vector<float> xs;
  for (const RoadBox& r : roads)
    if (IsCrossing(r)) xs.push_back(std::round((r.min.x + r.max.x) * 5.f) / 10.f);  // 0.1 m
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  std::vector<float> gaps;
  for (size_t i = 1; i < xs.size(); ++i) gaps.push_back(std::round(xs[i] - xs[i - 1]));
  std::sort(gaps.begin(), gaps.end());
  float best = authored;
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

float RoadGrid::AuthoredPitch(const std::filesystem::path& contentRoot) {
  std::filesystem::path file;
  std::string text, error;
  if (ContentPath(contentRoot, kGridFile, file, error) && ReadRegularFile(file, text, error)) {
    const auto doc = nlohmann::json::parse(text, nullptr, false);
    const auto pitch = doc.is_object() ? doc.find("pitch") : doc.end();
    if (pitch != doc.end() && pitch->is_number() && pitch->get<double>() >= 1 && pitch->get<double>() <= 1000)
      return pitch->get<float>();
    error = std::string(kGridFile) + ": expected { \"pitch\": metres between streets (1..1000) }";
  }
  Log::Error(error + "; mission content is placed on a " + std::to_string(int(kDefaultPitch)) + " m grid");
  return kDefaultPitch;
}

RoadGrid RoadGrid::Of(const GameObject* city, Vec3 origin) {
  RoadGrid grid;
  grid.origin = origin;
  if (!city) return grid;
  Collect(city, Layers::NameToLayer("Road"), grid.roads);
  const float authored = AuthoredPitch(city->engine().contentRoot());
  grid.stretch = StreetPitch(grid.roads, authored) / authored;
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
  return NearestOnRoad(origin + Vec3(offset.x * stretch, offset.y, offset.z * stretch), offset.y);
}

Vec3 RoadGrid::NearestOnRoad(Vec3 p, float height) const {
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
  bestAt.y = best->top + height;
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

Vec3 RoadGrid::AlongStreetFrom(Vec3 from, Vec3 offset, bool crossing, Vec2 heading) const {
  const Vec3 p = origin + Vec3(offset.x * stretch, offset.y, offset.z * stretch);
  const Vec2 target(p.x, p.z);
  const Vec2 a(from.x, from.z);
  const RoadBox* start = nullptr;  // the road `from` is on: a crossing, else a street
  for (const RoadBox& r : roads)
    if (Inside(r, a) && (!start || IsCrossing(r))) start = &r;
  const RoadBox* bestCrossing = nullptr;
  Vec2 bestAt(0);
  float bestDist = 1e30f;
  const float arrived = glm::length(heading);
  for (bool back : {false, true}) {  // turning back only where nothing else leads on
    if (!start || bestDist < 1e30f) break;
    for (Vec2 dir : {Vec2(1, 0), Vec2(-1, 0), Vec2(0, 1), Vec2(0, -1)}) {
      const bool reverse = arrived > 0 && glm::dot(dir, heading) < -0.7f * arrived;
      if (reverse != back) continue;
      const float tol = std::min(start->max.x - start->min.x, start->max.y - start->min.y) * 0.5f;
      const std::vector<const RoadBox*> run = RunOfStreets(roads, a, tol, dir);
      if (run.empty()) continue;
      if (crossing) {
        for (const RoadBox* r : run)
          if (float d = glm::length(Centre(*r) - target); d < bestDist) bestDist = d, bestCrossing = r;
      } else {  // anywhere along the run, from here to its last crossing
        const Vec2 b = Centre(*run.back());
        const float len2 = glm::dot(b - a, b - a);
        // At least half-way to the first crossing: a leg that goes nowhere is no leg.
        const float tMin = 0.5f * glm::length(Centre(*run.front()) - a) / std::sqrt(len2);
        const float t = std::clamp(glm::dot(target - a, b - a) / len2, tMin, 1.f);
        const Vec2 at = a + (b - a) * t;
        if (float d = glm::length(at - target); d < bestDist) bestDist = d, bestAt = at;
      }
    }
  }
  if (bestDist >= 1e30f) return crossing ? AtCrossing(offset) : OnRoad(offset);
  if (crossing) {
    const Vec2 c = Centre(*bestCrossing);
    return {c.x, bestCrossing->top + offset.y, c.y};
  }
  return NearestOnRoad(Vec3(bestAt.x, p.y, bestAt.y), offset.y);
}

}  // namespace game::missions
