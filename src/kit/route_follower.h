// RouteFollower: steers the CarController on its object along a WaypointCircuit, point after
// point, up to the car's top speed, slowing for sharp turns. An open route ends at its last point
// (the car brakes there). A circuit given before the first frame replaces the authored one.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/registry.h"

namespace kit {

class CarController;
class WaypointCircuit;

class RouteFollower : public engine::Component {
  LS_COMPONENT(RouteFollower)
 public:
  engine::Ref<WaypointCircuit> circuit;
  float reachRadius = 7;     // metres: a point this near counts as reached
  float cornerSpeed = 30;    // km/h at a right-angle turn
  float brakeDistance = 50;  // metres before a turn where slowing begins

  void SetCircuit(WaypointCircuit* c);  // and back to the start of it
  void ResetProgress();
  int target() const { return target_; }
  bool finished() const { return target_ < 0; }

  void Start() override;
  void FixedUpdate() override;
  static void Describe(engine::TypeBuilder<RouteFollower>& b);

 private:
  int target_ = 0;
};

}  // namespace kit
