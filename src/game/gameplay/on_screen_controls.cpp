/*
 * Decides on each frame whether the touch controls are drawn. Update notes which kind of input was
 * used last in pointerDriving_, shown weighs that against the player's option, and Apply passes
 * the answer to the Canvas. A frame without input changes nothing.
 */
#include "game/gameplay/on_screen_controls.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "game/options/option_values.h"

namespace game {

using engine::Input;

LS_DEFINE_COMPONENT(OnScreenControls)

void OnScreenControls::Describe(engine::TypeBuilder<OnScreenControls>& b) {
  b.property("shown", &OnScreenControls::shown);
}

namespace {

bool PointerUsed() { return !Input::pointerEvents().empty() || Input::touchCount() > 0; }

bool KeysOrPadUsed() {
  for (int k = 1; k < static_cast<int>(engine::Key::Count); ++k)
    if (Input::GetKeyDown(engine::Key(k))) return true;
  // Buttons and axes are read only with a gamepad connected.
  if (!Input::gamepadConnected()) return false;
  for (int b = 0; b < static_cast<int>(engine::GamepadButton::Count); ++b)
    if (Input::GetButtonDown(engine::GamepadButton(b))) return true;
  // An axis must pass half its travel, so a stick resting slightly off centre does not hide the
  // controls.
  for (int a = 0; a < static_cast<int>(engine::GamepadAxis::Count); ++a)
    if (std::fabs(Input::GetAxis(engine::GamepadAxis(a))) > 0.5f) return true;
  return false;
}

}  // namespace

// Always and Never ignore the input, but Update keeps tracking it, so a switch to Auto is right at
// once.
bool OnScreenControls::shown() const {
  switch (options::Current().onScreen) {
    case options::OnScreenMode::Always:
      return true;
    case options::OnScreenMode::Never:
      return false;
    case options::OnScreenMode::Auto:
      break;
  }
  return pointerDriving_;
}

// Also on the frame the ride display opens, before anything is drawn.
void OnScreenControls::OnEnable() { Apply(); }

void OnScreenControls::Update() {
  // A press this frame wins over a key held down beside it: the player reached for the mouse.
  if (PointerUsed())
    pointerDriving_ = true;
  else if (KeysOrPadUsed())
    pointerDriving_ = false;
  Apply();
}

void OnScreenControls::Apply() {
  if (auto* canvas = gameObject()->GetComponent<engine::Canvas>()) {
    const bool on = shown();
    if (canvas->enabled() != on) canvas->SetEnabled(on);
  }
}

}  // namespace game
