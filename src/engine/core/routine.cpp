#include "engine/core/routine.h"

#include <algorithm>

#include "engine/core/engine_impl.h"
#include "engine/core/log.h"

namespace engine {

void Routine::promise_type::unhandled_exception() { Log::Error("A routine stopped on an unhandled exception"); }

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
  h.promise().owner = owner;
  RoutineId id = impl_->nextRoutineId++;
  impl_->routines.push_back({id, owner, h, false});
  // Runs at once up to its first wait.
  auto prev = impl_->running;
  impl_->running = h;
  h.resume();
  impl_->running = prev;
  auto it = std::find_if(impl_->routines.begin(), impl_->routines.end(),
                         [id](const RoutineSlot& r) { return r.id == id; });
  if (it != impl_->routines.end() && (it->dead || h.done())) {
    // Marked, not erased: a routine pass may be walking the list.
    h.destroy();
    it->h = {};
    it->dead = true;
    return 0;
  }
  return id;
}

void Engine::StopRoutine(Handle owner, RoutineId id, bool all) {
  for (auto& r : impl_->routines) {
    if (r.dead || r.owner != owner || (!all && r.id != id)) continue;
    r.dead = true;
    if (r.h != impl_->running) {
      r.h.destroy();
      r.h = {};
    }
  }
}

size_t Engine::routineCount() const {
  return std::count_if(impl_->routines.begin(), impl_->routines.end(), [](auto& r) { return !r.dead; });
}

void Engine::RunRoutines(bool endOfFrame) {
  auto& list = impl_->routines;
  const size_t n = list.size();  // routines started during this pass wait for the next one
  for (size_t i = 0; i < n && i < list.size(); ++i) {
    if (list[i].dead) continue;
    if (!Object::Resolve(list[i].owner)) {
      list[i].dead = true;
      list[i].h.destroy();
      list[i].h = {};
      continue;
    }
    auto h = list[i].h;
    const RoutineWait& w = h.promise().wait;
    bool ready = false;
    switch (w.kind) {
      case Kind::Frame: ready = !endOfFrame && time_.frameCount > w.frame; break;
      case Kind::Seconds: ready = !endOfFrame && time_.time >= w.until; break;
      case Kind::Realtime: ready = !endOfFrame && time_.realtimeSinceStartup >= w.until; break;
      case Kind::EndOfFrame: ready = endOfFrame; break;
      case Kind::Until: ready = !endOfFrame && (!w.condition || w.condition()); break;
    }
    if (!ready) continue;
    RoutineId id = list[i].id;
    auto prev = impl_->running;
    impl_->running = h;
    h.resume();
    impl_->running = prev;
    // The list may have grown while it ran; find our slot again.
    auto it = std::find_if(list.begin(), list.end(), [id](const RoutineSlot& r) { return r.id == id; });
    if (it != list.end() && (it->dead || h.done())) {
      if (it->h) it->h.destroy();
      it->h = {};
      it->dead = true;
    }
  }
  std::erase_if(list, [](const RoutineSlot& r) { return r.dead; });
}

}  // namespace engine
