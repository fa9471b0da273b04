// Ray, sphere and overlap queries, and the Physics facade on the current engine.
#include <algorithm>
#include <utility>
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "engine/physics/world_impl.h"

namespace engine {
namespace {
// Casts are clamped to this many metres: far beyond any city, and Bullet needs an end point.
constexpr float kMaxCast = 100000.f;
// Sphere casts get this shorter limit on top of the one for rays: an infinite distance becomes
// 100000 m, then 10000 m. Colliders farther off are not found.
constexpr float kMaxSweep = 10000.f;

// Shared filter of every query: live entries, triggers only when asked, layers in the mask.
struct QueryFilter {
  PhysicsWorldImpl& w;
  uint32_t mask;
  bool triggers;
  // Decides on the whole object before any exact test. queryLayers is a set of bits, so an object
  // may pass for one layer while the collider finally hit lies on another; ColliderHit checks that
  // one by itself.
  const PhysicsEntry* Accept(const btBroadphaseProxy* proxy) const {
    const PhysicsEntry* e = w.EntryOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    if (!e || e->empty || (e->trigger && !triggers) || !(e->queryLayers & mask)) return nullptr;
    return e;
  }
  // The collider behind a hit, if its own layer is in the mask.
  Collider* ColliderHit(const btCollisionObject* o, int child) const {
    const PhysicsEntry* e = w.EntryOf(o);
    if (!e) return nullptr;
    // The child index counts only for bodies. For a lone mesh collider Bullet puts a triangle
    // number in the same field, which must not be taken for a child.
    Collider* c = w.ColliderOf(*e, e->isBody ? child : -1);
    // The & 31 keeps the shift in range. For a collider on layer 2 and a mask with bit 2 cleared,
    // (mask >> 2) & 1 is 0 and the hit is refused.
    if (!c || !((mask >> (c->gameObject()->layer & 31)) & 1u)) return nullptr;
    return c;
  }
};

// Bullet passes no shape info for simple shapes, hence the null test. For a compound shape it
// reports the child's index as the triangle index.
int ChildOf(const btCollisionWorld::LocalShapeInfo* info) { return info ? info->m_triangleIndex : -1; }

// A Bullet result callback that only considers what the query's filter accepts.
template <class Base>
struct Filtered : Base {
  template <class... A>
  explicit Filtered(QueryFilter f, A&&... args) : Base(std::forward<A>(args)...), filter(f) {}
  // Replaces Bullet's own group and mask test, so the filter fields of the callback have no effect
  // on queries.
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Accept(proxy) != nullptr; }
  QueryFilter filter;
};

// Rays use the exact convex test on boxes; Bullet's default is not.
template <class Base>
struct FilteredRay : Filtered<Base> {
  FilteredRay(QueryFilter f, const btVector3& a, const btVector3& b) : Filtered<Base>(f, a, b) {
    this->m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }
};

struct ClosestRay : FilteredRay<btCollisionWorld::ClosestRayResultCallback> {
  using FilteredRay::FilteredRay;
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    Collider* c = filter.ColliderHit(r.m_collisionObject, ChildOf(r.m_localShapeInfo));
    // Returning the fraction unchanged leaves the ray at its present length, so a refused collider
    // does not hide one behind it.
    if (!c) return m_closestHitFraction;
    // Bullet reports no hit farther than the closest so far, so the last collider stored belongs
    // to the point and normal the base class keeps.
    collider = c;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }
  Collider* collider = nullptr;
};

struct AllRay : FilteredRay<btCollisionWorld::AllHitsRayResultCallback> {
  using FilteredRay::FilteredRay;
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    Collider* c = filter.ColliderHit(r.m_collisionObject, ChildOf(r.m_localShapeInfo));
    if (!c) return m_closestHitFraction;
    // Pushed together with the entry the base class adds, so index i means the same hit in all the
    // arrays. The base class does not shorten the ray, so farther hits still arrive.
    colliders.push_back(c);
    return AllHitsRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }
  std::vector<Collider*> colliders;
};

struct ClosestSweep : Filtered<btCollisionWorld::ClosestConvexResultCallback> {
  ClosestSweep(QueryFilter f, const btVector3& a, const btVector3& b) : Filtered(f, a, b) {}
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    Collider* c = filter.ColliderHit(r.m_hitCollisionObject, ChildOf(r.m_localShapeInfo));
    // As with rays, a refused collider must not shorten the sweep.
    if (!c) return m_closestHitFraction;
    collider = c;
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
  }
  Collider* collider = nullptr;
};

