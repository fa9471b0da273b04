// GameObject: a node of the scene tree with a name, tag, layer, active flag,
// ordered children, a transform and components. Objects are created and
// destroyed through the Engine (engine.h); destruction is deferred to the end
// of the frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class Engine;
struct TypeInfo;

enum class Space { World, Self };

// An object's layer, read and written as an int. Writes to any object's layer are counted: a
// cache of layers (the render scene's) looks its objects over again only after one.
class ObjectLayer {
 public:
  ObjectLayer() = default;
  ObjectLayer(const ObjectLayer& other) : value_(other.value_) { ++writes_; }
  ObjectLayer& operator=(const ObjectLayer& other) { return *this = other.value_; }
  ObjectLayer& operator=(int layer) {
    value_ = layer;
    ++writes_;
    return *this;
  }
  operator int() const { return value_; }
  static uint64_t writes() { return writes_; }

 private:
  int value_ = 0;
  static inline uint64_t writes_ = 0;
};

// Who keeps a list of moved objects (Engine::TakeMoved): each has a list of its own.
enum class MoveWatcher : uint8_t { Physics, Render };
inline constexpr int kMoveWatcherCount = 2;

class GameObject final : public Object {
 public:
  ~GameObject() override;

  std::string name;
  std::string tag = "Untagged";
  ObjectLayer layer;  // 0..31; names in layers.h

  Engine& engine() const { return *engine_; }
  bool CompareTag(std::string_view t) const { return tag == t; }

  // --- active state -----------------------------------------------------------
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  bool destroyed() const { return destroyed_; }  // destruction requested
  bool IsBuilt() const { return !building_; }    // false while the loader is still assembling it

  // --- hierarchy --------------------------------------------------------------
  GameObject* parent() const { return parent_; }
  GameObject* root();
  const std::vector<GameObject*>& children() const { return children_; }
  size_t childCount() const { return children_.size(); }
  GameObject* child(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  // Child by name path ("Wheels/FrontLeft"), or nullptr.
  GameObject* Find(std::string_view path) const;
  int siblingIndex() const;
  void SetSiblingIndex(int index);
  // Re-parents (nullptr = root). With worldPositionStays the world pose is kept.
  // Refuses (and logs) parenting to itself or a descendant.
  void SetParent(GameObject* parent, bool worldPositionStays = true);
  bool IsChildOf(const GameObject* ancestor) const;  // true for itself too
  int scene() const { return scene_; }               // build index; -1 = survives scene loads

  // --- transform --------------------------------------------------------------
  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  // Writing the value an object already has is no move: nothing that watches moves hears of it.
  void SetLocalPosition(Vec3 p) {
    if (p == localPosition_) return;
    localPosition_ = p;
    Moved();
  }
  void SetLocalRotation(Quat q) {
    q = glm::normalize(q);
    if (q == localRotation_) return;
    localRotation_ = q;
    Moved();
  }
  void SetLocalScale(Vec3 s) {
    if (s == localScale_) return;
    localScale_ = s;
    Moved();
  }
  Vec3 localEulerAngles() const;
  void SetLocalEulerAngles(Vec3 degrees);

  Vec3 position() const { return Vec3(World().matrix[3]); }
  Quat rotation() const { return World().rotation; }
  Vec3 lossyScale() const { return World().scale; }
  Vec3 eulerAngles() const;
  void SetPosition(Vec3 p);
  void SetRotation(Quat q);
  void SetEulerAngles(Vec3 degrees);
  void SetPositionAndRotation(Vec3 p, Quat q);

  Vec3 forward() const;  // world +Z of this object
  Vec3 right() const;    // world +X
  Vec3 up() const;       // world +Y
  void SetForward(Vec3 dir);
  void SetUp(Vec3 dir);  // turns the object so its up axis points along dir

  // Cached; rebuilt after this object or an ancestor moved.
  const Mat4& localToWorldMatrix() const { return World().matrix; }
  Mat4 worldToLocalMatrix() const;
  // Changes whenever the world transform does (this object's or an ancestor's move): a cache
  // built from the world pose stays good while this reads the same.
  uint64_t transformVersion() const { return World().version; }
  // Asks the engine to list this object for `watcher` when its world transform changes
  // (Engine::TakeMoved).
  void WatchMoves(MoveWatcher watcher = MoveWatcher::Physics) { watchMoves_ |= uint8_t(1u << int(watcher)); }
  Vec3 TransformPoint(Vec3 p) const;
  Vec3 InverseTransformPoint(Vec3 p) const;
  Vec3 TransformDirection(Vec3 d) const;  // rotation only
  Vec3 InverseTransformDirection(Vec3 d) const;
  Vec3 TransformVector(Vec3 v) const;  // rotation and scale
  Vec3 InverseTransformVector(Vec3 v) const;
  void Translate(Vec3 delta, Space space = Space::Self);
  void Rotate(Vec3 eulerDegrees, Space space = Space::Self);
  void LookAt(Vec3 target, Vec3 worldUp = Vector3::up);

  // --- components -------------------------------------------------------------
  template <class T>
  T* AddComponent() {
    return static_cast<T*>(AddComponent(T::StaticType()));
  }
  Component* AddComponent(const TypeInfo& type);
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto t = dynamic_cast<T*>(c.get()); t && !c->destroying_) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto t = dynamic_cast<T*>(c.get()); t && !c->destroying_) out.push_back(t);
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto t = GetComponent<T>()) return t;
    for (auto* ch : children_)
      if (auto t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->parent_)
      if (auto t = g->GetComponent<T>()) return t;
    return nullptr;
  }
  Component* GetComponent(const TypeInfo& type) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class Engine;
  friend struct LoaderAccess;
  explicit GameObject(Engine& engine) : engine_(&engine) {}
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto* t : GetComponents<T>()) out.push_back(t);
    for (auto* ch : children_) ch->CollectInChildren<T>(out, includeInactive);
  }

  struct WorldPose {
    Mat4 matrix{1};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1};
    uint64_t version = 0;
  };
  const WorldPose& World() const {
    if (worldDirty_) RebuildWorld();
    return world_;
  }
  void RebuildWorld() const;
  // Marks the world pose of this object and its subtree stale. A stale object's subtree is
  // stale too, so the walk stops at one.
  void Moved();

  Engine* engine_;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Vec3 localPosition_{0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1};
  mutable WorldPose world_;
  mutable bool worldDirty_ = true;
  uint8_t watchMoves_ = 0;  // a bit per MoveWatcher
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool building_ = false;  // being assembled by the loader: no callbacks yet
  bool destroyed_ = false;
  bool dying_ = false;  // its destruction is running now
  bool warnedSingular_ = false;  // logged once that a parent without volume kept its local position
  int scene_ = -1;
  size_t slot_ = 0;  // position in the engine's object list
};

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}

}  // namespace engine
