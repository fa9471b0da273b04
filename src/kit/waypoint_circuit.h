// WaypointCircuit: a route as an ordered list of scene objects' positions, closed (the last
// point leads back to the first) or open (the route ends at the last point).
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/registry.h"

namespace kit {

class WaypointCircuit : public engine::Component {
  LS_COMPONENT(WaypointCircuit)
 public:
  std::vector<engine::Ref<engine::GameObject>> waypoints;
  bool closed = true;

  int count() const { return static_cast<int>(waypoints.size()); }
  // World position of point i (wrapped on a closed route, clamped on an open one).
  engine::Vec3 Point(int i) const;
  // Index after i, or -1 past the end of an open route.
  int Next(int i) const;

  static void Describe(engine::TypeBuilder<WaypointCircuit>& b);
};

}  // namespace kit
