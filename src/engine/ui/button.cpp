/*
 * Runs the calls bound to a button when it is clicked, pressed or released. Click and the pointer
 * methods hand copies of their lists to UiCall::Run, which resolves the target to a component and
 * invokes the operation by name through its type info. Accepted presses are counted, and releases
 * run only against that count.
 */
#include "engine/ui/button.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_info.h"

namespace engine {
LS_DEFINE_COMPONENT(Button)

bool FieldTraits<CallArg>::From(const Value& v, CallArg& out, std::string& error) {
  if (v.isNone() || v.isNumber() || v.as<bool>() || v.as<std::string>()) {
    out.value = v;
    return true;
  }
  error = "a call argument is a number, a bool or a string, not " + detail::TypeNameOf(v);
  return false;
}

bool UiCall::Run(std::string_view owner) const {
  const auto fail = [&](const std::string& why) {
    Log::Error("Button '" + std::string(owner) + "': " + why);
    return false;
  };
  Object* o = target.get();
  if (!o) return fail("call '" + op + "' has no target (missing or destroyed)");
  // Null when the target is a GameObject; the loop below then picks the first fitting component.
  Component* component = dynamic_cast<Component*>(o);
  if (auto* g = dynamic_cast<GameObject*>(o)) {
    for (const auto& c : g->components()) {
      const TypeInfo& t = c->GetType();
      bool typeFits = type.empty()
                          ? t.op(op) != nullptr
                          : (t.name == type || (Registry::Find(type) && Registry::Find(type)->is(c.get())));
      if (typeFits && t.op(op)) {
        component = c.get();
        break;
      }
    }
    if (!component) {
      // Reached only when no fitting component has the operation, so a component's own SetActive
      // wins.
      if (op == "SetActive" && type.empty()) {
        const bool* on = arg.value.as<bool>();
        if (!on) return fail("SetActive on '" + g->name + "' needs a bool argument");
        g->SetActive(*on);
        return true;
      }
      return fail("no component of '" + g->name + "' has operation '" + op + "'" +
                  (type.empty() ? "" : " (type " + type + ")"));
    }
  }
  Value result;
  std::string error;
  if (!component->GetType().Call(component, op, arg.value, result, error)) return fail(error);
  return true;
}

void Button::Click() {
  if (!canPress()) return;
  // Copies: a call may rebind or destroy this button.
  const std::string owner = name();
  const auto calls = onClick;
  const auto listeners = listeners_;
  for (const auto& c : calls) c.Run(owner);
  for (const auto& l : listeners) l();
}

void Button::AddCall(Component* target, std::string op, Value arg) {
  UiCall c;
  c.target = target;
  c.op = std::move(op);
  c.arg.value = std::move(arg);
  onClick.push_back(std::move(c));
}

void Button::PointerDown() {
  if (!canPress()) return;
  ++pressCount_;
  const std::string owner = name();
  const auto calls = onPointerDown;
  for (const auto& c : calls) c.Run(owner);
}

// Goes through PointerUp, so two outstanding presses run the onPointerUp calls twice.
void Button::OnDisable() {
  while (pressCount_ > 0) PointerUp();
}

// canPress is not asked here: a button made non-interactable while held must still release.
void Button::PointerUp() {
  if (pressCount_ == 0) return;
  // Lowered before the calls run: one that disables this button would otherwise enter OnDisable
  // and release the same press again.
  --pressCount_;
  const std::string owner = name();
  const auto calls = onPointerUp;
  for (const auto& c : calls) c.Run(owner);
}

}  // namespace engine
