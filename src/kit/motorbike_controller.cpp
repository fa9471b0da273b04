/*
 * Drives a two-wheeled rigid body through wheel colliders. FixedUpdate turns the inputs into motor
 * torque, brakes and a steering angle, hands them to the wheels, lets Stabilise correct the body's
 * spin, and finally derives gear and RPM from the speed. Update only shows the outcome, as lean,
 * wheel poses and engine pitch, from the speed, steerAngle_ and engineRPM left by the last physics
 * step. Apart from this, the trigger callbacks keep a count for each water collider touched.
 */
#include "kit/motorbike_controller.h"

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"

namespace kit {

using namespace engine;

LS_DEFINE_COMPONENT(MotorbikeController)

namespace {
constexpr float kWheelbase = 1.4f;  // metres, for the turn a steering angle makes
}  // namespace

void MotorbikeController::Describe(TypeBuilder<MotorbikeController>& b) {
  b.field("maxSpeed", &MotorbikeController::maxSpeed)
      .field("maxReverseSpeed", &MotorbikeController::maxReverseSpeed)
      .field("engineTorque", &MotorbikeController::engineTorque)
      .field("torqueScale", &MotorbikeController::torqueScale)
      .field("brakeTorque", &MotorbikeController::brakeTorque)
      .field("maxSteerAngle", &MotorbikeController::maxSteerAngle)
      .field("steerSpeed", &MotorbikeController::steerSpeed)
      .field("maxLean", &MotorbikeController::maxLean)
      .field("maxCornering", &MotorbikeController::maxCornering)
      .field("gearCount", &MotorbikeController::gearCount)
      .field("idleRPM", &MotorbikeController::idleRPM)
      .field("maxRPM", &MotorbikeController::maxRPM)
      .field("boostTorque", &MotorbikeController::boostTorque)
      .field("boostSpeed", &MotorbikeController::boostSpeed)
      .field("boostDrain", &MotorbikeController::boostDrain)
      .field("boostRefill", &MotorbikeController::boostRefill)
      .field("frontWheel", &MotorbikeController::frontWheel)
      .field("rearWheel", &MotorbikeController::rearWheel)
      .field("frontWheelVisual", &MotorbikeController::frontWheelVisual)
      .field("rearWheelVisual", &MotorbikeController::rearWheelVisual)
      .field("leanVisual", &MotorbikeController::leanVisual)
      .field("engineSound", &MotorbikeController::engineSound)
      .field("throttleInput", &MotorbikeController::throttleInput)
      .field("backwardInput", &MotorbikeController::backwardInput)
      .field("handBrake", &MotorbikeController::handBrake)
      .field("boosting", &MotorbikeController::boosting)
      .field("steerInput", &MotorbikeController::steerInput)
      .field("tiltSteering", &MotorbikeController::tiltSteering)
      .field("controlActive", &MotorbikeController::controlActive)
      .field("currentGear", &MotorbikeController::currentGear)
      .field("speed", &MotorbikeController::speed)
      .field("engineRPM", &MotorbikeController::engineRPM)
      .field("boostReserve", &MotorbikeController::boostReserve)
      .op("ResetBike", &MotorbikeController::ResetBike);
}

// Splits topSpeed into equal bands: with 200 km/h and 5 gears, 90 km/h gives 1 + int(2.25) = 3.
// Exactly 200 would give 6, so the result is capped. Standing, crawling below 1 km/h and reversing
// are all gear 0.
int MotorbikeController::GearFor(float kmh, float topSpeed, int gears) {
  if (kmh < 1 || topSpeed <= 0 || gears < 1) return 0;
  int g = 1 + static_cast<int>(kmh / topSpeed * static_cast<float>(gears));
  return g > gears ? gears : g;
}

// Expects a gear from GearFor with the same topSpeed and gears, which rules out a division by
// zero. In gear 0 the throttle alone revs the engine, up to halfway. Otherwise the place within
// the gear's band counts: at 90 km/h in gear 3 of 5 with a top of 200, within is (90 - 80) / 40 =
// 0.25, so the RPM sits about half way from idle to max.
float MotorbikeController::RpmFor(float kmh, int gear, float topSpeed, int gears, float idle, float max,
                                  float throttle) {
  if (gear <= 0) return idle + (max - idle) * 0.5f * Mathf::Clamp01(throttle);
  float band = topSpeed / static_cast<float>(gears);
  float within = Mathf::Clamp01((kmh - band * static_cast<float>(gear - 1)) / band);
  // A fresh gear starts a third of the way up the range, as after a real shift.
  return idle + (max - idle) * (0.33f + 0.67f * within);
}

Rigidbody* MotorbikeController::body() const { return GetComponent<Rigidbody>(); }

void MotorbikeController::Awake() {
  if (engineSound) engineSound->loop = true;
}

// The identity rotation discards the heading as well as the tilt. The lift gives the wheels room
// to drop back to the ground, and clearing both velocities keeps the bike from carrying on with
// its old motion. The boost reserve is left alone.
void MotorbikeController::ResetBike() {
  GameObject* g = gameObject();
  g->SetPositionAndRotation(g->position() + Vec3(0, 1.5f, 0), Quat(1, 0, 0, 0));
  if (Rigidbody* rb = body()) {
    rb->SetVelocity(Vec3(0));
    rb->SetAngularVelocity(Vec3(0));
  }
  steerAngle_ = 0;
  lean_ = 0;
}

void MotorbikeController::Stabilise(Rigidbody& rb, float dt) {
  // Two wheels do not stand on their own: take the roll out of the body's spin and steer it
  // back upright, leaving pitch and yaw to the wheels.
  GameObject* g = gameObject();
  Vec3 fwd = g->forward();
  Vec3 flatRight = glm::cross(Vector3::up, fwd);
  // Pointing straight up or down, the bike has no level right-hand side to measure roll against,
  // so its spin is left as it is.
  if (glm::length(flatRight) < 1e-3f) return;
  flatRight = glm::normalize(flatRight);
  float roll = glm::dot(g->up(), flatRight);
  Vec3 w = rb.angularVelocity();
  // Spin about the forward axis is replaced, not added to: roll is how far the bike's up leans to
  // the right, and a roll of 0.1 sets 1.2 rad/s back towards upright, fading to none as it
  // straightens.
  w -= fwd * glm::dot(w, fwd);
  w += fwd * (roll * 12.f);
  // Steady yaw from the steered front wheel, on top of its grip, so a bike turns in a street.
  float v = glm::dot(rb.velocity(), fwd);
  // The turn rate of a two-wheeler: 10 m/s at 8 degrees gives 10 * 0.14 / 1.4, about 1 rad/s. A
  // negative v reverses the turn when backing up.
  float yawRate = v * std::tan(glm::radians(steerAngle_)) / kWheelbase;
  Vec3 up = g->up();
  float current = glm::dot(w, up);
  // Closes only part of the gap each step, 16% at 0.02 s, and the clamp prevents a long step from
  // overshooting.
  w += up * ((yawRate - current) * Mathf::Clamp01(dt * 8));
  rb.SetAngularVelocity(w);
}

void MotorbikeController::FixedUpdate() {
  Rigidbody* rb = body();
  if (!rb) return;
  const float dt = Time::fixedDeltaTime();
  Vec3 fwd = gameObject()->forward();
  float v = glm::dot(rb->velocity(), fwd);
  // Signed speed along the bike's nose in km/h, negative in reverse; sideways sliding does not
  // count.
  speed = v * 3.6f;

  // With controlActive off every input reads as zero here, whatever the fields hold, and the
  // reserve refills.
  float throttle = controlActive ? Mathf::Clamp01(throttleInput) : 0.f;
  float backward = controlActive ? Mathf::Clamp01(backwardInput) : 0.f;
  float steer = controlActive ? Mathf::Clamp(tiltSteering ? Input::tilt() : steerInput, -1.f, 1.f) : 0.f;
  bool hand = controlActive && handBrake;
  bool boost = controlActive && boosting && throttle > 0 && boostReserve > 0;

  boostReserve = boost ? Mathf::Clamp(boostReserve - boostDrain * dt, 0.f, 100.f)
                       : Mathf::Clamp(boostReserve + boostRefill * dt, 0.f, 100.f);

  float top = maxSpeed * (boost ? boostSpeed : 1.f);
  float torque = engineTorque * torqueScale * (boost ? boostTorque : 1.f);
  float motor = 0, brakeFront = 0, brakeRear = 0;
  // Motor torque falls with each gear, from a factor of 1.22 in gear 1 to 0.9 in gear 5.
  // currentGear is still the previous step's, since it is updated at the end.
  if (throttle > 0) {
    if (speed < -1)
      brakeFront = brakeRear = throttle * brakeTorque;  // stop before going forward
    else if (speed < top)
      motor = throttle * torque * (1.3f - 0.08f * static_cast<float>(currentGear));
  }
  // Mirrors the throttle: brake while rolling forward, then push back at 60% torque. It comes
  // second, so with both inputs held its brake or motor value replaces the throttle's.
  if (backward > 0) {
    if (speed > 1)
      brakeFront = brakeRear = backward * brakeTorque;
    else if (speed > -maxReverseSpeed)
      motor = -backward * torque * 0.6f;
  }
  if (throttle <= 0 && backward <= 0) brakeFront = brakeRear = 30;  // engine braking
  // Controls cut (out of fuel): the rider brakes, so the bike stops where the camera stopped
  // instead of rolling on out of view.
  if (!controlActive) brakeFront = brakeRear = brakeTorque;
  // Set after the other brake rules so that the hand brake has the last word on the rear wheel;
  // the front keeps its value.
  if (hand) brakeRear = brakeTorque * 2.5f;

  // Shrinks the steering lock from full at a standstill to 0.3 of it at maxSpeed. The cornering
  // limit below can cut it further: at 20 m/s with maxCornering 8 it is atan(8 * 1.4 / 400), about
  // 1.6 degrees. That limit is skipped at 1 m/s and below, where v² nears zero.
  float narrow = Mathf::Lerp(1.f, 0.3f, std::fabs(speed) / (maxSpeed > 1 ? maxSpeed : 1));
  float lock = maxSteerAngle * narrow;
  // At speed the lock is what the steering dares to corner with: a turn of v²/maxCornering.
  if (std::fabs(v) > 1) lock = std::min(lock, glm::degrees(std::atan(maxCornering * kWheelbase / (v * v))));
  // The rate is based on the full angle, not the narrowed lock: a steerSpeed of 2 would cover
  // maxSteerAngle in half a second.
  steerAngle_ = Mathf::MoveTowards(steerAngle_, steer * lock, maxSteerAngle * steerSpeed * dt);
  if (WheelCollider* f = frontWheel.get()) {
    f->steerAngle = steerAngle_;
    f->brakeTorque = brakeFront;
    f->motorTorque = 0;
  }
  if (WheelCollider* r = rearWheel.get()) {
    r->motorTorque = motor;
    r->brakeTorque = brakeRear;
    // Halving the sideways grip lets the rear slide out under the hand brake. It is written every
    // step, so a stiffness set elsewhere on this wheel does not last.
    r->sidewaysFriction.stiffness = hand ? 0.5f : 1.f;
  }
  // Must follow the steering update, because the yaw it aims for comes from steerAngle_.
  Stabilise(*rb, dt);

  // Uses maxSpeed rather than the boosted top, so a boost beyond it stays in the last gear.
  currentGear = GearFor(speed, maxSpeed, gearCount);
  engineRPM = RpmFor(speed, currentGear, maxSpeed, gearCount, idleRPM, maxRPM, throttle + backward);
}

void MotorbikeController::Update() {
  const float dt = Time::deltaTime();
  float steerFrac = maxSteerAngle > 0 ? steerAngle_ / maxSteerAngle : 0;
  // The lean is for show, on leanVisual, while Stabilise holds the body upright. It grows with
  // steering and with speed up to 30 km/h: half the steering angle at 15 km/h with maxLean 30 aims
  // for 7.5 degrees, opposite in sign to the steering.
  float target = -steerFrac * maxLean * Mathf::Clamp01(std::fabs(speed) / 30.f);
  lean_ = Mathf::Lerp(lean_, target, dt * 6);
  if (GameObject* l = leanVisual.get()) l->SetLocalRotation(Quaternion::Euler(0, 0, lean_));
  auto place = [](WheelCollider* w, GameObject* visual) {
    if (!w || !visual) return;
    Vec3 p;
    Quat q;
    w->GetWorldPose(p, q);
    visual->SetPositionAndRotation(p, q);
  };
  place(frontWheel.get(), frontWheelVisual.get());
  place(rearWheel.get(), rearWheelVisual.get());
  if (AudioSource* s = engineSound.get()) {
    // Equal or reversed RPM limits give 0, avoiding a division by zero; pitch then runs from 0.6
    // at idle to 1.8 at maxRPM.
    float k = maxRPM > idleRPM ? (engineRPM - idleRPM) / (maxRPM - idleRPM) : 0;
    s->pitch = 0.6f + 1.2f * Mathf::Clamp01(k);
  }
}

// Counts entries per water collider, so repeated enters from one collider, as when several parts
// of the bike touch it, report a single drop. A second water collider reports its own.
void MotorbikeController::OnTriggerEnter(Collider& other) {
  if (!other.gameObject()->CompareTag("Water")) return;
  for (auto& [h, n] : water_)
    if (h == other.handle()) {
      ++n;
      return;
    }
  water_.emplace_back(other.handle(), 1);
  if (onDroppedIntoWater)
    onDroppedIntoWater();
  else
    Log::Info("Bike dropped into water");
}

// Needs no tag check, as water_ holds only water colliders. The entry goes when its count reaches
// zero, after which touching that water reports a drop again. Returning right after the erase ends
// the loop before it uses the shifted list.
void MotorbikeController::OnTriggerExit(Collider& other) {
  for (size_t i = 0; i < water_.size(); ++i)
    if (water_[i].first == other.handle() && --water_[i].second <= 0) {
      water_.erase(water_.begin() + static_cast<long>(i));
      return;
    }
}

}  // namespace kit
