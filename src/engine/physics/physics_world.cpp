#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cstring>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/sphere_collider.h"
#include "engine/physics/world_impl.h"

namespace engine {

bool PhysicsDispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
  const PhysicsEntry* ea = w_.EntryOf(a);
  const PhysicsEntry* eb = w_.EntryOf(b);
  if (!ea || !eb || !w_.Allowed(*ea, *eb)) return false;
  // Static colliders sleep only so that Bullet leaves their boxes alone; here they count as
  // awake, so a body at rest still meets a trigger zone or wall placed around it.
  if (a->isStaticObject() || b->isStaticObject()) return a->checkCollideWith(b) && b->checkCollideWith(a);
  return btCollisionDispatcher::needsCollision(a, b);
}

class PhysicsPairFilter : public btOverlapFilterCallback {
 public:
  explicit PhysicsPairFilter(PhysicsWorldImpl& w) : w_(w) {}
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    ++w_.pairChecks;
    const PhysicsEntry* ea = w_.EntryOf(a);
    const PhysicsEntry* eb = w_.EntryOf(b);
    return ea && eb && w_.Allowed(*ea, *eb);
  }

 private:
  PhysicsWorldImpl& w_;
};

// ---------------------------------------------------------------------------------------
PhysicsWorldImpl::PhysicsWorldImpl(Engine& e, PhysicsWorld& s) : engine(e), self(s) {
  dispatcher = std::make_unique<PhysicsDispatcher>(&config, *this);
  world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), &broadphase, &solver, &config);
  filter = std::make_unique<PhysicsPairFilter>(*this);
  world->getPairCache()->setOverlapFilterCallback(filter.get());
  world->setGravity(ToBt(gravity));
  world->getSolverInfo().m_numIterations = 10;
  // Only objects that may have moved get their boxes refreshed each step: static colliders sleep
  // (see BuildStandalone), and a moved one is refreshed by the sync.
  world->setForceUpdateAllAabbs(false);
}

PhysicsWorldImpl::~PhysicsWorldImpl() {
  // Components outliving the world (it was removed from the engine) forget it.
  for (Collider* c : colliders) {
    if (c->entry_ >= 0) RemoveEntry(c->entry_);
    c->world_ = nullptr;
    c->attached_ = nullptr;
    c->listIndex_ = -1;
  }
  for (Rigidbody* rb : bodies) {
    if (rb->entry_ >= 0) RemoveEntry(rb->entry_);
    rb->world_ = nullptr;
    rb->listIndex_ = -1;
    rb->solids_.clear();
    rb->triggers_.clear();
    rb->wheels_.clear();
  }
}

int PhysicsWorldImpl::AddEntry(btCollisionObject* object, const PhysicsEntry& info, bool isRigidBody) {
  int slot;
  if (!freeEntries.empty()) {
    slot = freeEntries.back();
    freeEntries.pop_back();
  } else {
    slot = static_cast<int>(entries.size());
    entries.emplace_back();
  }
  PhysicsEntry& e = entries[slot];
  uint32_t generation = e.generation;
  e = info;
  e.generation = generation;
  e.object = object;
  e.live = true;
  object->setUserIndex(slot);
  object->setUserIndex2(static_cast<int>(generation));
  object->setUserPointer(nullptr);
  // Our pair filter decides; Bullet's group and mask let everything through, except that an
  // object detecting no collisions gets mask 0, which keeps it out of pairing altogether.
  if (isRigidBody) {
    world->addRigidBody(static_cast<btRigidBody*>(object), 1, PairMask(info));
  } else if (info.kind == PhysicsEntry::Kind::Static && !info.body) {
    // A static collider lives only in the broad phase: Bullet walks its list of objects several
    // times a step (boxes, islands), and a city's thousands of walls and kerbs would be most of
    // it. Pairs, contacts and casts all come through the broad phase, which holds it.
    btVector3 lo, hi;
    object->getCollisionShape()->getAabb(object->getWorldTransform(), lo, hi);
    object->setBroadphaseHandle(broadphase.createProxy(lo, hi, object->getCollisionShape()->getShapeType(),
                                                       object, 1, PairMask(info), dispatcher.get()));
    e.outside = true;
    ++outsideCount;
  } else {
    world->addCollisionObject(object, 1, PairMask(info));
  }
  return slot;
}

