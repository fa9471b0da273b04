/*
 * Finds scene components by registered type name, then calls an operation or reads an object field
 * on them by name. CallController and ControllerObject both start from LiveController; the reward
 * table and the panel owners are function-local statics handed out by reference, so a change made
 * through one call is seen by the next.
 */
#include "game/ads/live_controllers.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"

namespace game {

std::vector<RewardRoute>& RewardRoutes() {
  static std::vector<RewardRoute> routes{
      {"AdForCar", {{"MainMenu", "RewardForCar"}, {"GameManager", "RewardForCar"}}},
      {"AdForCoin", {{"GameManager", "RewardForCoin"}}},
      {"AdForFuel", {{"MainMenu", "RewardForCOIN"}, {"GameManager", "RewardedFuel"}}},
  };
  return routes;
}

LoadingPanelOwners& LoadingPanelSource() {
  static LoadingPanelOwners owners;
  return owners;
}

engine::Component* LiveController(std::string_view type) {
  const engine::TypeInfo* info = engine::Registry::Find(type);
  if (!info || !engine::Engine::HasCurrent()) return nullptr;
  // A type may have an instance function that returns null; the search by type then decides.
  if (info->instance)
    if (engine::Component* c = info->instance()) return c;
  return engine::Engine::Current().FindObjectOfType(*info);
}

// The result tells only whether a controller was found: a failed call is logged and still returns
// true.
bool CallController(const ControllerCall& call) {
  engine::Component* c = LiveController(call.type);
  if (!c) return false;
  engine::Value result;
  std::string error;
  if (!c->GetType().Call(c, call.op, engine::Value(), result, error))
    engine::Log::Error("AdmobManager: cannot call " + call.type + "." + call.op + ": " + error);
  return true;
}

engine::GameObject* ControllerObject(std::string_view type, std::string_view field) {
  engine::Component* c = LiveController(type);
  if (!c) return nullptr;
  const engine::FieldInfo* f = c->GetType().field(field);
  if (!f) return nullptr;
  engine::Value v = f->get(c->GetType().self(c));
  auto* ref = v.as<engine::Value::ObjectRef>();
  if (!ref || !ref->object) return nullptr;
  // The reference may be to a game object or to a component; for a component, the object it sits
  // on is returned.
  if (auto* g = dynamic_cast<engine::GameObject*>(ref->object)) return g;
  if (auto* comp = dynamic_cast<engine::Component*>(ref->object)) return comp->gameObject();
  return nullptr;
}

}  // namespace game
