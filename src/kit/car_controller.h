// CarController: a four-wheeled car on Bullet wheel colliders, driven by steer and throttle
// inputs (a route follower or a script) and held below a settable top speed. Top speed 0 holds
// the car still with its brakes.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/registry.h"

namespace engine {
class Rigidbody;
class WheelCollider;
}  // namespace engine

namespace kit {

class CarController : public engine::Component {
  LS_COMPONENT(CarController)
 public:
  engine::Ref<engine::WheelCollider> frontLeft, frontRight, rearLeft, rearRight;
  float maxMotorTorque = 900;   // N·m per driven (rear) wheel
  float maxBrakeTorque = 3000;  // N·m per wheel
  float maxSteerAngle = 32;     // degrees
  float topSpeed = 0;           // km/h

  float steerInput = 0;     // -1 left .. 1 right
  float throttleInput = 0;  // -1 brake .. 1 full throttle

  void SetTopSpeed(float kmh) { topSpeed = kmh; }
  float speed() const { return speed_; }  // km/h along the car's forward axis

  void FixedUpdate() override;
  static void Describe(engine::TypeBuilder<CarController>& b);

 private:
  float speed_ = 0;
};

}  // namespace kit