void PhysicsWorldImpl::RemoveEntry(int& slot) {
  if (slot <= 0 || slot >= static_cast<int>(entries.size())) return;
  PhysicsEntry& e = entries[slot];
  if (e.live && e.object) {
    if (e.outside) {
      // As removeCollisionObject does, without its search of the object list for an object
      // that is not on it.
      if (btBroadphaseProxy* proxy = e.object->getBroadphaseHandle()) {
        world->getPairCache()->cleanProxyFromPairs(proxy, dispatcher.get());
        broadphase.destroyProxy(proxy, dispatcher.get());
        e.object->setBroadphaseHandle(nullptr);
      }
      --outsideCount;
    } else if (e.isBody) {
      world->removeRigidBody(static_cast<btRigidBody*>(e.object));
    } else {
      world->removeCollisionObject(e.object);
    }
    e.object->setUserIndex(-1);
  }
  e.outside = false;
  e.live = false;
  e.object = nullptr;
  e.collider = nullptr;
  e.body = nullptr;
  ++e.generation;
  freeEntries.push_back(slot);
  slot = -1;
}

PhysicsEntry* PhysicsWorldImpl::EntryOf(const btCollisionObject* o) {
  if (!o) return nullptr;
  int slot = o->getUserIndex();
  if (slot <= 0 || slot >= static_cast<int>(entries.size())) return nullptr;
  PhysicsEntry& e = entries[slot];
  if (!e.live || e.generation != static_cast<uint32_t>(o->getUserIndex2())) return nullptr;
  return &e;
}

void PhysicsWorldImpl::Refresh(int slot) {
  if (slot <= 0 || slot >= static_cast<int>(entries.size()) || !entries[slot].live) return;
  btCollisionObject* o = entries[slot].object;
  if (btBroadphaseProxy* proxy = o->getBroadphaseHandle()) {
    proxy->m_collisionFilterMask = PairMask(entries[slot]);
    world->refreshBroadphaseProxy(o);
  }
}

bool PhysicsWorldImpl::Allowed(const PhysicsEntry& a, const PhysicsEntry& b) const {
  using K = PhysicsEntry::Kind;
  if (a.empty || b.empty || !a.detect || !b.detect) return false;
  if (a.body && a.body == b.body) return false;  // a body never touches its own triggers
  if ((ignore[a.layer & 31] >> (b.layer & 31)) & 1u) return false;
  if (a.trigger || b.trigger) return a.kind != K::Static || b.kind != K::Static;
  return a.kind == K::Dynamic || b.kind == K::Dynamic;
}

Collider* PhysicsWorldImpl::ColliderOf(const PhysicsEntry& e, int child) const {
  if (e.collider) return e.collider;
  if (!e.body || e.body->solids_.empty()) return nullptr;
  if (child < 0 || child >= static_cast<int>(e.body->solids_.size())) return e.body->solids_.front();
  return e.body->solids_[child];
}

// ---------------------------------------------------------------------------------------
// Binding colliders to bodies
Rigidbody* PhysicsWorldImpl::FindBody(GameObject* g) const {
  for (; g; g = g->parent())
    for (auto& comp : g->components())
      if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->world_ == &self) return rb;
  return nullptr;
}

void PhysicsWorldImpl::Bind(Collider* c) {
  Rigidbody* rb = FindBody(c->gameObject());
  c->attached_ = rb;
  c->builtTrigger_ = c->isTrigger();
  c->layer_ = c->gameObject()->layer;
  if (auto* w = dynamic_cast<WheelCollider*>(c)) {
    if (rb)
      rb->wheels_.push_back(w);
    else
      Log::Warning("WheelCollider on '" + c->gameObject()->name + "' has no Rigidbody to carry it");
    return;
  }
  if (rb && !c->isTrigger()) {
    rb->solids_.push_back(c);
    rb->shapeDirty_ = true;
    return;
  }
  if (rb) rb->triggers_.push_back(c);
  BuildStandalone(c);
}

void PhysicsWorldImpl::Unbind(Collider* c) {
  Rigidbody* rb = c->attached_;
  if (rb) {
    auto drop = [c](auto& list) {
      auto it = std::find(list.begin(), list.end(), c);
      if (it == list.end()) return false;
      list.erase(it);
      return true;
    };
    if (drop(rb->solids_)) rb->shapeDirty_ = true;
    drop(rb->triggers_);
    auto wit = std::find_if(rb->wheels_.begin(), rb->wheels_.end(),
                            [c](WheelCollider* w) { return static_cast<Collider*>(w) == c; });
    if (wit != rb->wheels_.end()) rb->wheels_.erase(wit);
  }
  if (c->entry_ >= 0) RemoveEntry(c->entry_);
  c->object_.reset();
  c->attached_ = nullptr;
}

