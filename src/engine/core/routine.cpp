#include "engine/core/routine.h"

#include <algorithm>

#include "engine/core/engine_impl.h"
#include "engine/core/log.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
  Log::Error("A routine stopped on an unhandled exception");
}

void Routine::Awaiter::await_suspend(handle_type h) noexcept {
  const TimeState& t = Engine::Current().time();
  wait.frame = t.frameCount;
  if (wait.kind == RoutineWait::Kind::Seconds) wait.until += t.time;
  if (wait.kind == RoutineWait::Kind::Realtime) wait.until += t.realtimeSinceStartup;
  h.promise().wait = std::move(wait);
}

using Kind = RoutineWait::Kind;
Routine::Awaiter Routine::promise_type::await_transform(WaitForSeconds w) {
  return {{Kind::Seconds, static_cast<double>(w.seconds), 0, {}}};
}
Routine::Awaiter Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
  return {{Kind::Realtime, static_cast<double>(w.seconds), 0, {}}};
}
Routine::Awaiter Routine::promise_type::await_transform(NextFrame) { return {{Kind::Frame, 0, 0, {}}}; }
Routine::Awaiter Routine::promise_type::await_transform(WaitForEndOfFrame) {
  return {{Kind::EndOfFrame, 0, 0, {}}};
}
Routine::Awaiter Routine::promise_type::await_transform(WaitUntil w) {
  return {{Kind::Until, 0, 0, std::move(w.condition)}};
}
Routine::Awaiter Routine::promise_type::await_transform(Routine child) {
  auto h = child.release();
  if (!h) return await_transform(NextFrame{});
  std::shared_ptr<bool> done = h.promise().done;
  Engine::Current().StartRoutine(owner, h);
  return await_transform(WaitUntil{[done] { return *done; }});
}

RoutineId Engine::StartRoutine(Component* owner, Routine routine) {
  if (!owner || !owner->isActiveAndEnabled()) {
    Log::Error("Coroutine couldn't be started because the game object '" +
               (owner && owner->gameObject() ? owner->gameObject()->name : std::string("?")) +
               "' is inactive!");
    return 0;
  }
  return StartRoutine(owner->handle(), routine.release());
}

RoutineId Engine::StartRoutine(Handle owner, Routine::handle_type h) {
  if (!h) return 0;
  auto* c = static_cast<Component*>(Object::Resolve(owner));
  if (!c || !c->isActiveAndEnabled()) {  // e.g. a nested routine whose owner was just switched off
    h.destroy();
    return 0;
  }
  h.promise().owner = owner;
  c->ranRoutines_ = true;
  RoutineId id = impl_->nextRoutineId++;
  impl_->routines.push_back({id, owner, h, false, 0});
  const size_t index = impl_->routines.size() - 1;
  ResumeRoutine(index);  // runs at once up to its first wait
  return impl_->routines[index].dead ? 0 : id;
}

// The list is kept in id order (routines are appended as they start and only a routine pass
// removes finished ones), so an id is found by bisection and a pass works by index.
size_t Engine::FindRoutine(RoutineId id) const {
  const auto& list = impl_->routines;
  auto it = std::lower_bound(list.begin(), list.end(), id,
                             [](const RoutineSlot& r, RoutineId v) { return r.id < v; });
  return it != list.end() && it->id == id ? static_cast<size_t>(it - list.begin()) : list.size();
}

// A routine frame is destroyed only when nothing is executing inside it: a routine may
// stop itself, its parent (which is waiting inside co_await), or be stopped by a WaitUntil test.
void Engine::ReleaseIfDone(RoutineSlot& r) {
  if (r.busy > 0 || !r.h) return;
  if (r.dead || r.h.done()) {
    r.h.destroy();
    r.h = {};
    r.dead = true;
  }
}

// By index, re-read after the resume: the routine may start others, which grows the list.
void Engine::ResumeRoutine(size_t i) {
  auto& list = impl_->routines;
  if (list[i].dead || !list[i].h) return;
  auto h = list[i].h;
  ++list[i].busy;
  h.resume();
  --list[i].busy;
  ReleaseIfDone(list[i]);
}

void Engine::StopRoutine(Handle owner, RoutineId id, bool all) {
  auto& list = impl_->routines;
  auto stop = [&](RoutineSlot& r) {
    r.dead = true;  // marked, not erased: a routine pass may be walking the list
    ReleaseIfDone(r);
  };
  if (!all) {
    size_t i = FindRoutine(id);
    if (i < list.size() && !list[i].dead && list[i].owner == owner) stop(list[i]);
    return;
  }
  auto* c = static_cast<Component*>(Object::Resolve(owner));
  if (c && !c->ranRoutines_) return;  // the common case: switching off a component that never ran one
  for (auto& r : list)
    if (!r.dead && r.owner == owner) stop(r);
}

size_t Engine::routineCount() const {
  return std::count_if(impl_->routines.begin(), impl_->routines.end(), [](auto& r) { return !r.dead; });
}

bool Engine::RoutineReady(size_t i, bool endOfFrame) {
  auto& list = impl_->routines;
  const RoutineWait& w = list[i].h.promise().wait;
  switch (w.kind) {
    case Kind::Frame:
      return !endOfFrame && time_.frameCount > w.frame;
    case Kind::Seconds:
      return !endOfFrame && time_.time >= w.until;
    case Kind::Realtime:
      return !endOfFrame && time_.realtimeSinceStartup >= w.until;
    case Kind::EndOfFrame:
      return endOfFrame;
    case Kind::Until: {
      if (endOfFrame) return false;
      if (!w.condition) return true;
      ++list[i].busy;  // the test may stop this very routine
      bool ready = w.condition();
      --list[i].busy;
      ReleaseIfDone(list[i]);
      return ready && !list[i].dead;
    }
  }
  return false;
}

void Engine::RunRoutines(bool endOfFrame) {
  auto& list = impl_->routines;
  const size_t n = list.size();  // routines started during this pass wait for the next one
  for (size_t i = 0; i < n && i < list.size(); ++i) {
    if (list[i].dead) continue;
    if (!Object::Resolve(list[i].owner)) {
      list[i].dead = true;
      ReleaseIfDone(list[i]);
      continue;
    }
    if (RoutineReady(i, endOfFrame)) ResumeRoutine(i);
  }
  std::erase_if(list, [](const RoutineSlot& r) { return r.dead && !r.h; });
}

}  // namespace engine
