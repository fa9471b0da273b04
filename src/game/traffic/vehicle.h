// The traffic vehicle: AICarHandler, the controller on every traffic vehicle (set-up, the per-step
// update the lane manager drives, health with smoke / fire / explosion, hazard lights, collisions,
// leaving the lane and being put back), and VehicleRefData, which tells the manager where a
// vehicle template keeps its parts.
#pragma once

#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/collision.h"
#include "engine/core/component.h"
#include "engine/core/layers.h"
#include "engine/core/registry.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "game/traffic/records.h"

namespace game {

class AICarHandler : public engine::Component {
  LS_COMPONENT(AICarHandler)
 public:
  engine::Ref<engine::Rigidbody> SelfRigidbody;
  VehicleTrafficData* SelfVehicleData = nullptr;  // the manager keeps its vehicle records at fixed addresses
  int32_t VehicleID = -1;  // the index of SelfVehicleData in the manager's CarObjects, set at spawn
  bool IsHazardsActive = false;
  engine::Ref<engine::GameObject> HazardsActiveTransform;
  engine::Ref<engine::GameObject> HazardsDisabledTrasform;
  bool HazardsCurrentlyActive = false;
  engine::Vec3 HazardsActivePos{0};
  engine::Vec3 HazardsDisabledPos{0, -10000, 0};
  float TimeSinceHazardsChanged = 0;
  engine::Vec3 LastVelocity{0};
  engine::Vec3 LastAngularVelocity{0};
  float TimeSinceLastImpact = 0;
  AICarVehicleData PathData;
  AICarVehicleConfig Config;
  AICarInputs Inputs;
  std::vector<float> RaycastHitDistance;
  int32_t CurRaycastId = 0;
  bool CacheIsWheelColliderActive = true;
  float VehicleHealth = 1;
  bool IsDestroyed = false;
  engine::Ref<engine::AudioSource> BurningAudioSource;
  engine::Ref<engine::ParticleSystem> SmokeParticles;
  engine::Ref<engine::ParticleSystem> FireParticles;
  engine::Ref<engine::GameObject> Explosion;
  engine::Ref<engine::Renderer> VehicleBodyRenderer;
  std::vector<engine::Material> VehicleBodyMaterials;
  bool HasBodyMaterials = false;  // VehicleBodyMaterials were captured at set-up
  float VisionAngle = 80;
  float AngleInc = 20;

  // --- called by the lane manager ---
  void Setup(engine::Rigidbody* NewRigidbody, VehicleTrafficData* NewVehicleData,
             engine::GameObject* NewHazardsOffTransform, engine::GameObject* NewHazardsOnTransform);
  void TrafficAIUpdate();
  void TrafficAIFixedUpdate();
  void ResetVehicle();
  void SetWheelCollidersActive(bool WantActive);

  // --- offered to other components ---
  void DamageVehicle(float DamageAmount);
  void OnWeaponAttack(float Damage);
  void DetachVehicleFromRails();
  void RestoreAIVelocity();
  void DebugBringOffRoad();

  void SetHazardsActive(bool w);
  void UpdateHazards();
  void UpdateVehicleStatus();

  // --- off-road driving: following the rejoin path (vehicle_ai.cpp) ---
  void UpdateAIInputs();
  // Steering and throttle towards TargetPos; Distance = |SourcePos - TargetPos|.
  void AIInputCalculation(engine::Vec3 SourcePos, engine::Vec3 TargetPos, float& Distance);
  void UpdateRaycasts();
  void UpdateDestination();
  static float FixDegrees(float Input);

  // --- the physical car (vehicle_physics.cpp) ---
  void UpdateVehicle();
  void CalculateAntiRoll();
  void UpdateFrontWheels();
  void UpdateRearWheels();

  // --- rejoin paths on the navigation mesh (vehicle_rejoin.cpp) ---
  // A fresh drive back after a knock: forgets the last drive and starts the path delay.
  void BeginRejoinDrive();
  engine::Routine InitialRejoinPathDelay();
  void GenerateRejoinPath();
  engine::Routine GeneratePath(engine::Vec3 Destination);

  void OnCollisionEnter(const engine::Collision& collision) override;
  static void Describe(engine::TypeBuilder<AICarHandler>& b);

 private:
  void HandleCollision(const engine::Collision* c);
  void OnVehicleDestroyed();
  void Explode();
  void ZeroInputs();
  void Show(engine::GameObject* shown, engine::GameObject* hidden);
  engine::GameObject* AddEffect(const engine::Template& t, engine::Vec3 localPos, engine::Vec3 localEuler);
  // One obstacle probe: metres to the first obstacle along dir, or -1.
  float Probe(engine::Vec3 from, engine::Vec3 dir, engine::LayerMask mask) const;
  // With no waypoints to follow: brake to a halt and wait for the manager.
  void StopAndWait();
  // The rejoin routine's steps (each waits its own frames).
  engine::Routine DensifyPath(const std::vector<engine::Vec3>& corners, std::vector<engine::Vec3>& samples);
  engine::Routine PlaceAtRoadSide(engine::Vec3 sample, std::vector<engine::Vec3>& waypoints);

  float reversingBlockedSeconds_ = 0;  // reversing without getting anywhere (vehicle_ai.cpp)
  float reversingSeconds_ = 0;         // how long the reverse under way has lasted (vehicle_ai.cpp)
};

class VehicleRefData : public engine::Component {
  LS_COMPONENT(VehicleRefData)
 public:
  std::vector<engine::Ref<engine::GameObject>> Wheels;
  engine::Ref<engine::GameObject> HazardLightsOff;
  engine::Ref<engine::GameObject> HazardLightsOn;
  engine::Ref<engine::AudioSource> HornAudio;
  engine::Ref<engine::GameObject> ColliderObj;
  engine::Ref<AICarHandler> CarHandlerScript;
  engine::Ref<engine::Rigidbody> Rigidbody;

  void Awake() override;
  static void Describe(engine::TypeBuilder<VehicleRefData>& b);
};

}  // namespace game