void PhysicsWorldImpl::BuildStandalone(Collider* c) {
  Mat4 m = c->gameObject()->localToWorldMatrix();
  ObjectPose pose = PoseOf(m);
  c->shape_ = c->BuildShape(pose.scale, self);
  c->key_ = c->Key(pose.scale);
  c->scale_ = pose.scale;
  std::memcpy(c->matrix_.data(), &m[0][0], sizeof(float) * 16);
  if (!c->shape_) return;  // bad data: logged by the shape builder
  c->object_ = std::make_unique<btCollisionObject>();
  btCollisionObject* o = c->object_.get();
  o->setCollisionShape(c->shape_.get());
  Vec3 center = pose.position + pose.rotation * (c->shapeCenter() * pose.scale);
  o->setWorldTransform(ToBt(center, pose.rotation));
  Rigidbody* rb = c->attached_;
  PhysicsEntry info;
  info.collider = c;
  info.body = rb;
  info.owner = c->handle();
  info.layer = c->gameObject()->layer;
  info.queryLayers = 1u << (info.layer & 31);
  info.trigger = c->isTrigger();
  info.detect = rb ? rb->detectCollisions_ : true;
  using K = PhysicsEntry::Kind;
  info.kind = !rb ? K::Static : rb->isKinematic_ ? K::Kinematic : K::Dynamic;
  int flags = 0;
  if (c->isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (rb) {
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;  // moved by us, following its body
    o->setActivationState(DISABLE_DEACTIVATION);
  } else {
    flags |= btCollisionObject::CF_STATIC_OBJECT;
    o->setActivationState(ISLAND_SLEEPING);  // nothing wakes a static object (see the world's set-up)
  }
  o->setCollisionFlags(flags);
  c->entry_ = AddEntry(o, info, false);
}

void PhysicsWorldImpl::UpdateBodyEntries(Rigidbody* rb) {
  using K = PhysicsEntry::Kind;
  K kind = rb->isKinematic_ ? K::Kinematic : K::Dynamic;
  auto update = [&](int slot, int layer) {
    if (slot <= 0) return;
    PhysicsEntry& e = entries[slot];
    if (e.kind == kind && e.detect == rb->detectCollisions_ && e.layer == layer) return;
    e.kind = kind;
    e.detect = rb->detectCollisions_;
    e.layer = layer;
    Refresh(slot);
  };
  update(rb->entry_, rb->gameObject()->layer);
  for (Collider* t : rb->triggers_) update(t->entry_, t->gameObject()->layer);
}

// ---------------------------------------------------------------------------------------
// Touches every physics component type so a scene file can name them even when no code does.
void RegisterPhysicsTypes() {
  (void)BoxCollider::StaticType();
  (void)SphereCollider::StaticType();
  (void)CapsuleCollider::StaticType();
  (void)MeshCollider::StaticType();
  (void)WheelCollider::StaticType();
  (void)Rigidbody::StaticType();
}

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<PhysicsWorldImpl>(engine, *this)) {
  RegisterPhysicsTypes();
}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Get(Engine& engine) {
  if (auto* w = engine.GetSystem<PhysicsWorld>()) return *w;
  return *engine.AddSystem<PhysicsWorld>(engine);
}

PhysicsWorld* PhysicsWorld::Find(const Engine& engine) { return engine.GetSystem<PhysicsWorld>(); }

void PhysicsWorld::FixedStep(float dt) {
  PhysicsWorldImpl& w = *impl_;
  if (dt <= 0) return;
  w.lastDt = dt;
  w.Sync(true);
  for (Rigidbody* rb : w.bodies) {
    rb->ApplyDamping(dt);
    rb->preStepVelocity_ = ToVec(rb->body_->getLinearVelocity());
  }
  // Wheels push their bodies before the step; grip is shared between a car's grounded wheels.
  for (Rigidbody* rb : w.bodies) {
    if (rb->wheels_.empty()) continue;
    int grounded = 0;
    for (WheelCollider* wc : rb->wheels_)
      if (wc->isActiveAndEnabled() && wc->Probe(w)) ++grounded;
    for (WheelCollider* wc : rb->wheels_)
      if (wc->isActiveAndEnabled()) wc->Step(w, dt, grounded);
    for (WheelCollider* wc : rb->wheels_) wc->ApplyImpulse();
  }
  w.world->stepSimulation(dt, 0, dt);
  ++w.steps;
  w.WriteBack();
  w.GatherContacts();
}

Vec3 PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::SetGravity(Vec3 g) {
  impl_->gravity = g;
  impl_->world->setGravity(ToBt(g));
  for (Rigidbody* rb : impl_->bodies) rb->ApplyMassProperties();
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) {
    Log::Error("IgnoreLayerCollision: layers must be 0..31, got " + std::to_string(a) + " and " + std::to_string(b));
    return;
  }
  auto& m = impl_->ignore;
  uint32_t before = m[a];
  if (ignore) {
    m[a] |= 1u << b;
    m[b] |= 1u << a;
  } else {
    m[a] &= ~(1u << b);
    m[b] &= ~(1u << a);
  }
  if (before == m[a]) return;
  // Pairs were filtered when they formed: let the broad phase decide again for these layers.
  for (size_t i = 1; i < impl_->entries.size(); ++i) {
    const PhysicsEntry& e = impl_->entries[i];
    if (e.live && (e.layer == a || e.layer == b)) impl_->Refresh(static_cast<int>(i));
  }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return (impl_->ignore[a] >> b) & 1u;
}

