/*
 * Gives a traffic vehicle its life beyond following a lane: impacts, health, damage effects,
 * hazard lights and the switch from a lane-bound body to a physical one. Setup must run first,
 * since it stores the body, the vehicle record and the materials that the rest relies on.
 * Collisions and weapon hits lower the health, UpdateVehicleStatus turns that health into smoke,
 * fire and finally destruction, and DetachVehicleFromRails takes the vehicle off its lane in the
 * way the manager's hit action asks. TrafficAIUpdate advances timers, burning and driving, while
 * TrafficAIFixedUpdate handles the wheels. IsDestroyed ends most of this until ResetVehicle clears
 * it.
 */
#include "game/traffic/vehicle.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/wheel_collider.h"
#include "game/traffic/lane_manager.h"

namespace game {

using engine::Vec3;

namespace {
// Looked up on each call rather than kept, and null when no manager is set, so callers test the
// result before using it.
TrafficLaneManager* Manager() { return TrafficLaneManager::Instance.get(); }
}  // namespace

// --- set-up and the per-step entry points -------------------------------------------------------

void AICarHandler::Setup(engine::Rigidbody* NewRigidbody, VehicleTrafficData* NewVehicleData,
                         engine::GameObject* NewHazardsOffTransform,
                         engine::GameObject* NewHazardsOnTransform) {
  SelfRigidbody = NewRigidbody;
  SelfVehicleData = NewVehicleData;
  HazardsActiveTransform = NewHazardsOnTransform;
  HazardsDisabledTrasform = NewHazardsOffTransform;
  // The "off" lights are taken to be in their visible place at this moment; Show later puts
  // whichever light object is to be seen at this same position.
  if (NewHazardsOffTransform) HazardsActivePos = NewHazardsOffTransform->localPosition();
  TimeSinceLastImpact = 0;
  // Cleared first so that a repeated Setup does not append the same wheels again.
  Config.FrontWheelsInitalRotations.clear();
  for (auto& w : Config.FrontWheels)
    if (w) Config.FrontWheelsInitalRotations.push_back(w->gameObject()->localEulerAngles());
  Config.RearWheelsInitialRotations.clear();
  for (auto& w : Config.RearWheels)
    if (w) Config.RearWheelsInitialRotations.push_back(w->gameObject()->localEulerAngles());
  // The configured value is an offset added to the body's current centre of mass, not a
  // replacement for it.
  if (NewRigidbody) NewRigidbody->SetCenterOfMass(NewRigidbody->centerOfMass() + Config.CenterOfMass);
  // Saved so ResetVehicle can undo the burnt look, so Setup has to run while the body still wears
  // its normal materials.
  if (VehicleBodyRenderer) {
    VehicleBodyMaterials = VehicleBodyRenderer->materials();
    HasBodyMaterials = true;
  }
  // Runs last so that a vehicle set up with health already low gets its effects straight away.
  UpdateVehicleStatus();
}

// Not all zeros: full brake and the handbrake are applied so that a wreck is held rather than left
// to coast. The raycast adjustments and the reverse state keep their values.
void AICarHandler::ZeroInputs() {
  Inputs.InputAcceleration = 0;
  Inputs.InputBrake = 1;
  Inputs.InputHorizontal = 0;
  Inputs.InputVertical = 0;
  Inputs.InputNitro = 0;
  Inputs.IsHandbrakeActive = true;
  Inputs.WantedRPM = 0;
  Inputs.Speed = 0;
  Inputs.SpeedPercent = 0;
}

// A destroyed vehicle only has its inputs held at the stop values; its impact timer and hazard
// blinking stand still.
void AICarHandler::TrafficAIUpdate() {
  if (IsDestroyed) {
    ZeroInputs();
    return;
  }
  float dt = engine::Time::deltaTime();
  TimeSinceLastImpact += dt;
  UpdateHazards();
  // At zero health the vehicle burns down by itself, losing 0.05 a second: from 0 it takes about
  // 10 seconds to reach the -0.5 at which UpdateVehicleStatus blows it up.
  if (VehicleHealth <= 0) {
    VehicleHealth -= dt / 20;
    UpdateVehicleStatus();
  }
  // Self-driving is only for vehicles that have left their lane in the rejoin mode; while IsOnRoad
  // is true these steps are skipped.
  TrafficLaneManager* m = Manager();
  if (m && m->TrafficActionWhenHit == ActionWhenHit::SmartAIDynamicallyRejoin && SelfVehicleData &&
      !SelfVehicleData->IsOnRoad) {
    UpdateAIInputs();
    UpdateVehicle();
    UpdateRaycasts();
  }
}

void AICarHandler::TrafficAIFixedUpdate() {
  TrafficLaneManager* m = Manager();
  if (!m || m->TrafficActionWhenHit != ActionWhenHit::SmartAIDynamicallyRejoin) return;
  // Recorded every fixed step so that RestoreAIVelocity has the motion from before a collision. In
  // the other hit modes the method has already returned, so nothing is recorded.
  if (SelfRigidbody) {
    LastVelocity = SelfRigidbody->velocity();
    LastAngularVelocity = SelfRigidbody->angularVelocity();
  }
  UpdateFrontWheels();
  UpdateRearWheels();
}

// The cached flag makes repeated calls cheap, but it also means that a wheel collider switched
// elsewhere is not corrected by a call asking for the state already cached.
void AICarHandler::SetWheelCollidersActive(bool WantActive) {
  if (WantActive == CacheIsWheelColliderActive) return;
  CacheIsWheelColliderActive = WantActive;
  for (auto& w : Config.FrontWheels)
    if (w) w->SetEnabled(WantActive);
  for (auto& w : Config.RearWheels)
    if (w) w->SetEnabled(WantActive);
}

// Returns health, look and effects to new; it does not put the vehicle back on a lane. The
// materials go first because that test needs IsDestroyed before it is cleared.
void AICarHandler::ResetVehicle() {
  if (IsDestroyed && VehicleBodyRenderer && HasBodyMaterials)
    VehicleBodyRenderer->materials() = VehicleBodyMaterials;
  VehicleHealth = 1;
  IsDestroyed = false;
  SetHazardsActive(false);
  engine::Engine& e = gameObject()->engine();
  // The references are nulled after the objects are destroyed because UpdateVehicleStatus creates
  // an effect only when its reference is null.
  if (SmokeParticles) e.Destroy(SmokeParticles->gameObject());
  SmokeParticles = nullptr;
  if (FireParticles) e.Destroy(FireParticles->gameObject());
  FireParticles = nullptr;
  if (Explosion) e.Destroy(Explosion.get());
  Explosion = nullptr;
}

// --- health --------------------------------------------------------------------------------------

engine::GameObject* AICarHandler::AddEffect(const engine::Template& t, Vec3 localPos, Vec3 localEuler) {
  // Position and angles are in local space, so the effect keeps its place relative to the vehicle.
  // On a null result the caller's reference stays null and the next status update tries again.
  engine::GameObject* g = gameObject()->engine().Instantiate(t, gameObject());
  if (!g) return nullptr;
  g->SetLocalPosition(localPos);
  g->SetLocalEulerAngles(localEuler);
  g->SetLocalScale(Vec3(1));
  return g;
}

// Maps health to effects: smoke from 0.75 down, fire from 0, explosion from -0.5. The tests are
// separate rather than exclusive, so one heavy hit can start all three at once. The early return
// keeps a wreck from exploding twice.
void AICarHandler::UpdateVehicleStatus() {
  if (IsDestroyed) return;
  TrafficLaneManager* m = Manager();
  if (!m) return;
  if (m->SmokeParticlesTemplate && VehicleHealth <= 0.75f) {
    if (!SmokeParticles)
      if (auto* g = AddEffect(m->SmokeParticlesTemplate, {0, 0, 2.75f}, {0, 180, 0}))
        SmokeParticles = g->GetComponent<engine::ParticleSystem>();
    if (SmokeParticles) {
      // At health 0.5, k is 0.5, which gives a rate of 1 and a grey of 0.75.
      float k = 1 - VehicleHealth;
      SmokeParticles->rateOverTime = k * 2;
      float grey = engine::Mathf::Lerp(1.f, 0.5f, k);
      SmokeParticles->startColor = {grey, grey, grey, 1};  // white to grey
    }
  }
  if (m->FireParticlesTemplate && VehicleHealth <= 0) {
    if (!FireParticles)
      if (auto* g = AddEffect(m->FireParticlesTemplate, {0, 1.5f, 2.75f}, {-90, 180, 0}))
        FireParticles = g->GetComponent<engine::ParticleSystem>();
    if (BurningAudioSource) {
      if (!BurningAudioSource->isPlaying()) BurningAudioSource->Play();
      BurningAudioSource->volume = 1 - VehicleHealth;
    }
    // The fire grows as the health sinks below zero: a rate of 5 at 0, and 7.5 at -0.5.
    if (FireParticles) FireParticles->rateOverTime = (1 - VehicleHealth) * 5;
  }
  // Destruction hangs on the explosion template as well as on health: with no template set, this
  // branch is not taken.
  if (m->ExplosionParticlesTemplate && VehicleHealth <= -0.5f) {
    if (!Explosion) Explosion = AddEffect(m->ExplosionParticlesTemplate, {0, 0, 0}, {0, 0, 0});
    OnVehicleDestroyed();
  }
}

// Every material slot is overwritten with the burnt one, but only if Setup saved the originals for
// ResetVehicle to restore.
void AICarHandler::OnVehicleDestroyed() {
  IsDestroyed = true;
  Explode();
  TrafficLaneManager* m = Manager();
  if (m && VehicleBodyRenderer && HasBodyMaterials)
    for (auto& mat : VehicleBodyRenderer->materials()) mat = m->BurntMaterial;
}

void AICarHandler::Explode() {
  if (!SelfRigidbody) return;
  // A kinematic body ignores velocities, so it is made dynamic before being thrown in a random
  // direction and spin, each up to 15 in size.
  SelfRigidbody->SetIsKinematic(false);
  SelfRigidbody->SetVelocity(engine::Random::insideUnitSphere() * 15.f);
  SelfRigidbody->SetAngularVelocity(engine::Random::insideUnitSphere() * 15.f);
  SelfRigidbody->WakeUp();
}

// Lowers health without taking the vehicle off its lane, unlike OnWeaponAttack.
void AICarHandler::DamageVehicle(float DamageAmount) {
  VehicleHealth -= DamageAmount;
  UpdateVehicleStatus();
}

void AICarHandler::OnWeaponAttack(float Damage) {
  if (IsDestroyed) return;
  // Weapon damage counts fivefold: a Damage of 0.1 takes 0.5, enough to bring a new vehicle from 1
  // to 0.5 and make it smoke.
  VehicleHealth -= 5 * Damage;
  UpdateVehicleStatus();
  DetachVehicleFromRails();
}

// --- collisions and leaving the lane -----------------------------------------------------------

void AICarHandler::OnCollisionEnter(const engine::Collision& collision) { HandleCollision(&collision); }

void AICarHandler::DebugBringOffRoad() { HandleCollision(nullptr); }

void AICarHandler::HandleCollision(const engine::Collision* c) {
  // One crash can report several contacts in quick succession; those within 0.1 seconds of the
  // last accepted one are dropped. The timer advances in TrafficAIUpdate and starts at 0 in Setup,
  // so a fresh vehicle also ignores its first moments.
  if (IsDestroyed || TimeSinceLastImpact < 0.1f) return;
  TimeSinceLastImpact = 0;
  TrafficLaneManager* m = Manager();
  bool playerHit = false;
  if (c && m) {
    float v = glm::length(c->relativeVelocity);
    // A collision may carry no contact points; the vehicle's own position then stands in.
    Vec3 at = c->contacts.empty() ? gameObject()->position() : c->contacts.front().point;
    if (v >= 10) m->ActivateSparkAt(at);
    // Volume follows impact speed within limits: at 3 the small sound plays at 0.3 (0.2 before
    // clamping), at 30 the big one plays at 0.75, and from 80 up it stays at 2.
    if (m->HitSource) {
      if (v >= 30)
        m->HitSource->PlayOneShot(m->BigHitSound, std::clamp(v / 40, 0.3f, 2.f));
      else
        m->HitSource->PlayOneShot(m->SmallHitSound, std::clamp(v / 15, 0.3f, 1.f));
      m->HitSource->pitch = engine::Random::Range(0.9f, 1.1f);
      m->HitSource->gameObject()->SetPosition(at);
    }
    if (c->gameObject && m->PlayerLayer.Contains(c->gameObject->layer)) {
      // Two player hits finish a new vehicle: the first leaves 0.2 and smoke, the second -0.6,
      // which is past the explosion limit.
      VehicleHealth -= 0.8f;
      UpdateVehicleStatus();
      playerHit = true;
    }
  }
  // A vehicle already off its lane is not detached again, so a further bump does not restart its
  // rejoin drive.
  if (SelfVehicleData && SelfVehicleData->IsOnRoad) DetachVehicleFromRails();
  if (playerHit)
    engine::Log::Info("Developer notice! Call RestorePlayerVelocity in your vehicle script here!");
}

// Hands the vehicle from the lane step to physics. Both physical modes enable the wheel colliders,
// clear IsOnRoad, tell the manager, and let forces and gravity act on the body; they differ in
// what follows.
void AICarHandler::DetachVehicleFromRails() {
  TrafficLaneManager* m = Manager();
  if (IsDestroyed || !m || !SelfVehicleData) return;
  switch (m->TrafficActionWhenHit) {
    case ActionWhenHit::NothingIgnoreCollisions:
      return;
    case ActionWhenHit::StopBecomePhysical:
      SetWheelCollidersActive(true);
      SelfVehicleData->IsOnRoad = false;
      m->NoteOffLane(VehicleID);
      // In this mode the vehicle does not drive on, so it stays where it ends up with its hazards
      // blinking.
      SetHazardsActive(true);
      if (SelfRigidbody) {
        SelfRigidbody->SetIsKinematic(false);
        SelfRigidbody->SetUseGravity(true);
        SelfRigidbody->SetInterpolation(engine::RigidbodyInterpolation::None);
      }
      return;
    case ActionWhenHit::SmartAIDynamicallyRejoin:
      SetWheelCollidersActive(true);
      SelfVehicleData->IsOnRoad = false;
      m->NoteOffLane(VehicleID);
      if (SelfRigidbody) {
        SelfRigidbody->SetIsKinematic(false);
        SelfRigidbody->SetUseGravity(true);
      }
      // Clearing IsOnRoad above is what lets TrafficAIUpdate run the driving steps from now on.
      BeginRejoinDrive();
      return;
  }
  // Reached only with a value outside the enumeration, as each case returns.
  engine::Log::Error(
      "This TrafficLaneManager action when hit does is not setup on how to handle a collision!");
}

// Puts back the motion last recorded by TrafficAIFixedUpdate, undoing what has changed it since.
void AICarHandler::RestoreAIVelocity() {
  if (!SelfRigidbody) return;
  SelfRigidbody->SetVelocity(LastVelocity);
  SelfRigidbody->SetAngularVelocity(LastAngularVelocity);
}

// --- hazard lights -------------------------------------------------------------------------------

void AICarHandler::Show(engine::GameObject* shown, engine::GameObject* hidden) {
  // Lights are swapped by moving them, not by switching objects on and off: one goes to the
  // visible place, the other to the disabled position. Either may be null.
  if (shown) shown->SetLocalPosition(HazardsActivePos);
  if (hidden) hidden->SetLocalPosition(HazardsDisabledPos);
}

void AICarHandler::SetHazardsActive(bool w) {
  IsHazardsActive = w;
  if (w)
    Show(HazardsActiveTransform.get(), HazardsDisabledTrasform.get());
  else
    Show(HazardsDisabledTrasform.get(), HazardsActiveTransform.get());
}

// Swaps the lights after at least a second in each state, so a full on and off cycle lasts about
// two seconds. Time beyond the second is dropped rather than carried over.
void AICarHandler::UpdateHazards() {
  if (IsHazardsActive) {
    if (TimeSinceHazardsChanged >= 1) {
      TimeSinceHazardsChanged = 0;
      HazardsCurrentlyActive = !HazardsCurrentlyActive;
      if (HazardsCurrentlyActive)
        Show(HazardsActiveTransform.get(), HazardsDisabledTrasform.get());
      else
        Show(HazardsDisabledTrasform.get(), HazardsActiveTransform.get());
    } else {
      TimeSinceHazardsChanged += engine::Time::deltaTime();
    }
  } else if (HazardsCurrentlyActive) {
    // Hazards were switched off during a lit phase: the phase is cleared once, so later steps do
    // nothing here.
    HazardsCurrentlyActive = false;
    Show(HazardsDisabledTrasform.get(), HazardsActiveTransform.get());
  }
}

void AICarHandler::Describe(engine::TypeBuilder<AICarHandler>& b) {
  // SelfVehicleData is a plain pointer, so it is exposed through a getter that returns a copy, or
  // an empty record when there is none. The name strings, odd spellings included, are what scene
  // data refers to.
  b.field("SelfRigidbody", &AICarHandler::SelfRigidbody)
      .property(
          "SelfVehicleData",
          [](const AICarHandler& h) { return h.SelfVehicleData ? *h.SelfVehicleData : VehicleTrafficData{}; })
      .field("IsHazardsActive", &AICarHandler::IsHazardsActive)
      .field("HazardsActiveTransform", &AICarHandler::HazardsActiveTransform)
      .field("HazardsDisabledTrasform", &AICarHandler::HazardsDisabledTrasform)
      .field("HazardsCurrentlyActive", &AICarHandler::HazardsCurrentlyActive)
      .field("HazardsActivePos", &AICarHandler::HazardsActivePos)
      .field("HazardsDisabledPos", &AICarHandler::HazardsDisabledPos)
      .field("TimeSinceHazardsChanged", &AICarHandler::TimeSinceHazardsChanged)
      .field("LastVelocity", &AICarHandler::LastVelocity)
      .field("LastAngularVelocity", &AICarHandler::LastAngularVelocity)
      .field("TimeSinceLastImpact", &AICarHandler::TimeSinceLastImpact)
      .field("PathData", &AICarHandler::PathData)
      .field("Config", &AICarHandler::Config)
      .field("Inputs", &AICarHandler::Inputs)
      .field("RaycastHitDistance", &AICarHandler::RaycastHitDistance)
      .field("CurRaycastId", &AICarHandler::CurRaycastId)
      .field("CacheIsWheelColliderActive", &AICarHandler::CacheIsWheelColliderActive)
      .field("VehicleHealth", &AICarHandler::VehicleHealth)
      .field("IsDestroyed", &AICarHandler::IsDestroyed)
      .field("BurningAudioSource", &AICarHandler::BurningAudioSource)
      .field("SmokeParticles", &AICarHandler::SmokeParticles)
      .field("FireParticles", &AICarHandler::FireParticles)
      .field("Explosion", &AICarHandler::Explosion)
      .field("VehicleBodyRenderer", &AICarHandler::VehicleBodyRenderer)
      .field("VehicleBodyMaterials", &AICarHandler::VehicleBodyMaterials)
      .field("VisionAngle", &AICarHandler::VisionAngle)
      .field("AngleInc", &AICarHandler::AngleInc)
      .op("DamageVehicle", &AICarHandler::DamageVehicle)
      .op("OnWeaponAttack", &AICarHandler::OnWeaponAttack)
      .op("DetachVehicleFromRails", &AICarHandler::DetachVehicleFromRails)
      .op("RestoreAIVelocity", &AICarHandler::RestoreAIVelocity)
      .op("DebugBringOffRoad", &AICarHandler::DebugBringOffRoad)
      .op("ResetVehicle", &AICarHandler::ResetVehicle)
      .op("SetHazardsActive", &AICarHandler::SetHazardsActive)
      .op("SetWheelCollidersActive", &AICarHandler::SetWheelCollidersActive)
      .op("UpdateAIInputs", &AICarHandler::UpdateAIInputs)
      .op("UpdateRaycasts", &AICarHandler::UpdateRaycasts)
      .op("UpdateDestination", &AICarHandler::UpdateDestination)
      .op("UpdateVehicle", &AICarHandler::UpdateVehicle)
      .op("CalculateAntiRoll", &AICarHandler::CalculateAntiRoll)
      .op("UpdateFrontWheels", &AICarHandler::UpdateFrontWheels)
      .op("UpdateRearWheels", &AICarHandler::UpdateRearWheels)
      .op("GenerateRejoinPath", &AICarHandler::GenerateRejoinPath);
}
LS_DEFINE_COMPONENT(AICarHandler)

// --- VehicleRefData ---------------------------------------------------------------------------------

void VehicleRefData::Awake() {
  // These four are looked up on the object itself and replace anything the scene data gave; the
  // wheels and hazard lights are left as authored.
  HornAudio = GetComponent<engine::AudioSource>();
  // The collider object is found by position, so it has to remain the first child.
  ColliderObj = gameObject()->child(0);
  CarHandlerScript = GetComponent<AICarHandler>();
  Rigidbody = GetComponent<engine::Rigidbody>();
}

void VehicleRefData::Describe(engine::TypeBuilder<VehicleRefData>& b) {
  b.field("Wheels", &VehicleRefData::Wheels)
      .field("HazardLightsOff", &VehicleRefData::HazardLightsOff)
      .field("HazardLightsOn", &VehicleRefData::HazardLightsOn)
      .field("HornAudio", &VehicleRefData::HornAudio)
      .field("ColliderObj", &VehicleRefData::ColliderObj)
      .field("CarHandlerScript", &VehicleRefData::CarHandlerScript)
      .field("Rigidbody", &VehicleRefData::Rigidbody);
}
LS_DEFINE_COMPONENT(VehicleRefData)

}  // namespace game
