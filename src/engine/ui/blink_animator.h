// BlinkAnimator: makes the Graphic on its object blink (low-fuel gauge):
// the graphic's alpha alternates between full and offAlpha, `rate` times a
// second, in scaled time (a paused game stops the blinking). Switching the
// component off (SetEnabled(false), or the "SetBlinking" operation) stops it
// and leaves the graphic fully visible.
#pragma once

#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace engine {

class BlinkAnimator : public Component {
  LS_COMPONENT(BlinkAnimator)
 public:
  float rate = 2;        // on/off cycles per second
  float offAlpha = 0.f;  // alpha factor in the "off" half of a cycle

  void SetBlinking(bool on) { SetEnabled(on); }
  // Visible half of the cycle now (true while not blinking).
  bool lit() const { return lit_; }

  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

  static void Describe(TypeBuilder<BlinkAnimator>& b) {
    b.field("rate", &BlinkAnimator::rate)
        .field("offAlpha", &BlinkAnimator::offAlpha)
        .property("lit", [](const BlinkAnimator& a) { return a.lit(); })
        .op("SetBlinking", &BlinkAnimator::SetBlinking);
  }

 private:
  void Apply();
  double phase_ = 0;  // cycles since the blinking started
  bool lit_ = true;
};

}  // namespace engine
