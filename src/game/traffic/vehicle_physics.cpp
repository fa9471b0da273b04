// The detached car as a physical car on wheel colliders: speed and motor state, torques, steering
// with the speed limit, the slip that softens or stiffens the tyres, drag, anti-roll, and the
// visual wheels.
#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/physics/wheel_collider.h"
#include "game/traffic/vehicle.h"

namespace game {

using engine::Vec3;

namespace {
constexpr float kMphPerMetrePerSecond = 2.23694f;

void SetStiffness(engine::WheelCollider& w, const AICarVehicleConfig& c) {
  const float slip = std::max(c.Slip, 1e-3f);  // an authored 0 would divide by zero
  w.forwardFriction.stiffness = c.ForwardStiffness / slip;
  w.sidewaysFriction.stiffness = c.SidewaysStiffness / slip;
}
}  // namespace

// Leaves speed, motor request and brake in Inputs, where UpdateFrontWheels and UpdateRearWheels
// read them. The motor request blends by a tenth per call, not by dt, so its build-up depends on
// how often this runs.
void AICarHandler::UpdateVehicle() {
  const float dt = engine::Time::deltaTime();
  AICarVehicleConfig& cfg = Config;
  AICarInputs& in = Inputs;
  engine::GameObject* self = gameObject();
  engine::Rigidbody* rb = SelfRigidbody.get();

  // True only when FreezeRotationZ is the sole constraint; the frozen axis would otherwise keep
  // whatever roll it had.
  if (rb && rb->constraints() == engine::RigidbodyConstraints::FreezeRotationZ) {
    Vec3 euler = self->localEulerAngles();
    self->SetLocalEulerAngles({euler.x, euler.y, 0});
  }
  if (rb) {
    const float forward = self->InverseTransformDirection(rb->velocity()).z;
    // Changes by at most 50 mph per second, so a dead stop from 60 takes 1.2 seconds to show.
    // Negative means rolling backwards.
    in.Speed = engine::Mathf::MoveTowards(in.Speed, forward * kMphPerMetrePerSecond, 50 * dt);
  }

  // Visual wheels spin with the speed; the front pair turns with the steering.
  for (auto& w : cfg.WheelTransforms)
    if (w) w->Rotate({in.Speed * 70 * dt, 0, 0});
  // Relies on the front wheels being entries 0 and 1; with one or two visual wheels only the first
  // turns.
  const size_t steered = cfg.WheelTransforms.size() > 2 ? 2 : 1;
  for (size_t i = 0;
       i < steered && i < cfg.WheelTransforms.size() && i < cfg.FrontWheelsInitalRotations.size(); ++i) {
    engine::GameObject* w = cfg.WheelTransforms[i].get();
    if (!w) continue;
    const Vec3 euler = w->localEulerAngles();
    const engine::Quat want = engine::Quaternion::Euler(
        euler.x, cfg.FrontWheelsInitalRotations[i].y + in.InputHorizontal * cfg.MaxSteer, 0);
    w->SetLocalRotation(engine::Quaternion::Slerp(w->localRotation(), want, 5 * dt));
  }

  // Needs exactly -1, as StopAndWait gives; a braking request scaled down for an obstacle leaves
  // the handbrake off.
  in.IsHandbrakeActive = in.Speed > 30 && in.InputAcceleration == -1;
  in.InputBrake = in.IsHandbrakeActive ? 1.f : 0.f;

  // The motor request builds up gradually and drops to nothing when the throttle turns around.
  if ((in.InputAcceleration > 0 && in.WantedRPM >= 0) || (in.InputAcceleration < 0 && in.WantedRPM <= 0))
    in.WantedRPM = in.InputAcceleration * cfg.ForceAmount * 0.1f + in.WantedRPM * 0.9f;
  else
    in.WantedRPM = 0;

  // Throttle against the motion brakes, with stiff tyres.
  if ((in.Speed > 1 && in.InputAcceleration < 0) || (in.Speed < -1 && in.InputAcceleration > 0)) {
    in.InputBrake = 1;
    cfg.Slip = 0.35f;
  }

  in.RPMPercent = cfg.ForceAmount != 0 ? std::clamp(in.WantedRPM / cfg.ForceAmount, 0.f, 1.f) : 0.f;
  in.SpeedPercent = cfg.MaxSpeed != 0 ? std::clamp(in.Speed / cfg.MaxSpeed, 0.f, 1.f) : 0.f;

  // Uses the multiplier before it is eased back towards 1, so a raised Drag acts in full once and
  // then fades.
  if (rb) rb->SetDrag(cfg.Drag * cfg.RigidbodyDrag);
  cfg.Drag = engine::Mathf::Lerp(cfg.Drag, 1, dt);

  // CalculateAntiRoll indexes two wheels in both lists without checking their sizes.
  if (cfg.FrontWheels.size() >= 2 && cfg.RearWheels.size() >= 2) CalculateAntiRoll();
}

void AICarHandler::CalculateAntiRoll() {
  engine::Rigidbody* rb = SelfRigidbody.get();
  if (!rb) return;
  float tL = 0, tR = 0;  // kept across the pairs: a pair in the air reuses the other's travel
  auto travel = [](const engine::WheelCollider& w, const engine::WheelHit& hit) {
    const float y = w.gameObject()->InverseTransformPoint(hit.point).y;
    return w.suspensionDistance != 0 ? (-y - w.radius) / w.suspensionDistance : 0.f;
  };
  const std::vector<engine::Ref<engine::WheelCollider>>* pairs[2] = {&Config.FrontWheels, &Config.RearWheels};
  for (const auto* pair : pairs) {
    engine::WheelCollider* left = (*pair)[0].get();
    engine::WheelCollider* right = (*pair)[1].get();
    if (!left || !right) continue;
    engine::WheelHit hl, hr;
    const bool groundedL = left->GetGroundHit(hl);
    const bool groundedR = right->GetGroundHit(hr);
    if (groundedL) tL = travel(*left, hl);
    if (groundedR) tR = travel(*right, hr);
    const float f = (tL - tR) * 100;
    if (groundedL) rb->AddForceAtPosition(left->gameObject()->up() * -f, left->gameObject()->position());
    if (groundedR) rb->AddForceAtPosition(right->gameObject()->up() * f, right->gameObject()->position());
  }
}

void AICarHandler::UpdateFrontWheels() {
  const float dt = engine::Time::deltaTime();
  const AICarVehicleConfig& cfg = Config;
  const AICarInputs& in = Inputs;
  const float limit = cfg.SpeedPercentLimitSteer;
  // std::clamp needs its lower bound no higher than its upper, hence the cap at 1; the limit < 1
  // test avoids dividing by zero.
  const float k = std::clamp(limit < 1 ? (in.SpeedPercent - limit) * (1 / (1 - limit)) - 1 : -1.f,
                             std::min(cfg.MaxSteerLimit, 1.f), 1.f);
  for (auto& ref : cfg.FrontWheels) {
    engine::WheelCollider* w = ref.get();
    if (!w) continue;
    w->motorTorque = in.WantedRPM * 0.5f;
    // Under the handbrake the front wheels roll free and only the rear ones are braked.
    w->brakeTorque = in.IsHandbrakeActive ? 0.f : in.InputBrake * cfg.ForceAmount;
    w->steerAngle =
        engine::Mathf::MoveTowardsAngle(w->steerAngle, in.InputHorizontal * cfg.MaxSteer * k, 50 * dt);
    SetStiffness(*w, cfg);
  }
}

void AICarHandler::UpdateRearWheels() {
  AICarVehicleConfig& cfg = Config;
  AICarInputs& in = Inputs;
  for (auto& ref : cfg.RearWheels) {
    engine::WheelCollider* w = ref.get();
    if (!w) continue;
    w->motorTorque = in.WantedRPM;
    in.WantedRPM *= 1 - in.InputBrake;
    w->brakeTorque = in.InputBrake * cfg.ForceAmount;
    // Without the handbrake, Slip closes 2% of its gap to 1 per wheel and call, but only 0.2%
    // above 1 mph, so tyres stiffened by braking stay stiff for a while as the car rolls on.
    if (in.IsHandbrakeActive)
      cfg.Slip = engine::Mathf::Lerp(cfg.Slip, 3, std::clamp(in.InputAcceleration * 0.9f, 0.f, 1.f));
    else
      cfg.Slip = engine::Mathf::Lerp(cfg.Slip, 1, in.Speed > 1 ? 0.002f : 0.02f);
    SetStiffness(*w, cfg);
  }
}

}  // namespace game
