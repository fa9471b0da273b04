#include "game/missions/map_objective.h"

#include "engine/physics/collider.h"
#include "game/missions/activate_trigger.h"
#include "game/missions/collision_detections.h"
#include "game/missions/handle_checkpoint.h"
#include "game/missions/health_down.h"
#include "game/missions/health_downs.h"
#include "game/missions/mission_access.h"

namespace game {

using namespace engine;

LS_DEFINE_COMPONENT(MapObjective)

void MapObjective::Describe(TypeBuilder<MapObjective>& b) { b.field("map", &MapObjective::map); }

namespace {
bool IsTarget(GameObject& g) {
  return g.GetComponent<HealthDown>() || g.GetComponent<HealthDowns>() ||
         g.GetComponent<CollisionDetections>();
}

// A pick-up or drop-off that still waits for the rider (its trigger is on until it is reached).
bool IsOpenPoint(GameObject& g) {
  auto* point = g.GetComponent<ActivateTrigger>();
  if (!point || point->MissionAssign) return false;
  auto* trigger = g.GetComponent<Collider>();
  return !trigger || trigger->enabled();
}
}  // namespace

GameObject* MissionObjective(GameObject& mission) {
  if (auto* course = mission.GetComponent<Handle_checkPoint>()) {
    for (const auto& p : course->CheckPoints)  // the course shows one point at a time
      if (p && p->activeInHierarchy()) return p.get();
    return nullptr;
  }
  // The chase's target comes first: its finish opens while the rider is still behind it.
  for (GameObject* c : mission.children())
    if (c->activeInHierarchy() && IsTarget(*c)) return c;
  for (GameObject* c : mission.children())
    if (c->activeInHierarchy() && IsOpenPoint(*c)) return c;
  return nullptr;
}

void MapObjective::Update() {
  kit::MiniMap* m = map.get();
  if (!m) return;
  GameManager* gm = missions::Manager();
  GameObject* mission = gm && gm->mission_continue ? gm->CurrentMission.get() : nullptr;
  m->SetObjective(mission ? MissionObjective(*mission) : nullptr);
}

}  // namespace game
