// MotorbikeController: a rideable motorbike on a Rigidbody with two wheel colliders (front and
// rear). The body is held upright by a roll stabiliser; the rider's lean into turns is visual
// only (the `leanVisual` child tilts with speed and steering). An automatic gearbox turns speed
// into a gear and engine revolutions; the engine sound's pitch follows the revolutions.
//
// Inputs (written by the game, read every physics step; while controlActive is false they are
// ignored and the bike brakes to a stop):
//   throttleInput 0..1, backwardInput 0..1 (brakes while rolling forward, reverses when stopped),
//   handBrake, boosting, steerInput -1..1 (or Input::tilt() while tiltSteering is set).
// Outputs: currentGear (1.. forward, 0 neutral or reverse), speed in km/h (negative backwards),
// engineRPM, boostReserve 0..100 (drains while boosting, refills slowly).
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/registry.h"

namespace engine {
class Rigidbody;
class WheelCollider;
class AudioSource;
}  // namespace engine

namespace kit {

class MotorbikeController : public engine::Component {
  LS_COMPONENT(MotorbikeController)
 public:
  // --- handling (authored per bike) ---
  float maxSpeed = 60;         // km/h forward
  float maxReverseSpeed = 18;  // km/h
  float engineTorque = 35;     // engine rating; the rear wheel gets engineTorque x torqueScale N·m
  // Low enough that even the strongest engine stays within the rear tyre's grip: the rating, not
  // the tyre, sets how hard a bike pulls.
  float torqueScale = 4.6f;
  float brakeTorque = 1600;  // N·m per wheel at full brake
  float maxSteerAngle = 30;  // degrees at a standstill; narrows with speed
  float steerSpeed = 4;      // how fast the front wheel follows the input, per second
  float maxLean = 32;        // degrees of visual lean at full steering and speed
  float maxCornering = 9;    // m/s² of sideways pull the steering asks for at most (turns at speed)
  int gearCount = 6;
  float idleRPM = 900;
  float maxRPM = 6200;
  float boostTorque = 1.6f;  // torque factor while boosting
  float boostSpeed = 1.25f;  // top speed factor while boosting
  float boostDrain = 25;     // reserve per second while boosting
  float boostRefill = 6;     // reserve per second otherwise
  engine::Ref<engine::WheelCollider> frontWheel;
  engine::Ref<engine::WheelCollider> rearWheel;
  engine::Ref<engine::GameObject> frontWheelVisual;
  engine::Ref<engine::GameObject> rearWheelVisual;
  engine::Ref<engine::GameObject> leanVisual;  // body and rider, tilted into turns
  engine::Ref<engine::AudioSource> engineSound;

  // --- inputs ---
  float throttleInput = 0;
  float backwardInput = 0;
  bool handBrake = false;
  bool boosting = false;
  float steerInput = 0;
  bool tiltSteering = false;
  bool controlActive = true;

  // --- read-outs ---
  int currentGear = 0;
  float speed = 0;  // km/h
  float engineRPM = 0;
  float boostReserve = 100;

  // Upright, facing the world's forward axis, 1.5 m higher, at rest.
  void ResetBike();
  // Called when the bike enters a trigger tagged "Water" (the game decides what that means).
  std::function<void()> onDroppedIntoWater;

  void Awake() override;
  void FixedUpdate() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  static void Describe(engine::TypeBuilder<MotorbikeController>& b);

  // Automatic box: the gear for a forward speed (km/h) and top speed; 0 below 1 km/h.
  static int GearFor(float kmh, float topSpeed, int gears);
  // Revolutions for a speed in a gear (idle plus throttle in neutral).
  static float RpmFor(float kmh, int gear, float topSpeed, int gears, float idle, float max, float throttle);

 private:
  engine::Rigidbody* body() const;
  void Stabilise(engine::Rigidbody& rb, float dt);
  // Water triggers touched now, with how many of the bike's colliders touch each: the bike drops
  // into a pond once, not once per collider.
  std::vector<std::pair<engine::Handle, int>> water_;
  float steerAngle_ = 0;
  float lean_ = 0;
};

}  // namespace kit
