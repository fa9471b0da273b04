/*
 * Owns the scene's objects, runs the frame, and creates, switches and destroys objects and
 * components. Attaching, enabling and activating all end in RefreshComponent, which compares the
 * state a component should have with live_ and fires the callbacks for the difference. Callbacks
 * may create or destroy things, so the loops around them go by index or keep handles that are
 * resolved again before use. Destruction asked for during a frame or inside a DeferScope is queued
 * for FlushDestroyed. Removed entries leave null holes, which Compact closes once the frame's
 * walks are over.
 */
#include "engine/core/engine.h"

#include <algorithm>

#include "engine/core/core_types.h"
#include "engine/core/engine_impl.h"
#include "engine/core/log.h"

namespace engine {
namespace {
Engine* g_current = nullptr;

// Built, not being destroyed, and (unless asked otherwise) active: what finding sees.
bool Findable(const std::unique_ptr<GameObject>& o, bool includeInactive = false) {
  return o && !o->destroyed() && o->IsBuilt() && (includeInactive || o->activeInHierarchy());
}
}  // namespace

Engine::Engine() : impl_(std::make_unique<Impl>()) {
  g_current = this;
  RegisterCoreTypes();
}

// Only roots are destroyed by the loop, as DestroyNow takes each root's subtree along. Objects go
// before the systems, so OnDestroy still finds the systems in place.
Engine::~Engine() {
  inFrame_ = false;
  ++deferDepth_;  // a scene load asked for by OnDestroy now never runs
  // By index: OnDestroy may create objects, which grows the list.
  for (size_t i = 0; i < impl_->objects.size(); ++i)
    if (auto& o = impl_->objects[i]; o && !o->parent_) DestroyNow(o.get());
  for (auto& r : impl_->routines)
    if (r.h) r.h.destroy();
  impl_->routines.clear();
  tearingDown_ = true;  // a system going down may still look for the others
  foundSystems_.clear();
  systems_.clear();
  // An engine built later may have become the current one; it must stay so.
  if (g_current == this) g_current = nullptr;
}

// Needs a current engine, as the pointer is dereferenced as it is; HasCurrent tells whether there
// is one.
Engine& Engine::Current() { return *g_current; }
bool Engine::HasCurrent() { return g_current != nullptr; }

// ---------------------------------------------------------------------------------
// The frame: the one place where the order of a frame is written.
void Engine::Frame(float realDt) {
  if (realDt < 0) realDt = 0;
  inFrame_ = true;
  TimeState& t = time_;
  t.realtimeSinceStartup += realDt;
  // With maximumDeltaTime 0.1 and timeScale 0.5, a hitch of 0.3 s gives an unscaled step of 0.1
  // and a deltaTime of 0.05, while realtimeSinceStartup gains the full 0.3.
  t.unscaledDeltaTime = std::min(realDt, t.maximumDeltaTime);
  t.unscaledTime += t.unscaledDeltaTime;
  t.deltaTime = t.unscaledDeltaTime * t.timeScale;
  t.time += t.deltaTime;
  ++t.frameCount;

  ForSystems([](System& s) { s.FrameStart(); });
  RunStarts();

  // A frame runs at most kMaxFixedStepsPerFrame physics steps; time beyond that is dropped
  // rather than owed, so a long hitch cannot snowball.
  fixedAccumulator_ =
      std::min<double>(fixedAccumulator_ + t.deltaTime, kMaxFixedStepsPerFrame * t.fixedDeltaTime);
  // A small tolerance keeps 0.1 s of frame time from turning into 4 steps by rounding.
  while (fixedAccumulator_ >= t.fixedDeltaTime - 1e-7) {
    // What is left over carries into the next frame: with a step of 0.02, 0.005 carried in and a
    // deltaTime of 0.05, two steps run and 0.015 remains.
    fixedAccumulator_ -= t.fixedDeltaTime;
    t.fixedTime += t.fixedDeltaTime;
    // While this is set, Time::deltaTime and Time::time answer with the fixed step's values, so
    // the same code works in FixedUpdate and Update.
    t.inFixedStep = true;
    ForLive(kFixedUpdateList, [](Component* c) { c->FixedUpdate(); });
    ForSystems([&](System& s) { s.FixedStep(t.fixedDeltaTime); });
    t.inFixedStep = false;
  }

  // Again, for components that came alive during the fixed steps: their Start must run before
  // their first Update.
  RunStarts();
  ForLive(kUpdateList, [](Component* c) { c->Update(); });
  RunInvokes();
  RunRoutines(false);
  ForLive(kLateUpdateList, [](Component* c) { c->LateUpdate(); });
  ForSystems([](System& s) { s.Render(); });

  RunRoutines(true);
  ForSystems([](System& s) { s.EndFrame(); });
  // inFrame_ is still set, so whatever the destruction callbacks destroy is queued and picked up
  // by the same flush.
  FlushDestroyed();
  UpdateAsyncLoads();
  inFrame_ = false;
  if (impl_->pendingScene >= 0) RunPendingSceneLoad();
  Compact();
}

// By index: a system may be added while the others run (physics starts on first use).
template <class F>
void Engine::ForSystems(F&& f) {
  for (size_t i = 0; i < systems_.size(); ++i) f(*systems_[i]);
}

template <class F>
void Engine::ForLive(UpdateList list, F&& f) {
  auto& live = impl_->live[list];
  for (size_t i = 0; i < live.size(); ++i) {  // the list may grow while walked
    Component* c = live[i];
    // Null marks a component switched off since the last Compact. One that is live but not started
    // waits until RunStarts has reached it.
    if (c && c->started_) f(c);
  }
}

void Engine::RunStarts() {
  auto& pending = impl_->pendingStart;
  while (!pending.empty()) {
    // Start may bring more components to life, which append to the pending list. Swapping it out
    // keeps this walk undisturbed, and the outer loop takes the newcomers.
    std::vector<Handle> batch;
    batch.swap(pending);
    for (Handle h : batch) {
      auto* c = static_cast<Component*>(Object::Resolve(h));
      // Checked again because an earlier Start may have destroyed this component or switched it
      // off; enabling it later queues it anew. A component switched off and on before its Start is
      // queued twice, and started_ makes the second entry do nothing.
      if (c && c->live_ && !c->started_) {
        c->started_ = true;
        c->Start();
      }
    }
  }
}

void Engine::RunDeferred(const std::function<void()>& f) {
  DeferScope scope(*this);
  f();
}

void Engine::EndDefer() {
  // Only the outermost scope flushes, and never inside a frame, where Frame does it at its own
  // point.
  if (--deferDepth_ > 0 || inFrame_) return;
  ++deferDepth_;  // what the flush runs defers in turn, and is flushed by the same loop
  FlushDestroyed();
  --deferDepth_;
  if (impl_->pendingScene >= 0) RunPendingSceneLoad();
}

// ---------------------------------------------------------------------------------
// Lifecycle
GameObject* Engine::CreateObject(std::string name, GameObject* parent) {
  if (parent && parent->dying_) {
    Log::Error("Cannot create '" + name + "' under '" + parent->name + "': it is being destroyed");
    parent = nullptr;
  }
  auto obj = std::unique_ptr<GameObject>(new GameObject(*this));
  GameObject* g = obj.get();
  g->name = std::move(name);
  g->scene_ = activeScene_;
  // The object's index in the list, so that DestroyNow can empty the slot without a search;
  // Compact must keep it current.
  g->slot_ = impl_->objects.size();
  impl_->objects.push_back(std::move(obj));
  // A child takes its parent's scene in place of the active one, so an object made under a
  // DontDestroyOnLoad tree carries -1 too.
  if (parent) {
    g->parent_ = parent;
    parent->children_.push_back(g);
    g->scene_ = parent->scene_;
    g->building_ = parent->building_;
    g->activeInHierarchy_ = parent->activeInHierarchy_;
  }
  return g;
}

Component* Engine::AddComponentTo(GameObject& g, const TypeInfo& type) {
  if (g.dying_) {
    Log::Error("Cannot add " + type.name + " to '" + g.name + "': it is being destroyed");
    return nullptr;
  }
  if (!type.create) {
    Log::Error("Cannot add component of abstract type " + type.name + " to '" + g.name + "'");
    return nullptr;
  }
  std::unique_ptr<Component> c = type.create();
  Component* raw = c.get();
  raw->gameObject_ = &g;
  g.components_.push_back(std::move(c));
  Handle h = raw->handle();
  {
    DeferScope scope(*this);  // an Awake that destroys its own object must not free it under us
    RefreshComponent(raw);
  }
  // Resolved after the scope has closed: outside a frame its end may flush a destruction that
  // Awake asked for, and the caller then gets null instead of a dangling pointer.
  return static_cast<Component*>(Object::Resolve(h));
}

void Engine::RefreshHierarchy(GameObject* g) {
  DeferScope scope(*this);
  // A root has no parent to switch it off, so it counts as having an active one.
  RefreshSubtree(g, g->parent_ ? g->parent_->activeInHierarchy_ : true);
}

void Engine::SetObjectActive(GameObject* g, bool active) {
  if (g->activeSelf_ == active) return;
  g->activeSelf_ = active;
  DeferScope scope(*this);
  RefreshSubtree(g, g->parent_ ? g->parent_->activeInHierarchy_ : true);
}

void Engine::SetComponentEnabled(Component* c, bool enabled) {
  if (c->enabled_ == enabled) return;
  c->enabled_ = enabled;
  DeferScope scope(*this);
  RefreshComponent(c);
}

void Engine::RefreshSubtree(GameObject* g, bool parentActive) {
  g->activeInHierarchy_ = g->activeSelf_ && parentActive;
  // Copies: callbacks may add or remove components and children.
  const Handle self = g->handle();
  std::vector<Handle> comps;
  for (auto& c : g->components_) comps.push_back(c->handle());
  for (Handle h : comps)
    if (auto c = static_cast<Component*>(Object::Resolve(h))) RefreshComponent(c);
  if (!Object::Resolve(self)) return;  // a callback destroyed it at once (DestroyImmediate)
  std::vector<Handle> kids;
  for (auto* ch : g->children_) kids.push_back(ch->handle());
  // A callback may have moved a child under another parent; its state then follows that parent, so
  // it is skipped. activeInHierarchy_ is read afresh for each child, in case a callback switched
  // this object meanwhile.
  for (Handle h : kids)
    if (auto ch = static_cast<GameObject*>(Object::Resolve(h)); ch && ch->parent_ == g)
      RefreshSubtree(ch, g->activeInHierarchy_);
}

// Brings one component in line with its object and its own switch, and does nothing when they
// already agree. An object still being built holds back Awake and OnEnable, and destroying_ counts
// as inactive, which is how destruction gets its OnDisable.
void Engine::RefreshComponent(Component* c) {
  GameObject* g = c->gameObject_;
  bool objectActive = g->activeInHierarchy_ && !g->building_ && !c->destroying_;
  if (objectActive && !c->awake_) {
    c->awake_ = true;
    Handle h = c->handle();
    c->Awake();
    if (!Object::Resolve(h)) return;
    // Worked out again because Awake may have deactivated the object or begun destroying the
    // component.
    objectActive = g->activeInHierarchy_ && !g->building_ && !c->destroying_;
  }
  bool want = objectActive && c->enabled_;
  if (want && !c->live_) {
    // Set before OnEnable, so a refresh made from inside that callback does not enable the
    // component twice.
    c->live_ = true;
    const TypeInfo& type = c->GetType();
    const bool has[kUpdateListCount] = {type.hasFixedUpdate, type.hasUpdate, type.hasLateUpdate};
    for (int k = 0; k < kUpdateListCount; ++k)
      if (has[k]) {
        // Remembering the place lets the switch-off below clear the entry without searching the
        // list.
        c->liveIndex_[k] = static_cast<int>(impl_->live[k].size());
        impl_->live[k].push_back(c);
      }
    if (!c->started_) impl_->pendingStart.push_back(c->handle());
    c->OnEnable();
  } else if (!want && c->live_) {
    c->live_ = false;
    for (int k = 0; k < kUpdateListCount; ++k)
      if (c->liveIndex_[k] >= 0) {
        // Cleared, not erased: ForLive may be walking this list by index, and shifting the entries
        // would make it miss one.
        impl_->live[k][c->liveIndex_[k]] = nullptr;
        ++impl_->liveHoles[k];
        c->liveIndex_[k] = -1;
      }
    // Routines end with every switch-off, while delayed calls are cancelled only when the
    // component is destroyed.
    StopRoutine(c->handle(), 0, true);
    c->OnDisable();
  }
}

void Engine::Destroy(GameObject* g) {
  if (!g || g->destroyed_) return;
  if (!deferring()) return DestroyImmediate(g);
  // Hides the object from finding at once, though its components keep running until the flush.
  g->destroyed_ = true;
  impl_->destroyObjects.push_back(g->handle());
}

void Engine::Destroy(Component* c) {
  if (!c || c->destroying_) return;
  if (!deferring()) {
    DeferScope scope(*this);
    return DestroyComponentNow(c);
  }
  // The component is not marked yet, so it stays live until the flush and may be queued twice; the
  // second handle no longer resolves once the first has been handled.
  impl_->destroyComponents.push_back(c->handle());
}

void Engine::DestroyImmediate(GameObject* g) {
  if (!g) return;
  DeferScope scope(*this);  // what OnDisable and OnDestroy destroy goes after this object
  DestroyNow(g);
}

void Engine::DestroyNow(GameObject* g) {
  // Tests dying_ and not destroyed_, because an object that waited in the queue already has
  // destroyed_ set.
  if (g->dying_) return;  // a callback of this very destruction asked again
  // Switch the whole subtree off first so OnDisable runs before any OnDestroy.
  std::vector<GameObject*> subtree{g};
  for (size_t i = 0; i < subtree.size(); ++i)
    for (auto* ch : subtree[i]->children_) subtree.push_back(ch);
  for (auto* o : subtree) o->destroyed_ = o->dying_ = true;  // nothing new attaches to them, none moves away
  // Handles, not pointers: the callbacks below may destroy more.
  std::vector<Handle> comps;
  for (auto* o : subtree)
    for (auto& c : o->components_) {
      c->destroying_ = true;
      comps.push_back(c->handle());
    }
  for (Handle h : comps)
    if (auto c = static_cast<Component*>(Object::Resolve(h))) RefreshComponent(c);
  for (Handle h : comps)
    if (auto c = static_cast<Component*>(Object::Resolve(h))) {
      CancelInvokes(c, {}, true);
      // A component whose Awake never ran, such as one on an object that was never active, gets no
      // OnDestroy either.
      if (c->awake_) c->OnDestroy();
    }
  // Only the top object needs unlinking from a surviving parent; the other parents go with the
  // subtree.
  if (g->parent_) {
    auto& sib = g->parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), g), sib.end());
    g->parent_ = nullptr;
  }
  // Children first, so no destructor sees a dangling parent.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    // A root g with children a and b, and a1 under a, was gathered as g, a, b, a1 and is freed as
    // a1, b, a, g.
    GameObject* o = *it;
    o->children_.clear();
    size_t slot = o->slot_;
    // The slot is emptied but kept, so loops going over the objects by index stay in step.
    impl_->objects[slot].reset();
    ++impl_->objectHoles;
  }
}

