/*
 * Sets the object's position outright from the grid passed in; `offset` is only read, so placing
 * again on another city's grid does not accumulate.
 */
#include "game/missions/road_point.h"

#include "engine/core/game_object.h"
#include "game/missions/road_grid.h"

namespace game {

LS_DEFINE_COMPONENT(RoadPoint)

void RoadPoint::Describe(engine::TypeBuilder<RoadPoint>& b) {
  b.field("offset", &RoadPoint::offset).field("crossing", &RoadPoint::crossing);
}

void RoadPoint::Place(const missions::RoadGrid& grid) {
  gameObject()->SetPosition(crossing ? grid.AtCrossing(offset) : grid.OnRoad(offset));
}

}  // namespace game
