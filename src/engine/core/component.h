// Component: behaviour attached to a scene object. The engine calls the
// callbacks below only while the component is enabled and its object is active
// in the hierarchy; see engine.h for the order within a frame.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {

class Collider;
class GameObject;
class Engine;
struct Collision;
struct TypeInfo;

// The engine's per-frame update lists, one per callback, walked in this order within a frame.
enum UpdateList : int { kFixedUpdateList, kUpdateList, kLateUpdateList, kUpdateListCount };

class Component : public Object {
 public:
  ~Component() override;
  virtual const TypeInfo& GetType() const = 0;

  GameObject* gameObject() const { return gameObject_; }
  Engine& engine() const;           // the engine its object lives in
  const std::string& name() const;  // the object's name
  bool CompareTag(std::string_view tag) const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const { return live_; }

  template <class T>
  T* GetComponent() const;

  // --- callbacks -------------------------------------------------------------
  virtual void Awake() {}  // once, when first active (before OnEnable)
  virtual void OnEnable() {}
  virtual void Start() {}  // once, before the first FixedUpdate/Update
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnBecameVisible() {}
  virtual void OnBecameInvisible() {}

  // --- delayed calls of this component's registered operations (scaled seconds) ---
  // They keep running while the component is switched off and die with it.
  void Invoke(std::string_view op, float delay);
  void InvokeRepeating(std::string_view op, float firstDelay, float rate);
  void CancelInvoke(std::string_view op);
  void CancelInvoke();
  bool IsInvoking(std::string_view op) const;
  bool IsInvoking() const;

  // --- routines ---------------------------------------------------------------
  // Runs the routine now up to its first wait; 0 when the component is not active.
  RoutineId StartCoroutine(Routine routine);
  void StopCoroutine(RoutineId id);
  void StopAllCoroutines();

 private:
  friend class Engine;
  friend struct LoaderAccess;
  friend class GameObject;
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awake_ = false;
  bool started_ = false;
  bool live_ = false;  // enabled and active in hierarchy: in the engine's update list
  bool destroying_ = false;
  bool ranRoutines_ = false;         // has owned a routine: stopping all of them needs a look
  int liveIndex_[kUpdateListCount] = {-1, -1, -1};  // places in the engine's update lists
  std::vector<unsigned> invokes_;    // this component's pending delayed-call slots
};

}  // namespace engine
