/*
 * Turns a running cycle count into an on/off alpha: enabling restarts the count, each update
 * advances and applies it, and disabling restores full alpha.
 */
#include "engine/ui/blink_animator.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/graphic.h"

namespace engine {
LS_DEFINE_COMPONENT(BlinkAnimator)

void BlinkAnimator::OnEnable() {
  phase_ = 0;
  Apply();
}

void BlinkAnimator::Update() {
  phase_ += double(Time::deltaTime()) * double(std::max(0.f, rate));
  Apply();
}

void BlinkAnimator::OnDisable() {
  lit_ = true;
  if (auto* g = GetComponent<Graphic>()) g->SetAnimatedAlpha(1);
}

void BlinkAnimator::Apply() {
  // At rate 2, 0.3 s gives phase 0.6, past the half, so offAlpha applies.
  lit_ = std::fmod(phase_, 1.0) < 0.5;
  if (auto* g = GetComponent<Graphic>()) g->SetAnimatedAlpha(lit_ ? 1.f : Mathf::Clamp01(offAlpha));
}

}  // namespace engine
