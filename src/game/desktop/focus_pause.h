// FocusPause: a ride pauses when the window loses the focus (another window in front, the
// player away), as the pause button would.
#pragma once

#include "engine/core/engine.h"

namespace game::desktop {

class FocusPause : public engine::System {
 public:
  explicit FocusPause(engine::Engine& engine) : engine_(engine) {}
  // Add after the input system: it reads this frame's focus.
  void FrameStart() override;

 private:
  engine::Engine& engine_;
};

}  // namespace game::desktop