int PhysicsWorld::bodyCount() const { return static_cast<int>(impl_->bodies.size()); }
int PhysicsWorld::colliderCount() const { return static_cast<int>(impl_->colliders.size()); }
int PhysicsWorld::bulletObjectCount() const {
  return impl_->world->getNumCollisionObjects() + impl_->outsideCount;
}
int PhysicsWorld::steppedObjectCount() const { return impl_->world->getNumCollisionObjects(); }
long long PhysicsWorld::stepCount() const { return impl_->steps; }
long long PhysicsWorld::pairCheckCount() const { return impl_->pairChecks; }

void PhysicsWorld::AddCollider(Collider* c) {
  PhysicsWorldImpl& w = *impl_;
  if (c->world_ == this) return;
  c->world_ = this;
  c->listIndex_ = static_cast<int>(w.colliders.size());
  w.colliders.push_back(c);
  w.Bind(c);
  w.fresh.push_back(c->handle());
}

void PhysicsWorld::RemoveCollider(Collider* c) {
  PhysicsWorldImpl& w = *impl_;
  if (c->world_ != this) return;
  w.RemovePairsOf(c, true);
  w.Unbind(c);
  c->shape_.reset();
  c->key_ = {};
  int i = c->listIndex_;
  if (i >= 0 && i < static_cast<int>(w.colliders.size()) && w.colliders[i] == c) {
    w.colliders[i] = w.colliders.back();
    w.colliders[i]->listIndex_ = i;
    w.colliders.pop_back();
  }
  c->listIndex_ = -1;
  c->world_ = nullptr;
}

void PhysicsWorld::AddBody(Rigidbody* rb) {
  PhysicsWorldImpl& w = *impl_;
  if (rb->world_ == this) return;
  rb->world_ = this;
  rb->listIndex_ = static_cast<int>(w.bodies.size());
  w.bodies.push_back(rb);
  GameObject* g = rb->gameObject();
  PhysicsEntry info;
  info.body = rb;
  info.owner = rb->handle();
  info.isBody = true;
  info.layer = g->layer;
  info.queryLayers = 1u << (g->layer & 31);
  info.kind = rb->isKinematic_ ? PhysicsEntry::Kind::Kinematic : PhysicsEntry::Kind::Dynamic;
  info.detect = rb->detectCollisions_;
  info.empty = true;
  rb->body_->setCollisionShape(rb->empty_.get());
  rb->usingCompound_ = false;
  rb->ApplyMassProperties();
  rb->ApplyFactors();
  w.PlaceBody(rb, g->position(), g->rotation());
  // Bullet keeps a body that joins flagged static (a kinematic one has no mass) out of its list of
  // moving bodies for good, so it would never move once made dynamic: it joins unflagged.
  rb->body_->setCollisionFlags(rb->body_->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
  rb->entry_ = w.AddEntry(rb->body_.get(), info, true);
  rb->ApplyMassProperties();  // adding the body resets its gravity
  // Colliders already registered below this object now belong to it.
  for (Collider* c : g->GetComponentsInChildren<Collider>(true))
    if (c->world_ == this && w.FindBody(c->gameObject()) == rb) {
      w.Unbind(c);
      w.Bind(c);
    }
  rb->shapeDirty_ = true;
  w.SyncBody(rb);
  w.fresh.push_back(rb->handle());
}

void PhysicsWorld::RemoveBody(Rigidbody* rb) {
  PhysicsWorldImpl& w = *impl_;
  if (rb->world_ != this) return;
  std::vector<Collider*> riders = rb->solids_;
  riders.insert(riders.end(), rb->triggers_.begin(), rb->triggers_.end());
  riders.insert(riders.end(), rb->wheels_.begin(), rb->wheels_.end());
  for (Collider* c : riders) w.Unbind(c);
  rb->solids_.clear();
  rb->triggers_.clear();
  rb->wheels_.clear();
  if (rb->entry_ >= 0) w.RemoveEntry(rb->entry_);
  int i = rb->listIndex_;
  if (i >= 0 && i < static_cast<int>(w.bodies.size()) && w.bodies[i] == rb) {
    w.bodies[i] = w.bodies.back();
    w.bodies[i]->listIndex_ = i;
    w.bodies.pop_back();
  }
  rb->listIndex_ = -1;
  rb->world_ = nullptr;
  // Its colliders stay in the world: static now, or part of a body further up.
  for (Collider* c : riders)
    if (c->world_ == this && !c->gameObject()->destroyed()) w.Bind(c);
    else if (c->world_ == this) w.self.RemoveCollider(c);
}

}  // namespace engine
