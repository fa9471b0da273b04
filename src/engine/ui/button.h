// Button: a pressable UI object. Presses come from the UI system's hit-testing
// (the top-most active raycast target under the pointer, passed up to the
// nearest Button) or from code (Click). Its lists call registered operations by
// name, so scene files bind buttons to game code:
//   "onClick": [ { "target": { "ref": "gm" }, "op": "PauseGame" },
//                { "target": { "ref": "gm" }, "op": "Accelration", "arg": 1 } ]
// A target that is a scene object runs the first of its components that has
// the operation (or the one named by "type"); "SetActive" with a bool works on
// any scene object. onPointerDown / onPointerUp serve hold-to-use controls
// (throttle, brake, steering).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/registry.h"

namespace engine {

// The argument of a bound call: none, int, float, bool or string, as authored.
struct CallArg {
  Value value;
};

template <>
struct FieldTraits<CallArg> {
  static Value To(const CallArg& a) { return a.value; }
  static bool From(const Value& v, CallArg& out, std::string& error);
};

// One bound call: operation `op` on `target` with an optional argument.
struct UiCall {
  Ref<Object> target;  // a component, or a scene object
  std::string type;    // optional: which component type of a scene object
  std::string op;
  CallArg arg;

  // Runs it; false (and a log line naming `owner`) when the target or operation is missing
  // or the argument does not fit.
  bool Run(std::string_view owner) const;

  static void Describe(RecordBuilder<UiCall>& b) {
    b.field("target", &UiCall::target)
        .field("type", &UiCall::type)
        .field("op", &UiCall::op)
        .field("arg", &UiCall::arg);
  }
};

class Button : public Component {
  LS_COMPONENT(Button)
 public:
  bool interactable = true;
  std::vector<UiCall> onClick;
  std::vector<UiCall> onPointerDown;
  std::vector<UiCall> onPointerUp;

  // Presses the button as a release over it would: the onClick calls, then the listeners.
  // Nothing happens when it is not interactable or not active.
  void Click();
  // Code listeners run after the bound calls, in the order added.
  void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
  void RemoveAllListeners() { listeners_.clear(); }
  // Binds one more call from code.
  void AddCall(Component* target, std::string op, Value arg = {});

  // The pointer went down on it / came up after going down on it (UI system).
  void PointerDown();
  void PointerUp();
  bool pressed() const { return pressCount_ > 0; }

  bool canPress() const { return interactable && isActiveAndEnabled(); }

  // A held button that goes away lets go, so nothing stays pressed (throttle, steering).
  void OnDisable() override;

  static void Describe(TypeBuilder<Button>& b) {
    b.field("interactable", &Button::interactable)
        .field("onClick", &Button::onClick)
        .field("onPointerDown", &Button::onPointerDown)
        .field("onPointerUp", &Button::onPointerUp)
        .op("Click", &Button::Click);
  }

 private:
  std::vector<std::function<void()>> listeners_;
  int pressCount_ = 0;
};

}  // namespace engine
