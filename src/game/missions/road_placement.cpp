#include "game/missions/road_placement.h"

#include "engine/core/game_object.h"
#include "game/missions/mission_access.h"
#include "game/missions/off_objects.h"
#include "game/missions/road_grid.h"
#include "game/missions/road_point.h"
#include "kit/route_follower.h"
#include "kit/waypoint_circuit.h"

namespace game {

using namespace engine;

LS_DEFINE_COMPONENT(RoadPlacement)

void RoadPlacement::Describe(TypeBuilder<RoadPlacement>& b) {
  b.field("followCity", &RoadPlacement::followCity)
      .field("placeRoutes", &RoadPlacement::placeRoutes)
      .field("hideLevelObjects", &RoadPlacement::hideLevelObjects)
      .op("Place", &RoadPlacement::Place);
}

void RoadPlacement::Place() {
  missions::RoadGrid grid = missions::RoadGrid::Active();
  for (RoadPoint* p : gameObject()->GetComponentsInChildren<RoadPoint>(true)) p->Place(grid);
  GameManager* gm = missions::Manager();
  // A car that drives the routes starts where this template put it.
  const std::vector<kit::RouteFollower*> drivers =
      gameObject()->GetComponentsInChildren<kit::RouteFollower>(true);
  if (placeRoutes && gm)
    for (auto& circuit : gm->waypointCircuits)
      if (kit::WaypointCircuit* c = circuit.get()) {
        // Each corner is reached from the one before along the streets, never across a block.
        bool first = drivers.empty();
        Vec3 previous = first ? Vec3(0) : drivers.front()->gameObject()->position();
        Vec2 heading(0);  // the way the route goes into `previous`; a car standing may go any way
        for (auto& w : c->waypoints)
          if (GameObject* g = w.get())
            if (auto* p = g->GetComponent<RoadPoint>()) {
              if (first)
                p->Place(grid);
              else
                g->SetPosition(grid.AlongStreetFrom(previous, p->offset, p->crossing, heading));
              heading = Vec2(g->position().x - previous.x, g->position().z - previous.z);
              previous = g->position();
              first = false;
            }
      }
  if (gm) {
    placedCity_ = gm->cityNo;
    placedCityObject_ = gm->CityObj ? gm->CityObj->handle().index : 0;
  }
}

void RoadPlacement::Awake() { Place(); }

// At the first frame, once the running mission's number is stored.
void RoadPlacement::Start() {
  if (hideLevelObjects)
    if (OffObjects* o = OffObjects::instance.get()) o->OffObjs();
}

void RoadPlacement::Update() {
  if (!followCity) return;
  GameManager* gm = missions::Manager();
  if (!gm) return;
  unsigned cityObject = gm->CityObj ? gm->CityObj->handle().index : 0;
  if (gm->cityNo != placedCity_ || cityObject != placedCityObject_) Place();
}

void RoadPlacement::OnDestroy() {
  if (hideLevelObjects)
    if (OffObjects* o = OffObjects::instance.get()) o->OnObjs();
}

}  // namespace game
