// MenuFocus: keyboard and gamepad use of a canvas's buttons, with the focused one lit. The
// buttons of the top-most open panel take part (the last active child of `root` that holds an
// active button, skipping `skip`); arrows, the d-pad and the left stick move the focus to the
// nearest button that way, Enter or the gamepad's A presses it. A panel that opens focuses its
// button listed in `firstFocus` (the safe answer of a question), else its first one. The mouse
// works as ever.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/registry.h"

namespace engine {
class Button;
}

namespace game {

class MenuFocus : public engine::Component {
  LS_COMPONENT(MenuFocus)
 public:
  engine::Ref<engine::GameObject> root;               // whose children are the panels; empty = this object
  std::vector<engine::Ref<engine::GameObject>> skip;  // panels never focused (the riding display)
  std::vector<engine::Ref<engine::GameObject>> blockedBy;   // screens on top with a focus of their own
  std::vector<engine::Ref<engine::GameObject>> firstFocus;  // buttons focused first when their panel opens
  engine::Color focusColor{0.98f, 0.62f, 0.12f, 1};

  void Update() override;
  void OnDisable() override;

  // The focused button, or nullptr; Move by a direction in canvas units (x right, y up).
  engine::Button* focused() const;
  void Move(engine::Vec2 direction);
  void Press();

  static void Describe(engine::TypeBuilder<MenuFocus>& b);

 private:
  std::vector<engine::Button*> Candidates() const;
  void Focus(engine::Button* b);
  engine::Button* FirstOf(const std::vector<engine::Button*>& list) const;
  engine::Ref<engine::Button> focused_;
  engine::Color savedColor_{1, 1, 1, 1};
  float stickHeld_ = 0;  // the stick repeats only after it comes back to the middle
};

}  // namespace game
