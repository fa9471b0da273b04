// RoadPoint: a level object that lands on the active city's streets: `offset` from the city's
// spawn point (y: height above the road), on the nearest road's centre line or, for route
// corners, at the nearest crossing. RoadPlacement moves them; the authored offset never changes.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"

namespace game {

namespace missions {
struct RoadGrid;
}

class RoadPoint : public engine::Component {
  LS_COMPONENT(RoadPoint)
 public:
  engine::Vec3 offset{0};
  bool crossing = false;

  void Place(const missions::RoadGrid& grid);
  static void Describe(engine::TypeBuilder<RoadPoint>& b);
};

}  // namespace game