void Engine::DestroyComponentNow(Component* c) {
  GameObject* g = c->gameObject_;
  Handle h = c->handle(), owner = g->handle();
  c->destroying_ = true;
  RefreshComponent(c);  // OnDisable may destroy the object itself
  if (!Object::Resolve(h)) return;
  CancelInvokes(c, {}, true);
  if (c->awake_) c->OnDestroy();
  // OnDestroy may have removed the component or its whole object, and `g` may be read only if both
  // still resolve.
  if (!Object::Resolve(h) || !Object::Resolve(owner)) return;
  auto& list = g->components_;
  auto it = std::find_if(list.begin(), list.end(), [c](auto& u) { return u.get() == c; });
  if (it != list.end()) list.erase(it);
}

void Engine::FlushDestroyed() {
  // Destruction callbacks may request more destruction; loop until quiet.
  while (!impl_->destroyComponents.empty() || !impl_->destroyObjects.empty()) {
    // Taken out as a batch, since the callbacks append to the member list. Components go before
    // objects, so one queued along with its object is destroyed on its own first.
    auto comps = std::move(impl_->destroyComponents);
    impl_->destroyComponents.clear();
    for (Handle h : comps)
      if (auto c = static_cast<Component*>(Object::Resolve(h))) DestroyComponentNow(c);
    auto objs = std::move(impl_->destroyObjects);
    impl_->destroyObjects.clear();
    for (Handle h : objs)
      if (auto g = static_cast<GameObject*>(Object::Resolve(h))) DestroyNow(g);
  }
}

