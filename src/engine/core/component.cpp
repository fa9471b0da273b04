/*
 * Passes a component's requests on to the engine its object lives in, adding the component itself
 * as the owner of the call or routine. The engine is reached through gameObject_, which
 * Engine::AddComponentTo sets only after the component is built, so these methods cannot be used
 * in a component's constructor.
 */
#include "engine/core/component.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace engine {

Component::~Component() = default;

Engine& Component::engine() const { return gameObject_->engine(); }
const std::string& Component::name() const { return gameObject_->name; }
bool Component::CompareTag(std::string_view tag) const { return gameObject_->tag == tag; }
void Component::SetEnabled(bool e) { gameObject_->engine().SetComponentEnabled(this, e); }

void Component::Invoke(std::string_view op, float delay) {
  gameObject_->engine().ScheduleInvoke(this, op, delay, 0, false);
}
void Component::InvokeRepeating(std::string_view op, float firstDelay, float rate) {
  gameObject_->engine().ScheduleInvoke(this, op, firstDelay, rate, true);
}
void Component::CancelInvoke(std::string_view op) { gameObject_->engine().CancelInvokes(this, op, false); }
// The last argument asks for all of this component's calls instead of those of one operation.
void Component::CancelInvoke() { gameObject_->engine().CancelInvokes(this, {}, true); }
bool Component::IsInvoking(std::string_view op) const {
  return gameObject_->engine().HasInvokes(this, op, false);
}
bool Component::IsInvoking() const { return gameObject_->engine().HasInvokes(this, {}, true); }

RoutineId Component::StartCoroutine(Routine routine) {
  return gameObject_->engine().StartRoutine(this, std::move(routine));
}
void Component::StopCoroutine(RoutineId id) {
  // Id 0 is what StartCoroutine gives for an inactive component, so there is nothing to stop.
  if (id) gameObject_->engine().StopRoutine(handle(), id, false);
}
void Component::StopAllCoroutines() { gameObject_->engine().StopRoutine(handle(), 0, true); }

}  // namespace engine
