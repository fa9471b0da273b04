/*
 * Asks each of the kit's component classes for its static type in one place; a component that
 * relies on this call needs its own line here.
 */
#include "kit/kit_types.h"

#include "kit/car_controller.h"
#include "kit/chase_camera.h"
#include "kit/minimap.h"
#include "kit/motorbike_controller.h"
#include "kit/route_follower.h"
#include "kit/text_animation.h"
#include "kit/waypoint_circuit.h"

namespace kit {

void RegisterKitTypes() {
  MotorbikeController::StaticType();
  ChaseCamera::StaticType();
  MiniMap::StaticType();
  TextAnimation::StaticType();
  WaypointCircuit::StaticType();
  CarController::StaticType();
  RouteFollower::StaticType();
}

}  // namespace kit