struct Overlap : Filtered<btCollisionWorld::ContactResultCallback> {
  Overlap(QueryFilter f, const btCollisionObject* probe) : Filtered(f), probe(probe) {}
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    // Bullet also reports points of shapes that are near but still apart, with a distance above 0.
    // Exactly 0 counts as touching.
    if (cp.getDistance() > 0) return 0;
    // Bullet may hand over the two objects in either order, so the probe's side is looked up and
    // the child index taken from the other one.
    bool first = w0->getCollisionObject() == probe;
    const btCollisionObject* other = first ? w1->getCollisionObject() : w0->getCollisionObject();
    // One collider can give several contact points, a mesh for example; the search keeps it in the
    // list once.
    if (Collider* c = filter.ColliderHit(other, first ? index1 : index0))
      if (std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
    return 0;
  }
  const btCollisionObject* probe;
  std::vector<Collider*> found;
};

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

// Checks a ray and gives back its unit direction and clamped length. Values that are not numbers
// are logged, while a zero direction or a distance of 0 or less quietly finds nothing. An infinite
// distance is allowed: direction (0, 0, 5) with Infinity becomes (0, 0, 1) and 100000 m. `dir` and
// `dist` are set only when the result is true.
bool PhysicsWorldImpl::ValidRay(Vec3 origin, Vec3 direction, float maxDistance, Vec3& dir, float& dist,
                                const char* what) const {
  if (!Finite(origin) || !Finite(direction) || std::isnan(maxDistance)) {
    Log::Warning(std::string("Physics.") + what + ": origin, direction or distance is not a number");
    return false;
  }
  float len = glm::length(direction);
  if (len < 1e-12f || maxDistance <= 0) return false;
  dir = direction / len;
  dist = std::min(maxDistance, kMaxCast);
  return true;
}

// UseGlobal reads the global flag at each query, so a change to it takes effect with the next
// call.
bool PhysicsWorldImpl::HitTriggers(QueryTriggerInteraction q) const {
  return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers);
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                           QueryTriggerInteraction triggers) {
  PhysicsWorldImpl& w = *impl_;
  Vec3 dir;
  float dist;
  if (!w.ValidRay(origin, direction, maxDistance, dir, dist, "Raycast")) return false;
  // Has to run before the cast, so that colliders added since the last step are found too.
  w.Sync(false);
  btVector3 from = ToBt(origin), to = ToBt(origin + dir * dist);
  // The callback works out the hit point from its own copy of the end points, so it must get the
  // same two as rayTest.
  ClosestRay cb(QueryFilter{w, mask.value, w.HitTriggers(triggers)}, from, to);
  w.world->rayTest(from, to, cb);
  // On a miss `hit` keeps whatever the caller had in it.
  if (!cb.hasHit() || !cb.collider) return false;
  hit.point = ToVec(cb.m_hitPointWorld);
  hit.normal = Vector3::Normalized(ToVec(cb.m_hitNormalWorld));
  // The fraction refers to the clamped length, not to maxDistance, which may be infinite: 0.0001
  // of 100000 m is 10 m.
  hit.distance = cb.m_closestHitFraction * dist;
  hit.collider = cb.collider;
  return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
                                                 QueryTriggerInteraction triggers) {
  PhysicsWorldImpl& w = *impl_;
  std::vector<RaycastHit> out;
  Vec3 dir;
  float dist;
  if (!w.ValidRay(origin, direction, maxDistance, dir, dist, "RaycastAll")) return out;
  w.Sync(false);
  btVector3 from = ToBt(origin), to = ToBt(origin + dir * dist);
  AllRay cb(QueryFilter{w, mask.value, w.HitTriggers(triggers)}, from, to);
  w.world->rayTest(from, to, cb);
  for (int i = 0; i < cb.m_hitFractions.size() && i < static_cast<int>(cb.colliders.size()); ++i) {
    RaycastHit h;
    h.point = ToVec(cb.m_hitPointWorld[i]);
    h.normal = Vector3::Normalized(ToVec(cb.m_hitNormalWorld[i]));
    h.distance = cb.m_hitFractions[i] * dist;
    h.collider = cb.colliders[i];
    out.push_back(h);
  }
  // Bullet reports hits in no order of distance. Hits at equal distance stay in the order they
  // were reported.
  std::stable_sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return out;
}

