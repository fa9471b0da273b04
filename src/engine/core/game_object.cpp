/*
 * Keeps the links of the scene tree and the cached world poses. Local setters store a value and
 * call Moved, which marks the object and its subtree stale; the next read through World calls
 * RebuildWorld, which asks the parent first and so refreshes stale ancestors on the way.
 * World-space setters convert through the parent's pose and end in the local setters. Activation,
 * adding components and the refresh after re-parenting are handed to the Engine.
 */
#include "engine/core/game_object.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/type_info.h"

namespace engine {

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) { engine_->SetObjectActive(this, active); }

GameObject* GameObject::root() {
  GameObject* g = this;
  while (g->parent_) g = g->parent_;
  return g;
}

// Takes one path segment per level and commits to the first match: with two children named
// "Wheels", only the first is searched for "FrontLeft". An empty path gives nullptr, not this
// object.
GameObject* GameObject::Find(std::string_view path) const {
  const GameObject* g = this;
  while (g && !path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (auto* ch : g->children_)
      if (!ch->destroyed_ && ch->name == part) {
        next = ch;
        break;
      }
    g = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<GameObject*>(g == this ? nullptr : g);
}

int GameObject::siblingIndex() const {
  if (!parent_) return 0;
  auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

// The index counts positions after this object is taken out: in A, B, C, moving A to 1 gives B, A,
// C. Roots are left alone.
void GameObject::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& s = parent_->children_;
  s.erase(std::find(s.begin(), s.end(), this));
  index = std::clamp(index, 0, static_cast<int>(s.size()));
  s.insert(s.begin() + index, this);
}

bool GameObject::IsChildOf(const GameObject* ancestor) const {
  for (const GameObject* g = this; g; g = g->parent_)
    if (g == ancestor) return true;
  return false;
}

void GameObject::SetParent(GameObject* p, bool worldPositionStays) {
  if (p == parent_) return;
  // Refuses only while destruction is running; an object merely marked for it can still be moved.
  if (dying_ || (p && p->dying_)) {
    Log::Error("Cannot parent '" + name + "'" + (p ? " under '" + p->name + "'" : std::string()) +
               ": it is being destroyed");
    return;
  }
  // A cycle would make the walks up parent_ and down children_ endless.
  if (p && p->IsChildOf(this)) {
    Log::Error("Cannot parent '" + name + "' under '" + p->name + "': it is one of its own children");
    return;
  }
  // Read before the links change, since the old world pose cannot be rebuilt afterwards. Reading
  // also leaves the cache fresh, so the Moved call below does not return early.
  Vec3 pos = position();
  Quat rot = rotation();
  Vec3 scale = lossyScale();
  if (parent_) {
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
  }
  parent_ = p;
  Moved();
  if (p) {
    p->children_.push_back(this);
    // The whole subtree takes the new parent's scene; detaching to a root keeps the old one.
    if (scene_ != p->scene_) {
      std::vector<GameObject*> stack{this};
      while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->scene_ = p->scene_;
        for (auto* c : o->children_) stack.push_back(c);
      }
    }
  }
  if (worldPositionStays) {
    SetPosition(pos);
    SetRotation(rot);
    // World scale 6 under a parent of scale 2 becomes local 3. On an axis where the parent's scale
    // is zero, the world value is stored undivided.
    Vec3 ps = p ? p->lossyScale() : Vec3(1);
    SetLocalScale(Vec3(ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y,
                       ps.z != 0 ? scale.z / ps.z : scale.z));
  }
  engine_->RefreshHierarchy(this);
}

// --- transform -------------------------------------------------------------------
Vec3 GameObject::localEulerAngles() const { return Quaternion::EulerAngles(localRotation_); }
void GameObject::SetLocalEulerAngles(Vec3 d) { SetLocalRotation(Quaternion::Euler(d)); }

namespace {
uint64_t g_transformVersions = 0;  // one counter for all objects: a version is never reused
}

void GameObject::RebuildWorld() const {
  // Translation * rotation * scale, written out: the columns are the scaled rotation axes.
  const glm::mat3 r = glm::mat3_cast(localRotation_);
  const Mat4 m(Vec4(r[0] * localScale_.x, 0), Vec4(r[1] * localScale_.y, 0), Vec4(r[2] * localScale_.z, 0),
               Vec4(localPosition_, 1));
  if (parent_) {
    const WorldPose& p = parent_->World();
    world_.matrix = p.matrix * m;
    world_.rotation = glm::normalize(p.rotation * localRotation_);
    // Multiplied per axis without regard to rotation, so shear from a rotated, unevenly scaled
    // parent shows only in the matrix.
    world_.scale = p.scale * localScale_;
  } else {
    world_.matrix = m;
    world_.rotation = localRotation_;
    world_.scale = localScale_;
  }
  world_.version = ++g_transformVersions;
  worldDirty_ = false;
}

