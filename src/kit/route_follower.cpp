/*
 * Turns a waypoint route into steering and throttle for the car on the same object, once per
 * physics step. The target index is the only progress kept; it advances when the car comes near
 * enough, and -1 means the route is over. Steering follows the target's bearing, and throttle
 * chases the lowest speed that the coming turn and that bearing allow.
 */
#include "kit/route_follower.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "kit/car_controller.h"
#include "kit/waypoint_circuit.h"

namespace kit {

using namespace engine;

LS_DEFINE_COMPONENT(RouteFollower)

void RouteFollower::Describe(TypeBuilder<RouteFollower>& b) {
  b.field("circuit", &RouteFollower::circuit)
      .field("reachRadius", &RouteFollower::reachRadius)
      .field("cornerSpeed", &RouteFollower::cornerSpeed)
      .field("brakeDistance", &RouteFollower::brakeDistance)
      .property("target", [](const RouteFollower& r) { return r.target(); })
      .op("ResetProgress", &RouteFollower::ResetProgress);
}

void RouteFollower::SetCircuit(WaypointCircuit* c) {
  circuit = c;
  ResetProgress();
}

void RouteFollower::ResetProgress() {
  target_ = 0;
  WaypointCircuit* c = circuit.get();
  if (!c || c->count() == 0) return;
  Vec3 d = c->Point(0) - gameObject()->position();
  // A car already at point 0 heads for the next one; height is ignored.
  if (glm::length(Vec2(d.x, d.z)) < reachRadius) target_ = c->Next(0);
}

void RouteFollower::Start() { ResetProgress(); }

namespace {
float HeadingTo(const GameObject& g, Vec3 point) {  // degrees, positive to the right
  Vec3 local = g.InverseTransformPoint(point);
  return std::atan2(local.x, local.z) * 57.2957795f;
}
}  // namespace

void RouteFollower::FixedUpdate() {
  CarController* car = GetComponent<CarController>();
  WaypointCircuit* c = circuit.get();
  if (!car) return;
  if (!c || c->count() == 0 || target_ < 0) {
    car->steerInput = 0;
    car->throttleInput = -1;
    return;
  }
  GameObject& g = *gameObject();
  Vec3 d = c->Point(target_) - g.position();
  float dist = glm::length(Vec2(d.x, d.z));
  if (dist < reachRadius) {
    target_ = c->Next(target_);
    // The inputs keep their last values until the next step, which takes the stopping branch
    // above.
    if (target_ < 0) return;
    d = c->Point(target_) - g.position();
    dist = glm::length(Vec2(d.x, d.z));
  }
  float heading = HeadingTo(g, c->Point(target_));
  // With maxSteerAngle 30, a heading of 15 gives 0.5. The floor of 1 prevents division by zero.
  car->steerInput = std::clamp(heading / std::max(car->maxSteerAngle, 1.f), -1.f, 1.f);

  // How sharp the turn at the point ahead is, to slow down before it.
  float turn = 0;
  int next = c->Next(target_);
  if (next >= 0) {
    Vec3 a = c->Point(target_) - g.position(), b = c->Point(next) - c->Point(target_);
    float la = glm::length(Vec2(a.x, a.z)), lb = glm::length(Vec2(b.x, b.z));
    // One minus the cosine between the two legs: 0 straight on, 1 at a right angle, 2 for a
    // reversal. A leg of almost no length has no direction, so turn stays 0.
    if (la > 0.01f && lb > 0.01f) turn = 1 - std::clamp((a.x * b.x + a.z * b.z) / (la * lb), -1.f, 1.f);
  } else {
    turn = 1;  // the end of an open route
  }
  float wanted = car->topSpeed;
  if (dist < brakeDistance)
    wanted = std::min(wanted, cornerSpeed + (car->topSpeed - cornerSpeed) * (1 - std::min(turn, 1.f)));
  // Holds at any distance: with top speed 100 and cornerSpeed 30, being 30 degrees off allows 65,
  // and 60 or more allows 30.
  wanted = std::min(
      wanted, cornerSpeed + (car->topSpeed - cornerSpeed) * (1 - std::min(std::fabs(heading) / 60, 1.f)));
  float v = car->speed();
  // Coasts from wanted up to 4 above it, so the car doesn't flip between throttle and brake.
  car->throttleInput = v < wanted ? 1.f : (v > wanted + 4 ? -1.f : 0.f);
}

}  // namespace kit
