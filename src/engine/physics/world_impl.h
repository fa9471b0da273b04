// Inside the physics world: the Bullet objects, the table that maps Bullet objects back to our
// components, binding of colliders to bodies, and the per-step contact pairs. Only the physics
// module's own sources include this.
#pragma once

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/mesh.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_broadphase.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"

namespace engine {

inline btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 ToVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat ToQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform ToBt(Vec3 p, Quat q) { return btTransform(ToBt(q), ToBt(p)); }

// A kinematic body reads its target from here; Bullet derives its velocity from the change.
struct BodyMotionState : btMotionState {
  btTransform pose = btTransform::getIdentity();
  void getWorldTransform(btTransform& t) const override { t = pose; }
  void setWorldTransform(const btTransform& t) override { pose = t; }
};

// One Bullet object of ours. Bullet's user index is the slot, user index 2 the generation, so
// nothing inside Bullet points at a component.
struct PhysicsEntry {
  enum class Kind : uint8_t { Static, Dynamic, Kinematic };
  btCollisionObject* object = nullptr;
  Collider* collider = nullptr;  // a static or trigger collider's own object
  Rigidbody* body = nullptr;     // the body itself, or the body a trigger rides on
  Handle owner;                  // the component that owns `object`
  uint32_t generation = 1;
  uint32_t queryLayers = 0;      // layers of the colliders inside (casts filter by these)
  int layer = 0;                 // for the collision matrix
  Kind kind = Kind::Static;
  bool isBody = false;
  bool trigger = false;
  bool detect = true;
  bool empty = false;    // a body without solid colliders: nothing to touch
  bool outside = false;  // in the broad phase only, off Bullet's list of objects (static colliders)
  bool live = false;
};

// Bullet filter mask of an entry's proxy: 0 for one that detects no collisions, which the broad
// phase keeps out of pairing (see physics_broadphase.h); everything else is left to our filter.
inline int PairMask(const PhysicsEntry& e) { return e.detect ? -1 : 0; }

// Two colliders, ordered, as one key.
struct PairKey {
  Handle a, b;
  bool operator==(const PairKey&) const = default;
};
struct PairKeyHash {
  size_t operator()(const PairKey& k) const {
    uint64_t x = (uint64_t(k.a.index) << 32 | k.a.generation) * 0x9E3779B97F4A7C15ull;
    uint64_t y = (uint64_t(k.b.index) << 32 | k.b.generation) * 0xC2B2AE3D27D4EB4Full;
    return size_t(x ^ (y >> 7) ^ (y << 29));
  }
};
struct PairState {
  bool trigger = false;
  long long seen = 0;  // step it was last touching
};

// A mesh's Bullet tree, shared by every collider that uses the mesh.
struct MeshShapeData {
  Mesh mesh;  // keeps the vertices and indices the tree points into
  btTriangleIndexVertexArray arrays;
  std::unique_ptr<btBvhTriangleMeshShape> bvh;
};

class PhysicsPairFilter;
struct PhysicsWorldImpl;

// Runs our pair rules on top of Bullet's, so stale pairs skip the narrow phase too.
class PhysicsDispatcher : public btCollisionDispatcher {
 public:
  PhysicsDispatcher(btCollisionConfiguration* c, PhysicsWorldImpl& w) : btCollisionDispatcher(c), w_(w) {}
  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;

 private:
  PhysicsWorldImpl& w_;
};


struct PhysicsWorldImpl {
  PhysicsWorldImpl(Engine& engine, PhysicsWorld& self);
  ~PhysicsWorldImpl();

  Engine& engine;
  PhysicsWorld& self;
  btDefaultCollisionConfiguration config;
  std::unique_ptr<PhysicsDispatcher> dispatcher;
  PhysicsBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  std::unique_ptr<PhysicsPairFilter> filter;
  Vec3 gravity{0, -9.81f, 0};
  std::array<uint32_t, 32> ignore{};  // layer collision matrix: bit b of ignore[a]

  std::vector<PhysicsEntry> entries{1};  // slot 0 unused
  std::vector<int> freeEntries;
  std::vector<Collider*> colliders;
  std::vector<Rigidbody*> bodies;
  std::vector<Handle> fresh;  // colliders and bodies added or changed since the last sync
  std::vector<Handle> moved;  // scratch: objects the engine reports as moved
  size_t sweepNext = 0;       // where the next step's sweep over the colliders starts
  std::unordered_map<PairKey, PairState, PairKeyHash> pairs;
  std::unordered_map<const MeshData*, std::weak_ptr<MeshShapeData>> meshes;
  int outsideCount = 0;  // entries that are `outside`
  long long steps = 0;
  long long pairChecks = 0;  // pairs of boxes the broad phase asked our filter about
  float lastDt = 0.02f;

  // --- entries ---
  int AddEntry(btCollisionObject* object, const PhysicsEntry& info, bool isRigidBody);
  void RemoveEntry(int& slot);
  PhysicsEntry* EntryOf(const btCollisionObject* o);
  void Refresh(int slot);  // drops the object's pairs so the filter runs again
  bool Allowed(const PhysicsEntry& a, const PhysicsEntry& b) const;
  // The collider behind a contact or hit on `e` (child index for bodies).
  Collider* ColliderOf(const PhysicsEntry& e, int childIndex) const;

  // --- binding ---
  Rigidbody* FindBody(GameObject* g) const;
  void Bind(Collider* c);
  void Unbind(Collider* c);
  void BuildStandalone(Collider* c);  // own Bullet object for a static or trigger collider
  void UpdateBodyEntries(Rigidbody* rb);  // kind, detect and layer of the body and its riders

  // --- sync ---
  void Sync(bool everything);  // everything: all objects; else only the fresh ones
  bool Standalone(const Collider* c) const;  // has a Bullet object of its own
  bool SyncCollider(Collider* c);
  bool SyncColliderPose(Collider* c);
  void SyncBody(Rigidbody* rb);
  // SyncBody, unless nothing it reads changed since it last ran: the step's pass over all bodies.
  void SyncIfChanged(Rigidbody* rb);
  void RestKinematic(Rigidbody* rb, bool still);  // still: it did not move since the last step
  void RebuildBody(Rigidbody* rb, bool structural);
  void PlaceBody(Rigidbody* rb, Vec3 pos, Quat rot);  // teleport
  void WriteBack();
  void PurgeDestroyed();

  // --- contacts ---
  void GatherContacts();
  void RemovePairsOf(Collider* c, bool notify);
  void Deliver(Handle self, Handle other, int kind, const Collision* collision);

  // --- shapes ---
  std::shared_ptr<MeshShapeData> MeshShape(const Mesh& mesh);

  // --- queries ---
  bool ValidRay(Vec3 origin, Vec3 direction, float maxDistance, Vec3& dir, float& dist, const char* what) const;
  bool HitTriggers(QueryTriggerInteraction q) const;
};

// Object-local centre, scaled, and the object's pose and absolute scale from its world matrix.
struct ObjectPose {
  Vec3 position{0};
  Quat rotation{1, 0, 0, 0};
  Vec3 scale{1};
};
ObjectPose PoseOf(const Mat4& m);

}  // namespace engine
