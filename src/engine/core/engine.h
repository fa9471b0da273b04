// Engine: owns the scene objects, runs the frame, loads scenes and templates.
//
// One frame (Frame), phase after phase:
//   1. time advances (real frame time clamped to maximumDeltaTime, then scaled)
//   2. systems' FrameStart (input)
//   3. Start for components that have not started
//   4. fixed steps, as many as the accumulated scaled time needs (0.02 s each):
//      FixedUpdate (kFixedUpdateList), then systems' FixedStep (physics, trigger and collision
//      callbacks)
//   5. Start for components added during the fixed steps, then Update (kUpdateList)
//   6. due delayed calls (a repeating one once per period passed, at most kMaxRepeatsPerFrame)
//   7. routines
//   8. LateUpdate (kLateUpdateList)
//   9. systems' Render
//  10. end-of-frame routines, systems' EndFrame (store commit), deferred destruction,
//      then a scene load requested during the frame
//
// Within one phase, systems run in the order they were added. The game adds them as:
//   HttpSystem (FrameStart: finished downloads call back), StoreCommit (EndFrame),
//   InputSystem (FrameStart: before the UI reads this frame's presses), UiSystem (FrameStart:
//   pointer events to widgets), AudioSystem (EndFrame: finished voices are dropped),
//   RenderSystem (Render: culling, drawing, visibility callbacks);
// PhysicsWorld (FixedStep) and Navigation add themselves when first used, after those.
// Components within one update list run in the order they became active.
//
// Game code called from outside a frame (scene builds, instantiation, SetActive, AddComponent,
// the console through RunDeferred) runs under the same deferral: destruction and scene loads it
// asks for happen when that outermost call returns.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/core/template.h"
#include "engine/core/time.h"

namespace engine {

struct RoutineSlot;

// A service that hooks into the frame (physics, input, rendering, the store...).
class System {
 public:
  virtual ~System() = default;
  virtual void FrameStart() {}
  virtual void FixedStep(float /*dt*/) {}
  virtual void Render() {}
  virtual void EndFrame() {}
  virtual void SceneLoaded(int /*buildIndex*/) {}  // after a scene's file and code have built it
};

struct SceneInfo {
  int buildIndex = 0;
  std::string name;
  std::filesystem::path file;          // scene file (relative to the content root); may be empty
  std::function<void(Engine&)> build;  // code that completes the scene after the file; may be empty
};

// Progress of an asynchronous scene load, for a loading bar.
struct AsyncOperation {
  float progress = 0;  // 0..1
  bool isDone = false;
  bool allowSceneActivation = true;
  bool failed = false;
};

class Engine {
 public:
  Engine();
  ~Engine();  // destroys every object (OnDisable and OnDestroy run)
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine of this process (the latest constructed one).
  static Engine& Current();
  static bool HasCurrent();

  // --- the frame ---------------------------------------------------------------
  void Frame(float realDeltaSeconds);
  TimeState& time() { return time_; }
  const TimeState& time() const { return time_; }
  bool inFrame() const { return inFrame_; }
  // True inside a frame and inside any other call into game code the engine makes (scene
  // builds, instantiation, activation): destruction and scene loads wait until it returns.
  bool deferring() const { return inFrame_ || deferDepth_ > 0; }
  // Runs `f` (a call into game code from outside the frame, e.g. the console) with destruction
  // and scene loads deferred until it returns, as they would be inside a frame.
  void RunDeferred(const std::function<void()>& f);

  // --- objects -------------------------------------------------------------------
  GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
  void Destroy(GameObject* object);  // at the end of the frame (at once outside a frame)
  void Destroy(Component* component);
  void DestroyImmediate(GameObject* object);
  void DontDestroyOnLoad(GameObject* object);  // moves its root out of the scenes

  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    T* found = nullptr;
    ForEachComponent(includeInactive, [&](Component* c) {
      if (auto t = dynamic_cast<T*>(c)) return found = t, false;
      return true;
    });
    return found;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    ForEachComponent(includeInactive, [&](Component* c) {
      if (auto t = dynamic_cast<T*>(c)) out.push_back(t);
      return true;
    });
    return out;
  }
  Component* FindObjectOfType(const TypeInfo& type, bool includeInactive = false) const;
  // Active object by name, or by path from a root ("Canvas/PausePanel").
  GameObject* Find(std::string_view nameOrPath) const;
  GameObject* FindRoot(std::string_view name) const;  // root object by name, active or not
  std::vector<GameObject*> roots() const;
  size_t objectCount() const;
  // True while some object's destruction is asked for and has not run yet (this frame's end).
  bool destructionPending() const;
  // Objects that asked `watcher` for it (GameObject::WatchMoves) and whose world transform changed
  // since its last call, each at least once, appended to `out`. False when more piled up than are
  // worth listing: then the caller checks every object it keeps.
  bool TakeMoved(std::vector<Handle>& out, MoveWatcher watcher = MoveWatcher::Physics);
  void NoteMoved(GameObject* g, uint8_t watchers);  // GameObject only
  // Visits live (not yet destroyed) components; stop by returning false.
  void ForEachComponent(bool includeInactive, const std::function<bool(Component*)>& visit) const;

