// OnScreenControls: on the object that holds the ride's touch controls (GAS, BRAKE, < >, HAND,
// BOOST, TILT, BUTTONS). It shows or hides the whole group through the Canvas on that object,
// never the buttons themselves, so what ControlType shows or hides inside it stands. In the
// automatic mode the group shows while touch or the mouse drives (a press or a finger) and hides
// as soon as a key or the gamepad does; the options can also keep it always or never.
#pragma once

#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace game {

class OnScreenControls : public engine::Component {
  LS_COMPONENT(OnScreenControls)
 public:
  bool shown() const;
  void OnEnable() override;
  void Update() override;

  static void Describe(engine::TypeBuilder<OnScreenControls>& b);

 private:
  void Apply();
  bool pointerDriving_ = false;
};

}  // namespace game
