// Keeping Bullet in step with the scene: before a step our objects' poses, shapes and layers go
// into Bullet (kinematic bodies, moved static colliders, teleported dynamic bodies, rebuilt
// compound shapes); after it dynamic bodies' poses come back into their objects.
#include <cstring>
#include <glm/gtc/quaternion.hpp>
#include <utility>

#include "engine/physics/world_impl.h"

namespace engine {

ObjectPose PoseOf(const Mat4& m) {
  ObjectPose p;
  p.position = Vec3(m[3]);
  glm::mat3 r(m);
  for (int i = 0; i < 3; ++i) {
    float len = glm::length(r[i]);
    p.scale[i] = len;
    if (len > 1e-12f) r[i] /= len;
  }
  if (glm::determinant(r) < 0) r[0] = -r[0];  // a mirrored object: keep a proper rotation
  p.rotation = glm::normalize(glm::quat_cast(r));
  return p;
}

bool PhysicsWorldImpl::Standalone(const Collider* c) const {
  return c->hasShape() && (!c->attached_ || c->builtTrigger_);
}

// A static solid never needs Bullet's per-step box refresh: it sleeps, and we place it when it moves.
// Triggers stay awake so overlaps with resting bodies keep being tested.
static void Rest(Collider* c, btCollisionObject* o) {
  if (o && !c->attachedRigidbody() && !c->isTrigger() && o->getActivationState() != ISLAND_SLEEPING)
    o->setActivationState(ISLAND_SLEEPING);
}

bool PhysicsWorldImpl::SyncCollider(Collider* c) {
  bool changed = SyncColliderPose(c);
  Rest(c, c->object_.get());
  return changed;
}

bool PhysicsWorldImpl::SyncColliderPose(Collider* c) {
  bool changed = std::exchange(c->changed_, false);
  if (c->isTrigger() != c->builtTrigger_) {
    Unbind(c);
    Bind(c);
    return true;
  }
  c->gameObject()->WatchMoves();
  int layer = c->gameObject()->layer;
  c->layer_ = layer;
  const Mat4& m = c->gameObject()->localToWorldMatrix();
  // A changed centre is placed like a move.
  bool moved = changed || std::memcmp(c->matrix_.data(), &m[0][0], sizeof(float) * 16) != 0;
  ObjectPose pose;
  if (moved) pose = PoseOf(m);
  Vec3 scale = moved ? pose.scale : c->scale_;
  if (!(c->Key(scale) == c->key_) || (moved && !c->object_)) {
    // New sizes, scale or mesh: a fresh shape and object (also retries a shape that failed).
    if (c->entry_ >= 0) RemoveEntry(c->entry_);
    c->object_.reset();
    BuildStandalone(c);
    return true;
  }
  if (c->entry_ < 0) return false;
  PhysicsEntry& e = entries[c->entry_];
  if (layer != e.layer) {
    e.layer = layer;
    e.queryLayers = 1u << (layer & 31);
    Refresh(c->entry_);
  }
  if (!moved) return false;
  std::memcpy(c->matrix_.data(), &m[0][0], sizeof(float) * 16);
  c->scale_ = pose.scale;
  Vec3 center = pose.position + pose.rotation * (c->shapeCenter() * pose.scale);
  c->object_->setWorldTransform(ToBt(center, pose.rotation));
  world->updateSingleAabb(c->object_.get());
  return true;
}

void PhysicsWorldImpl::PlaceBody(Rigidbody* rb, Vec3 pos, Quat rot) {
  btTransform t = ToBt(pos + rot * rb->com_, rot);
  btRigidBody* b = rb->body_.get();
  b->setWorldTransform(t);
  b->setInterpolationWorldTransform(t);
  rb->motion_->pose = t;
  if (b->getBroadphaseHandle()) world->updateSingleAabb(b);
  rb->lastPos_ = pos;
  rb->lastRot_ = rot;
}

// A kinematic body that stood still since the last step sleeps: Bullet then neither refreshes its
// box nor works its velocity out from its pose every step (a city of queued or parked cars). It
// keeps colliding with awake bodies, and its next move wakes it before the step that moves it.
void PhysicsWorldImpl::RestKinematic(Rigidbody* rb, bool still) {
  btRigidBody* b = rb->body_.get();
  if (!still) {
    if (b->getActivationState() == ISLAND_SLEEPING) b->forceActivationState(DISABLE_DEACTIVATION);
    return;
  }
  if (b->getActivationState() == ISLAND_SLEEPING) return;
  b->setLinearVelocity(btVector3(0, 0, 0));  // what the last step's move gave it
  b->setAngularVelocity(btVector3(0, 0, 0));
  b->forceActivationState(ISLAND_SLEEPING);
}

namespace {
uint64_t TransformVersions(const Rigidbody& rb, const std::vector<Collider*>& solids) {
  uint64_t sum = rb.gameObject()->transformVersion();
  for (const Collider* c : solids) sum += c->gameObject()->transformVersion();
  return sum;
}
}  // namespace

void PhysicsWorldImpl::SyncIfChanged(Rigidbody* rb) {
  // Fields of the colliders (size, centre, trigger flag) reach SyncBody through the fresh list.
  bool same = !rb->shapeDirty_ && !rb->movePosSet_ && !rb->moveRotSet_ &&
              rb->gameObject()->layer == rb->syncedLayer_ &&
              TransformVersions(*rb, rb->solids_) == rb->syncedVersions_;
  for (size_t i = 0; same && i < rb->solids_.size(); ++i) {
    const Collider* c = rb->solids_[i];
    same =
        c->isTrigger() == c->builtTrigger_ && c->gameObject()->layer == c->layer_ && !c->shapeFollowsOthers();
  }
  for (size_t i = 0; same && i < rb->triggers_.size(); ++i) {
    const Collider* t = rb->triggers_[i];
    same = t->entry_ < 0 || entries[t->entry_].layer == t->gameObject()->layer;
  }
  if (!same) return SyncBody(rb);
  if (rb->isKinematic_) RestKinematic(rb, true);
}

void PhysicsWorldImpl::SyncBody(Rigidbody* rb) {
  GameObject* g = rb->gameObject();
  // Children whose trigger flag flipped move between the compound and their own object.
  for (size_t i = 0; i < rb->solids_.size(); ++i)
    if (rb->solids_[i]->isTrigger() != rb->solids_[i]->builtTrigger_) {
      Collider* c = rb->solids_[i];
      Unbind(c);
      Bind(c);
      --i;
    }
  Vec3 pos = g->position();
  Quat rot = g->rotation();
  Vec3 bodyScale = g->lossyScale();
  bool structural = rb->shapeDirty_;
  bool moved = false;
  uint32_t layers = 0;
  for (Collider* c : rb->solids_) {
    GameObject* cg = c->gameObject();
    Vec3 cpos, scale;
    Quat crot;
    if (cg == g) {
      scale = glm::abs(bodyScale);
      cpos = c->shapeCenter() * bodyScale;
      crot = Quat(1, 0, 0, 0);
    } else {
      ObjectPose cp = PoseOf(cg->localToWorldMatrix());
      scale = cp.scale;
      Quat inv = glm::inverse(rot);
      cpos = inv * (cp.position + cp.rotation * (c->shapeCenter() * cp.scale) - pos);
      crot = inv * cp.rotation;
    }
    layers |= 1u << (cg->layer & 31);
    if (!(c->Key(scale) == c->key_)) structural = true;
    if (cpos != c->childPos_ || crot != c->childRot_) moved = true;
    c->childPos_ = cpos;
    c->childRot_ = crot;
    c->layer_ = cg->layer;
  }
  if (structural || moved) RebuildBody(rb, structural);
  if (rb->entry_ > 0) entries[rb->entry_].queryLayers = layers ? layers : 1u << (g->layer & 31);
  UpdateBodyEntries(rb);

  btRigidBody* b = rb->body_.get();
  if (rb->isKinematic_) {
    RestKinematic(rb, !structural && !moved && !rb->movePosSet_ && !rb->moveRotSet_ && pos == rb->lastPos_ &&
                          rot == rb->lastRot_);
    if (structural || moved) PlaceBody(rb, pos, rot);
    Vec3 tp = rb->movePosSet_ ? rb->movePos_ : pos;
    Quat tr = rb->moveRotSet_ ? rb->moveRot_ : rot;
    rb->motion_->pose = ToBt(tp + tr * rb->com_, tr);
    if (rb->movePosSet_ || rb->moveRotSet_) rb->hasMove_ = true;
    rb->movePosSet_ = rb->moveRotSet_ = false;
    rb->lastPos_ = pos;
    rb->lastRot_ = rot;
  } else {
    if (rb->movePosSet_ || rb->moveRotSet_) {
      pos = rb->movePosSet_ ? rb->movePos_ : pos;
      rot = rb->moveRotSet_ ? rb->moveRot_ : rot;
      g->SetPositionAndRotation(pos, rot);
      pos = g->position();
      rot = g->rotation();
      rb->movePosSet_ = rb->moveRotSet_ = false;
    }
    // Poses are compared exactly: the object holds what the last write-back put there.
    bool teleported = pos != rb->lastPos_ || rot != rb->lastRot_;
    if (teleported || structural || moved) {
      PlaceBody(rb, pos, rot);
      if (teleported) b->activate(true);
    }
  }
  rb->syncedVersions_ = TransformVersions(*rb, rb->solids_);
  rb->syncedLayer_ = g->layer;
}

void PhysicsWorldImpl::RebuildBody(Rigidbody* rb, bool structural) {
  btCompoundShape* comp = rb->compound_.get();
  std::vector<std::shared_ptr<btCollisionShape>> shapes(rb->solids_.size());
  std::vector<float> volumes(rb->solids_.size(), 0);
  for (size_t i = 0; i < rb->solids_.size(); ++i) {
    Collider* c = rb->solids_[i];
    GameObject* cg = c->gameObject();
    Vec3 scale = cg == rb->gameObject() ? glm::abs(rb->gameObject()->lossyScale())
                                        : PoseOf(cg->localToWorldMatrix()).scale;
    if (structural || !c->shape_) {
      c->shape_ = c->BuildShape(scale, self);
      c->key_ = c->Key(scale);
    }
    shapes[i] = c->shape_;
    volumes[i] = shapes[i] ? std::max(c->Volume(scale), 1e-6f) : 0;
  }
  // Centre of mass: volume-weighted centre of the solid colliders, unless the game set one.
  float total = 0;
  Vec3 com(0);
  for (size_t i = 0; i < shapes.size(); ++i) {
    total += volumes[i];
    com += rb->solids_[i]->childPos_ * volumes[i];
  }
  if (!rb->customCom_) rb->com_ = total > 0 ? com / total : Vec3(0);
  // Inertia for a mass of 1: each child's own inertia plus its offset from the centre.
  Vec3 inertia(0);
  for (size_t i = 0; i < shapes.size(); ++i) {
    if (!shapes[i] || total <= 0) continue;
    float share = volumes[i] / total;
    btVector3 local;
    shapes[i]->calculateLocalInertia(share, local);
    glm::mat3 r = glm::mat3_cast(rb->solids_[i]->childRot_);
    Vec3 li = ToVec(local);
    for (int a = 0; a < 3; ++a)
      for (int k = 0; k < 3; ++k) inertia[a] += std::abs(r[k][a]) * li[k];
    Vec3 d = rb->solids_[i]->childPos_ - rb->com_;
    inertia += share * Vec3(d.y * d.y + d.z * d.z, d.x * d.x + d.z * d.z, d.x * d.x + d.y * d.y);
  }
  if (total <= 0) inertia = Vec3(1.f / 6);  // no shape: a unit cube's
  rb->inertia_ = glm::max(inertia, Vec3(1e-4f));

  bool any = total > 0;
  btRigidBody* b = rb->body_.get();
  if (structural) {
    while (comp->getNumChildShapes() > 0) comp->removeChildShapeByIndex(comp->getNumChildShapes() - 1);
    // Keep child indices equal to positions in solids_: colliders without a shape get a stand-in.
    for (size_t i = 0; i < shapes.size(); ++i) {
      Collider* c = rb->solids_[i];
      btCollisionShape* s = shapes[i] ? shapes[i].get() : rb->empty_.get();
      comp->addChildShape(ToBt(c->childPos_ - rb->com_, c->childRot_), s);
    }
    b->setCollisionShape(any ? static_cast<btCollisionShape*>(comp) : rb->empty_.get());
    rb->usingCompound_ = any;
    if (rb->entry_ > 0) {
      entries[rb->entry_].empty = !any;
      Refresh(rb->entry_);
    }
  } else {
    for (size_t i = 0; i < rb->solids_.size() && static_cast<int>(i) < comp->getNumChildShapes(); ++i)
      comp->updateChildTransform(
          static_cast<int>(i), ToBt(rb->solids_[i]->childPos_ - rb->com_, rb->solids_[i]->childRot_), false);
    comp->recalculateLocalAabb();
  }
  rb->shapeDirty_ = false;
  rb->ApplyMassProperties();
}

void PhysicsWorldImpl::PurgeDestroyed() {
  // Objects whose destruction was asked for this frame leave the simulation at once, so later
  // steps of the same frame neither move them nor send them callbacks.
  if (!engine.destructionPending()) return;
  for (size_t i = colliders.size(); i-- > 0;)
    if (i < colliders.size() && colliders[i]->gameObject()->destroyed()) self.RemoveCollider(colliders[i]);
  for (size_t i = bodies.size(); i-- > 0;)
    if (i < bodies.size() && bodies[i]->gameObject()->destroyed()) self.RemoveBody(bodies[i]);
}

// Static colliders reach Bullet when they move: the engine lists watched objects whose transform
// changed, so a city of standing buildings costs nothing per step. A collider's own fields (size,
// centre, trigger flag) list it through their setters. What changes elsewhere (the object's layer,
// a MeshFilter's mesh) is found by a sweep over a slice of the colliders each step.
constexpr size_t kSweepPerStep = 256;

void PhysicsWorldImpl::Sync(bool everything) {
  // Bullet refreshes only awake objects' boxes; standing colliders sleep (see SyncCollider) and
  // get a fresh box when they move.
  world->setForceUpdateAllAabbs(false);
  if (everything) PurgeDestroyed();
  if (!fresh.empty()) {
    auto list = std::move(fresh);
    fresh.clear();
    for (Handle h : list) {
      Object* o = Object::Resolve(h);
      if (auto* rb = dynamic_cast<Rigidbody*>(o); rb && rb->world_ == &self)
        SyncBody(rb);
      else if (auto* c = dynamic_cast<Collider*>(o); c && c->world_ == &self) {
        if (Standalone(c)) {
          SyncCollider(c);
        } else {
          c->changed_ = false;
          if (c->attached_) SyncBody(c->attached_);
        }
      }
    }
  }
  if (everything)
    for (size_t i = 0; i < bodies.size(); ++i) SyncIfChanged(bodies[i]);
  moved.clear();
  if (!engine.TakeMoved(moved)) {
    for (size_t i = 0; i < colliders.size(); ++i)
      if (Standalone(colliders[i])) SyncCollider(colliders[i]);
  } else {
    for (Handle h : moved) {
      auto* g = static_cast<GameObject*>(Object::Resolve(h));
      if (!g) continue;
      for (size_t k = 0; k < g->components().size(); ++k)
        if (auto* c = dynamic_cast<Collider*>(g->components()[k].get());
            c && c->world_ == &self && Standalone(c))
          SyncCollider(c);
    }
  }
  if (!everything) return;
  for (size_t n = std::min(kSweepPerStep, colliders.size()); n > 0; --n) {
    if (sweepNext >= colliders.size()) sweepNext = 0;
    Collider* c = colliders[sweepNext++];
    if (Standalone(c)) SyncCollider(c);
  }
}

void PhysicsWorldImpl::WriteBack() {
  for (Rigidbody* rb : bodies) {
    btRigidBody* b = rb->body_.get();
    GameObject* g = rb->gameObject();
    if (rb->isKinematic_) {
      if (!rb->hasMove_) continue;
      rb->hasMove_ = false;
      const btTransform& t = rb->motion_->pose;
      Quat rot = ToQuat(t.getRotation());
      g->SetPositionAndRotation(ToVec(t.getOrigin()) - rot * rb->com_, rot);
    } else {
      if (!b->isActive()) continue;
      const btTransform& t = b->getWorldTransform();
      Quat rot = glm::normalize(ToQuat(t.getRotation()));
      g->SetPositionAndRotation(ToVec(t.getOrigin()) - rot * rb->com_, rot);
    }
    rb->lastPos_ = g->position();
    rb->lastRot_ = g->rotation();
  }
}

}  // namespace engine