// Closes the holes and renumbers what is left. It moves entries, so it must not run while a list
// is being walked; Frame calls it last.
void Engine::Compact() {
  for (int k = 0; k < kUpdateListCount; ++k) {
    auto& live = impl_->live[k];
    // Holes are left alone while they are few: 10 in a list of 100 stay (40 is not above 100), 30
    // are closed (120 is), and 65 are closed at any length.
    if (impl_->liveHoles[k] <= 64 && impl_->liveHoles[k] * 4 <= live.size()) continue;
    size_t n = 0;
    for (Component* c : live)
      if (c) {
        c->liveIndex_[k] = static_cast<int>(n);
        live[n++] = c;
      }
    live.resize(n);
    impl_->liveHoles[k] = 0;
  }
  if (impl_->objectHoles > 64 || impl_->objectHoles * 4 > impl_->objects.size()) {
    auto& objs = impl_->objects;
    size_t n = 0;
    for (auto& o : objs)
      if (o) {
        o->slot_ = n;
        // Before the first hole this moves an entry onto itself, which unique_ptr survives because
        // it releases the pointer before resetting.
        objs[n++] = std::move(o);
      }
    objs.resize(n);
    impl_->objectHoles = 0;
  }
}

void Engine::DontDestroyOnLoad(GameObject* g) {
  if (!g) return;
  // The whole tree is marked from its root, not just `g`, since destroying a parent takes its
  // children along.
  GameObject* r = g->root();
  std::vector<GameObject*> stack{r};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    o->scene_ = -1;
    for (auto* ch : o->children_) stack.push_back(ch);
  }
}