  // --- templates and scene files -----------------------------------------------------------
  void SetContentRoot(std::filesystem::path root);
  const std::filesystem::path& contentRoot() const { return contentRoot_; }
  // Parses (once, then cached) a template file relative to the content root.
  Template LoadTemplate(const std::filesystem::path& file, std::string* error = nullptr);
  // A fresh tree; nullptr (and a log line) on error.
  GameObject* Instantiate(const Template& t, GameObject* parent = nullptr);
  GameObject* Instantiate(const Template& t, Vec3 position, Quat rotation, GameObject* parent = nullptr);
  // Builds every object of a scene-format file into the active scene; false with `error` naming
  // the file and the place.
  bool LoadObjects(const std::filesystem::path& file, std::string* error = nullptr);

  // --- scenes --------------------------------------------------------------------
  void RegisterScene(SceneInfo scene);
  // Replaces the loaded scene: at once outside a frame (and outside engine callbacks), else at
  // the end of this frame. A scene whose file fails to build leaves the current scene as it was;
  // the error is logged and returned.
  bool LoadScene(int buildIndex, std::string* error = nullptr);
  bool LoadScene(std::string_view name, std::string* error = nullptr);  // by its registered name
  // `failed` is set for every failure (not in the build, a file that does not build).
  std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
  int SceneIndex(std::string_view name) const;  // build index of a registered name, or -1
  int activeScene() const { return activeScene_; }
  bool IsSceneRegistered(int buildIndex) const;
  int SceneBuildIndex(std::string_view name) const;  // -1 when no scene has that name

  // --- systems -----------------------------------------------------------------------
  template <class S, class... A>
  S* AddSystem(A&&... args) {
    auto s = std::make_unique<S>(std::forward<A>(args)...);
    S* raw = s.get();
    systems_.push_back(std::move(s));
    foundSystems_.clear();
    return raw;
  }
  // Remembered per type until the systems change: physics queries and the like ask many times a
  // frame, and a dynamic_cast down the list each time shows in the profile.
  template <class S>
  S* GetSystem() const {
    static const char key = 0;
    for (const auto& [k, found] : foundSystems_)
      if (k == &key) return static_cast<S*>(found);
    S* found = nullptr;
    for (auto& s : systems_)
      if ((found = dynamic_cast<S*>(s.get()))) break;
    if (!tearingDown_) foundSystems_.emplace_back(&key, found);
    return found;
  }
  void RemoveSystem(System* s);

  // --- used by Component --------------------------------------------------------------
  void SetComponentEnabled(Component* c, bool enabled);
  void SetObjectActive(GameObject* g, bool active);
  void RefreshHierarchy(GameObject* g);  // after re-parenting
  Component* AddComponentTo(GameObject& g, const TypeInfo& type);
  void ScheduleInvoke(Component* c, std::string_view op, float delay, float rate, bool repeating);
  void CancelInvokes(Component* c, std::string_view op, bool all);
  bool HasInvokes(const Component* c, std::string_view op, bool all) const;
  size_t pendingInvokeCount() const;
  RoutineId StartRoutine(Component* owner, Routine routine);
  RoutineId StartRoutine(Handle owner, Routine::handle_type h);
  void StopRoutine(Handle owner, RoutineId id, bool all);
  size_t routineCount() const;

  struct Impl;  // engine_impl.h

 private:
  friend struct LoaderAccess;
  // Holds destruction and scene loads while game code runs outside a frame; the outermost
  // one carries them out when it ends.
  class DeferScope {
   public:
    explicit DeferScope(Engine& e) : e_(e) { ++e_.deferDepth_; }
    ~DeferScope() { e_.EndDefer(); }
    DeferScope(const DeferScope&) = delete;
    DeferScope& operator=(const DeferScope&) = delete;

   private:
    Engine& e_;
  };
  void EndDefer();
  void RefreshSubtree(GameObject* g, bool parentActive);
  void RefreshComponent(Component* c);
  void RunStarts();
  void RunInvokes();
  void RunRoutines(bool endOfFrame);
  size_t FindRoutine(RoutineId id) const;  // index in the routine list, or its size
  void ResumeRoutine(size_t index);
  void ReleaseIfDone(RoutineSlot& slot);
  bool RoutineReady(size_t index, bool endOfFrame);
  void DestroyNow(GameObject* g);
  void DestroyComponentNow(Component* c);
  void FlushDestroyed();
  void Compact();
  void UnloadScene();
  bool BuildScene(int buildIndex, std::string* error);
  // LoadObjects with `beforeWake` run once the file's objects exist, before any of them wakes.
  bool BuildObjects(const std::filesystem::path& file, std::string* error,
                    const std::function<void()>& beforeWake);
  void RunPendingSceneLoad();
  static void FinishAsync(AsyncOperation& op, bool ok);
  void UpdateAsyncLoads();
  template <class F>
  void ForLive(UpdateList list, F&& f);
  template <class F>
  void ForSystems(F&& f);

  std::unique_ptr<Impl> impl_;
  std::vector<std::unique_ptr<System>> systems_;
  mutable std::vector<std::pair<const void*, System*>> foundSystems_;  // GetSystem's answers
  bool tearingDown_ = false;
  TimeState time_;
  double fixedAccumulator_ = 0;
  bool inFrame_ = false;
  int deferDepth_ = 0;
  int activeScene_ = -1;
  std::filesystem::path contentRoot_ = "content";
};

// Conveniences that act on the current engine.
inline void Destroy(GameObject* g) {
  if (g) g->engine().Destroy(g);
}
inline void Destroy(Component* c) {
  if (c && c->gameObject()) c->gameObject()->engine().Destroy(c);
}

}  // namespace engine
