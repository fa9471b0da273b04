/*
 * Each fixed step measures the forward speed, turns the clamped inputs into one motor and one
 * brake torque, and hands them to the wheel colliders. All four wheels brake, the front pair
 * steers and the rear pair drives. Without a Rigidbody on the same object the step does nothing.
 */
#include "kit/car_controller.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"

namespace kit {

using namespace engine;

LS_DEFINE_COMPONENT(CarController)

void CarController::Describe(TypeBuilder<CarController>& b) {
  b.field("frontLeft", &CarController::frontLeft)
      .field("frontRight", &CarController::frontRight)
      .field("rearLeft", &CarController::rearLeft)
      .field("rearRight", &CarController::rearRight)
      .field("maxMotorTorque", &CarController::maxMotorTorque)
      .field("maxBrakeTorque", &CarController::maxBrakeTorque)
      .field("maxSteerAngle", &CarController::maxSteerAngle)
      .field("topSpeed", &CarController::topSpeed)
      .field("steerInput", &CarController::steerInput)
      .field("throttleInput", &CarController::throttleInput)
      .property("speed", [](const CarController& c) { return c.speed(); })
      .op("SetTopSpeed", &CarController::SetTopSpeed);
}

namespace {
float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
}  // namespace

void CarController::FixedUpdate() {
  Rigidbody* rb = GetComponent<Rigidbody>();
  if (!rb) return;
  // Signed km/h: 10 m/s forward gives 36, and rolling backwards gives a negative value.
  speed_ = glm::dot(rb->velocity(), gameObject()->forward()) * 3.6f;
  float steer = Clamp(steerInput, -1, 1) * maxSteerAngle;
  float throttle = Clamp(throttleInput, -1, 1);
  float motor = 0, brake = 0;
  // Tested first, so a top speed of 0 brakes fully whatever the throttle says.
  if (topSpeed <= 0) {
    brake = maxBrakeTorque;  // parked, or stopped for good
  } else if (throttle < 0) {
    brake = -throttle * maxBrakeTorque;
  } else if (speed_ < topSpeed) {
    // With topSpeed 50 the motor pulls below 50, the car coasts from 50 to 55 and brakes at 30%
    // above that; the gap keeps it from flicking between pulling and braking.
    motor = throttle * maxMotorTorque;
  } else if (speed_ > topSpeed + 5) {
    brake = 0.3f * maxBrakeTorque;
  }
  for (auto* w : {frontLeft.get(), frontRight.get()})
    if (w) {
      w->steerAngle = steer;
      w->brakeTorque = brake;
      w->motorTorque = 0;
    }
  for (auto* w : {rearLeft.get(), rearRight.get()})
    if (w) {
      w->motorTorque = motor;
      w->brakeTorque = brake;
    }
}

}  // namespace kit
