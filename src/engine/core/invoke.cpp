// Delayed calls: a heap ordered by due time, so thousands of pending calls cost
// nothing until they are due. Cancelled slots are skipped when they surface.
#include <algorithm>
#include <cmath>

#include "engine/core/engine_impl.h"
#include "engine/core/log.h"

namespace engine {

void Engine::ScheduleInvoke(Component* c, std::string_view opName, float delay, float rate, bool repeating) {
  const TypeInfo& type = c->GetType();
  const OpInfo* op = type.op(opName);
  if (!op) {
    Log::Error("Trying to Invoke method: " + type.name + "." + std::string(opName) + " couldn't be called.");
    return;
  }
  if (op->arg != ArgKind::None) {
    Log::Error("Trying to Invoke method: " + type.name + "." + std::string(opName) +
               " couldn't be called: it takes an argument.");
    return;
  }
  if (repeating && rate <= 0.00001f) {
    Log::Error("Invoke repeat rate has to be larger than 0.00001 (" + type.name + "." + std::string(opName) +
               ")");
    return;
  }
  unsigned slot;
  if (!impl_->freeInvokeSlots.empty()) {
    slot = impl_->freeInvokeSlots.back();
    impl_->freeInvokeSlots.pop_back();
  } else {
    slot = static_cast<unsigned>(impl_->invokeSlots.size());
    impl_->invokeSlots.emplace_back();
  }
  InvokeSlot& s = impl_->invokeSlots[slot];
  s.owner = c->handle();
  s.op = op;
  s.name = std::string(opName);
  s.due = time_.time + std::max(0.f, delay);
  s.rate = rate;
  s.repeating = repeating;
  s.live = true;
  s.fellBehind = false;
  s.firedFrame = -1;
  s.firedCount = 0;
  ++s.generation;
  c->invokes_.push_back(slot);
  impl_->invokeQueue.push({s.due, impl_->invokeSeq++, slot, s.generation});
  ++impl_->liveInvokes;
}

static void FreeSlot(Engine::Impl& impl, unsigned slot) {
  InvokeSlot& s = impl.invokeSlots[slot];
  s.live = false;
  s.owner = {};
  ++s.generation;
  impl.freeInvokeSlots.push_back(slot);
  --impl.liveInvokes;
}

void Engine::CancelInvokes(Component* c, std::string_view op, bool all) {
  auto& mine = c->invokes_;
  std::erase_if(mine, [&](unsigned slot) {
    if (!all && impl_->invokeSlots[slot].name != op) return false;
    FreeSlot(*impl_, slot);
    return true;
  });
}

bool Engine::HasInvokes(const Component* c, std::string_view op, bool all) const {
  if (all) return !c->invokes_.empty();
  return std::any_of(c->invokes_.begin(), c->invokes_.end(),
                     [&](unsigned slot) { return impl_->invokeSlots[slot].name == op; });
}

size_t Engine::pendingInvokeCount() const { return impl_->liveInvokes; }

void Engine::RunInvokes() {
  auto& q = impl_->invokeQueue;
  const double now = time_.time;
  // Calls scheduled while this pass runs (an Invoke(op, 0) from an invoked op) wait for the next
  // frame, so no chain of zero delays can hold a frame forever. A repeating call keeps its place
  // in the order and fires once for every period that has passed, up to kMaxRepeatsPerFrame.
  const uint64_t scheduledBefore = impl_->invokeSeq;
  while (!q.empty() && q.top().due <= now && q.top().seq < scheduledBefore) {
    InvokeEntry e = q.top();
    q.pop();
    InvokeSlot& s = impl_->invokeSlots[e.slot];
    if (!s.live || s.generation != e.generation) continue;
    auto* c = static_cast<Component*>(Object::Resolve(s.owner));
    if (!c || c->destroying_) {
      FreeSlot(*impl_, e.slot);
      continue;
    }
    const OpInfo* op = s.op;
    if (s.repeating) {
      if (s.firedFrame != time_.frameCount) s.firedFrame = time_.frameCount, s.firedCount = 0;
      s.due += s.rate;
      uint64_t seq = e.seq;
      if (++s.firedCount >= kMaxRepeatsPerFrame && s.due <= now) {
        // More periods passed than one frame may run: the rest are dropped, not owed.
        double skipped = std::floor((now - s.due) / s.rate) + 1;
        s.due += skipped * s.rate;
        seq = impl_->invokeSeq++;
        if (!std::exchange(s.fellBehind, true))
          Log::Warning("Invoke: " + c->GetType().name + "." + s.name + " repeats every " +
                       std::to_string(s.rate) + " s, faster than " + std::to_string(kMaxRepeatsPerFrame) +
                       " calls a frame; the calls beyond that are dropped");
      }
      impl_->invokeQueue.push({s.due, seq, e.slot, s.generation});
    } else {
      std::erase(c->invokes_, e.slot);
      FreeSlot(*impl_, e.slot);
    }
    std::string error;
    op->call(c->GetType().self(c), Value(), error);
  }
}

}  // namespace engine