void Engine::RemoveSystem(System* s) {
  std::erase_if(systems_, [s](auto& u) { return u.get() == s; });
  foundSystems_.clear();  // also what the going system's destructor looked up
}

// ---------------------------------------------------------------------------------
// Finding
void Engine::ForEachComponent(bool includeInactive, const std::function<bool(Component*)>& visit) const {
  for (size_t i = 0; i < impl_->objects.size(); ++i) {  // a visitor may create objects
    const auto& o = impl_->objects[i];
    if (!Findable(o, includeInactive)) continue;
    for (size_t k = 0; k < o->components_.size(); ++k) {
      Component* c = o->components_[k].get();
      if (c->destroying_ || (!includeInactive && !c->enabled_)) continue;
      // A false from the visitor ends the whole walk, not just this object; FindObjectOfType uses
      // it to stop at the first match.
      if (!visit(c)) return;
    }
  }
}

Component* Engine::FindObjectOfType(const TypeInfo& type, bool includeInactive) const {
  Component* found = nullptr;
  ForEachComponent(includeInactive, [&](Component* c) {
    if (type.is(c)) return found = c, false;
    return true;
  });
  return found;
}

std::vector<GameObject*> Engine::roots() const {
  std::vector<GameObject*> out;
  for (auto& o : impl_->objects)
    if (Findable(o, true) && !o->parent_) out.push_back(o.get());
  return out;
}