bool PhysicsWorld::SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance,
                              LayerMask mask, QueryTriggerInteraction triggers) {
  PhysicsWorldImpl& w = *impl_;
  Vec3 dir;
  float dist;
  if (!w.ValidRay(origin, direction, maxDistance, dir, dist, "SphereCast")) return false;
  // Written as a negation so that a radius that is NaN is refused as well.
  if (!(radius > 0) || !std::isfinite(radius)) {
    Log::Warning("Physics.SphereCast: radius must be above 0");
    return false;
  }
  dist = std::min(dist, kMaxSweep);
  w.Sync(false);
  btSphereShape sphere(radius);
  btVector3 from = ToBt(origin), to = ToBt(origin + dir * dist);
  ClosestSweep cb(QueryFilter{w, mask.value, w.HitTriggers(triggers)}, from, to);
  w.world->convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                           btTransform(btQuaternion::getIdentity(), to), cb);
  if (!cb.hasHit() || !cb.collider) return false;
  hit.point = ToVec(cb.m_hitPointWorld);
  hit.normal = Vector3::Normalized(ToVec(cb.m_hitNormalWorld));
  // This is how far the centre travels, not the distance to the hit point: a sphere of radius 1
  // sent at a wall 10 m away gives about 9.
  hit.distance = cb.m_closestHitFraction * dist;
  hit.collider = cb.collider;
  return true;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3 center, float radius, LayerMask mask,
                                                   QueryTriggerInteraction triggers) {
  PhysicsWorldImpl& w = *impl_;
  if (!Finite(center) || !(radius > 0) || !std::isfinite(radius)) {
    Log::Warning("Physics.OverlapSphere: centre must be a point and radius above 0");
    return {};
  }
  w.Sync(false);
  btSphereShape sphere(radius);
  // The probe is never added to the world. It points to the sphere, so both must last until
  // contactTest returns.
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  Overlap cb(QueryFilter{w, mask.value, w.HitTriggers(triggers)}, &probe);
  w.world->contactTest(&probe, cb);
  return cb.found;
}

// ---------------------------------------------------------------------------------------------
namespace Physics {
bool queriesHitTriggers = false;

namespace {
// Logs an error and returns null when no engine is running; the functions below then give an
// empty, false or default result, or do nothing.
PhysicsWorld* Current(const char* what) {
  if (!Engine::HasCurrent()) {
    Log::Error(std::string("Physics.") + what + ": no engine is running");
    return nullptr;
  }
  return &PhysicsWorld::Get(Engine::Current());
}
}  // namespace

bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask,
             QueryTriggerInteraction triggers) {
  PhysicsWorld* w = Current("Raycast");
  return w && w->Raycast(origin, direction, hit, maxDistance, mask, triggers);
}

bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask, QueryTriggerInteraction triggers) {
  RaycastHit hit;
  // Passing `hit` third picks the overload above; its contents are then dropped.
  return Raycast(origin, direction, hit, maxDistance, mask, triggers);
}

std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
                                   QueryTriggerInteraction triggers) {
  PhysicsWorld* w = Current("RaycastAll");
  return w ? w->RaycastAll(origin, direction, maxDistance, mask, triggers) : std::vector<RaycastHit>{};
}

bool SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                QueryTriggerInteraction triggers) {
  PhysicsWorld* w = Current("SphereCast");
  return w && w->SphereCast(origin, radius, direction, hit, maxDistance, mask, triggers);
}

std::vector<Collider*> OverlapSphere(Vec3 center, float radius, LayerMask mask, QueryTriggerInteraction triggers) {
  PhysicsWorld* w = Current("OverlapSphere");
  return w ? w->OverlapSphere(center, radius, mask, triggers) : std::vector<Collider*>{};
}

void IgnoreLayerCollision(int a, int b, bool ignore) {
  if (PhysicsWorld* w = Current("IgnoreLayerCollision")) w->IgnoreLayerCollision(a, b, ignore);
}

// With no engine running the answer is false, the same as for layers that do collide.
bool GetIgnoreLayerCollision(int a, int b) {
  PhysicsWorld* w = Current("GetIgnoreLayerCollision");
  return w && w->GetIgnoreLayerCollision(a, b);
}

Vec3 gravity() {
  PhysicsWorld* w = Current("gravity");
  // Without an engine the caller still gets a usable downward pull, after the error has been
  // logged.
  return w ? w->gravity() : Vec3(0, -9.81f, 0);
}

void SetGravity(Vec3 g) {
  if (PhysicsWorld* w = Current("SetGravity")) w->SetGravity(g);
}
}  // namespace Physics

}  // namespace engine
