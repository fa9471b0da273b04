// PhysicsWorld: the Bullet world of one Engine, stepped in the engine's fixed step (so it
// honours the time scale). Before each step it pushes kinematic bodies and moved static
// colliders into Bullet and runs the wheels; after it, it writes dynamic bodies' poses into
// their objects and then sends trigger and collision callbacks, gathered during the step into
// one de-duplicated list of collider pairs.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/layers.h"
#include "engine/physics/physics_types.h"

namespace engine {

struct PhysicsWorldImpl;

class PhysicsWorld : public System {
 public:
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;

  // The world of `engine`, created on first use.
  static PhysicsWorld& Get(Engine& engine);
  // The world of `engine` if it has one.
  static PhysicsWorld* Find(const Engine& engine);

  void FixedStep(float dt) override;

  Vec3 gravity() const;
  void SetGravity(Vec3 g);  // m/s², (0,-9.81,0) by default

  // Layer collision matrix: ignored pairs never touch (casts are not affected).
  void IgnoreLayerCollision(int a, int b, bool ignore = true);
  bool GetIgnoreLayerCollision(int a, int b) const;

  // --- queries (see Physics in physics.h for the meanings) -----------------------------------
  bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask,
               QueryTriggerInteraction triggers);
  std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
                                     QueryTriggerInteraction triggers);
  bool SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                  QueryTriggerInteraction triggers);
  std::vector<Collider*> OverlapSphere(Vec3 center, float radius, LayerMask mask, QueryTriggerInteraction triggers);

  // --- counts, for tests and tools ------------------------------------------------------------
  int bodyCount() const;           // registered rigid bodies
  int colliderCount() const;       // registered colliders (wheels included)
  int bulletObjectCount() const;   // objects inside the Bullet world, its broad phase included
  int steppedObjectCount() const;  // of those, the ones on the list Bullet walks every step
  long long stepCount() const;
  long long pairCheckCount() const;  // box pairs the broad phase has weighed so far

  // --- used by the physics components ----------------------------------------------------------
  void AddCollider(Collider* c);
  void RemoveCollider(Collider* c);
  void AddBody(Rigidbody* rb);
  void RemoveBody(Rigidbody* rb);
  PhysicsWorldImpl& impl() { return *impl_; }

 private:
  std::unique_ptr<PhysicsWorldImpl> impl_;
};

// Registers the physics component types by name (the app calls it at start).
void RegisterPhysicsTypes();

}  // namespace engine