// Emptied slots stay in the list until Compact, so they are taken off the count.
size_t Engine::objectCount() const { return impl_->objects.size() - impl_->objectHoles; }
bool Engine::destructionPending() const { return !impl_->destroyObjects.empty(); }

void Engine::NoteMoved(GameObject* g, uint8_t watchers) {
  // A list longer than the objects themselves is cheaper to replace by one look at all of them.
  const size_t cap = std::max<size_t>(4096, impl_->objects.size());
  for (int w = 0; w < kMoveWatcherCount; ++w) {
    auto& moved = impl_->moved[w];
    // Bit w stands for watcher w: a value of 2 records the move for watcher 1 only. After an
    // overflow nothing more is recorded for that watcher until TakeMoved clears the flag.
    if (!(watchers >> w & 1u) || impl_->movedOverflow[w]) continue;
    if (moved.size() >= cap) {
      impl_->movedOverflow[w] = true;
      moved.clear();
      continue;
    }
    // Repeated moves are not merged, so one object can appear several times.
    moved.push_back(g->handle());
  }
}

bool Engine::TakeMoved(std::vector<Handle>& out, MoveWatcher watcher) {
  const int w = int(watcher);
  // Reads the overflow flag and resets it in one go. False tells the caller that the list was
  // dropped, so it has to look at all objects.
  bool complete = !std::exchange(impl_->movedOverflow[w], false);
  out.insert(out.end(), impl_->moved[w].begin(), impl_->moved[w].end());
  impl_->moved[w].clear();
  return complete;
}

