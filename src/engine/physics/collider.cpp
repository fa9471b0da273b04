/*
 * Ties a collider's lifetime to the physics world and answers bounds and overlap questions.
 * Enabling registers it and disabling removes it, while ShapeChanged queues it in the world's
 * fresh list. A collider has either a Bullet object of its own or a place in its body's compound
 * shape, and bounds() handles both.
 */
#include "engine/physics/collider.h"

#include "engine/physics/world_impl.h"

namespace engine {
LS_DEFINE_COMPONENT(Collider)

Collider::~Collider() {
  // Normally OnDisable has left the world already; this covers a collider that never got it.
  if (world_) {
    PhysicsWorldImpl& w = world_->impl();
    w.RemovePairsOf(this, false);
    if (entry_ >= 0) w.RemoveEntry(entry_);
    if (attached_) {
      std::erase(attached_->solids_, this);
      std::erase(attached_->triggers_, this);
      // Compared as addresses: a wheel under destruction may no longer be converted to a Collider.
      std::erase_if(attached_->wheels_, [this](WheelCollider* w) { return static_cast<void*>(w) == static_cast<void*>(this); });
      attached_->shapeDirty_ = true;
    }
    auto& list = w.colliders;
    if (listIndex_ >= 0 && listIndex_ < static_cast<int>(list.size()) && list[listIndex_] == this) {
      // The last collider fills the gap and takes over this index, so removal moves one element
      // and listIndex_ stays true.
      list[listIndex_] = list.back();
      list[listIndex_]->listIndex_ = listIndex_;
      list.pop_back();
    }
  }
}

void Collider::ShapeChanged() {
  // changed_ keeps several setter calls from queuing the collider more than once.
  if (!world_ || changed_) return;
  changed_ = true;
  world_->impl().fresh.push_back(handle());
}

void Collider::OnEnable() { PhysicsWorld::Get(gameObject()->engine()).AddCollider(this); }

void Collider::OnDisable() {
  if (world_) world_->RemoveCollider(this);
}

Rigidbody* Collider::attachedRigidbody() const { return attached_; }

Bounds Collider::bounds() const {
  btVector3 lo, hi;
  if (object_ && shape_) {
    shape_->getAabb(object_->getWorldTransform(), lo, hi);
  } else if (attached_ && shape_) {
    const std::vector<Collider*>& solids = attached_->solids_;
    // The position in solids_ doubles as the child index in the compound, so both must keep the
    // same order. A collider without a child yet gets a zero-size box at its object.
    auto it = std::find(solids.begin(), solids.end(), this);
    int i = static_cast<int>(it - solids.begin());
    if (it == solids.end() || i >= attached_->compound_->getNumChildShapes()) return Bounds{gameObject()->position(), {}};
    btTransform t = attached_->body_->getWorldTransform() * attached_->compound_->getChildTransform(i);
    shape_->getAabb(t, lo, hi);
  } else {
    return Bounds{gameObject()->position(), Vec3(0)};
  }
  Vec3 a = ToVec(lo), b = ToVec(hi);
  // Corners 0 and 4 on an axis give centre 2 and extent 2, so extents are half sizes.
  return Bounds{(a + b) * 0.5f, (b - a) * 0.5f};
}

bool Bounds::Contains(Vec3 p) const {
  Vec3 d = glm::abs(p - center);
  return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

bool Bounds::Intersects(const Bounds& o) const {
  // Boxes overlap when no axis separates them: extents 1 and 2 with centres 3 apart just touch,
  // which counts.
  Vec3 d = glm::abs(o.center - center);
  Vec3 e = extents + o.extents;
  return d.x <= e.x && d.y <= e.y && d.z <= e.z;
}

GameObject* RaycastHit::gameObject() const { return collider ? collider->gameObject() : nullptr; }
Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

}  // namespace engine