// Relies on no fresh object sitting below a stale one, which RebuildWorld ensures by refreshing
// parents first. Several moves between two reads walk the subtree once and notify a watcher once.
void GameObject::Moved() {
  if (worldDirty_) return;
  worldDirty_ = true;
  if (watchMoves_) engine_->NoteMoved(this, watchMoves_);
  for (auto* ch : children_) ch->Moved();
}

Mat4 GameObject::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
Vec3 GameObject::eulerAngles() const { return Quaternion::EulerAngles(rotation()); }

void GameObject::SetPosition(Vec3 p) {
  if (!parent_) return SetLocalPosition(p);
  Vec3 local = parent_->InverseTransformPoint(p);
  if (!std::isfinite(local.x) || !std::isfinite(local.y) || !std::isfinite(local.z)) {
    // A parent scaled to nothing on some axis has no inverse: keep the last local position.
    if (!warnedSingular_)
      Log::Warning("'" + name + "' cannot be placed at a world position under '" + parent_->name +
                   "', whose scale is zero on some axis: it keeps its local position");
    warnedSingular_ = true;
    return;
  }
  SetLocalPosition(local);
}
void GameObject::SetRotation(Quat q) {
  q = glm::normalize(q);
  // Inverse of the product in RebuildWorld: parent rotation times this local value gives q back.
  SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}
void GameObject::SetEulerAngles(Vec3 d) { SetRotation(Quaternion::Euler(d)); }
void GameObject::SetPositionAndRotation(Vec3 p, Quat q) {
  SetPosition(p);
  SetRotation(q);
}

Vec3 GameObject::forward() const { return rotation() * Vector3::forward; }
Vec3 GameObject::right() const { return rotation() * Vector3::right; }
Vec3 GameObject::up() const { return rotation() * Vector3::up; }
void GameObject::SetForward(Vec3 dir) { SetRotation(Quaternion::LookRotation(dir)); }
// Replaces the whole rotation, so the previous heading is not kept.
void GameObject::SetUp(Vec3 dir) { SetRotation(Quaternion::FromToRotation(Vector3::up, dir)); }

// At (5,0,0), unrotated with scale 2, (1,0,0) becomes (7,0,0) as a point, (2,0,0) as a vector and
// (1,0,0) as a direction.
Vec3 GameObject::TransformPoint(Vec3 p) const { return Vec3(localToWorldMatrix() * Vec4(p, 1)); }
Vec3 GameObject::InverseTransformPoint(Vec3 p) const { return Vec3(worldToLocalMatrix() * Vec4(p, 1)); }
Vec3 GameObject::TransformDirection(Vec3 d) const { return rotation() * d; }
Vec3 GameObject::InverseTransformDirection(Vec3 d) const { return glm::inverse(rotation()) * d; }
Vec3 GameObject::TransformVector(Vec3 v) const { return Vec3(localToWorldMatrix() * Vec4(v, 0)); }
Vec3 GameObject::InverseTransformVector(Vec3 v) const { return Vec3(worldToLocalMatrix() * Vec4(v, 0)); }

// Self turns the delta but does not scale it, so its length is in world units either way.
void GameObject::Translate(Vec3 d, Space space) {
  SetPosition(position() + (space == Space::Self ? TransformDirection(d) : d));
}
void GameObject::Rotate(Vec3 e, Space space) {
  Quat q = Quaternion::Euler(e);
  // Multiplying on the right turns about the object's own axes, on the left about the world's.
  if (space == Space::Self)
    SetLocalRotation(localRotation_ * q);
  else
    SetRotation(q * rotation());
}
void GameObject::LookAt(Vec3 target, Vec3 worldUp) {
  Vec3 d = target - position();
  // A target at the object's own position gives no direction, so the rotation stays.
  if (glm::length(d) > 1e-6f) SetRotation(Quaternion::LookRotation(d, worldUp));
}

// --- components ------------------------------------------------------------------
Component* GameObject::AddComponent(const TypeInfo& type) { return engine_->AddComponentTo(*this, type); }

Component* GameObject::GetComponent(const TypeInfo& type) const {
  // Components already being destroyed are passed over, so a later match can be returned instead.
  for (auto& c : components_)
    if (!c->destroying_ && type.is(c.get())) return c.get();
  return nullptr;
}

}  // namespace engine