GameObject* Engine::FindRoot(std::string_view name) const {
  for (auto& o : impl_->objects)
    if (Findable(o, true) && !o->parent_ && o->name == name) return o.get();
  return nullptr;
}

// Matches active objects only. "/A/B/C" takes the root "A" and looks for "B/C" below it; a name
// without a slash matches an object at any depth, the first in list order.
GameObject* Engine::Find(std::string_view path) const {
  if (path.empty()) return nullptr;
  if (path.front() == '/') path.remove_prefix(1);
  auto slash = path.find('/');
  if (slash != std::string_view::npos) {
    GameObject* r = FindRoot(path.substr(0, slash));
    GameObject* g = r && r->activeInHierarchy_ ? r->Find(path.substr(slash + 1)) : nullptr;
    return g && g->activeInHierarchy_ ? g : nullptr;
  }
  for (auto& o : impl_->objects)
    if (Findable(o) && o->name == path) return o.get();
  return nullptr;
}

// ---------------------------------------------------------------------------------
// Time
namespace Time {
float deltaTime() {
  const TimeState& t = Engine::Current().time();
  return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
double time() {
  const TimeState& t = Engine::Current().time();
  return t.inFixedStep ? t.fixedTime : t.time;
}
float unscaledDeltaTime() { return Engine::Current().time().unscaledDeltaTime; }
double unscaledTime() { return Engine::Current().time().unscaledTime; }
double realtimeSinceStartup() { return Engine::Current().time().realtimeSinceStartup; }
float fixedDeltaTime() { return Engine::Current().time().fixedDeltaTime; }
float timeScale() { return Engine::Current().time().timeScale; }
// Zero, negative values and NaN all fail `s > 0` and give 0, which stops scaled time while
// unscaled time runs on.
void SetTimeScale(float s) { Engine::Current().time().timeScale = s > 0 ? std::min(s, kMaxTimeScale) : 0; }
long long frameCount() { return Engine::Current().time().frameCount; }
}  // namespace Time

}  // namespace engine
