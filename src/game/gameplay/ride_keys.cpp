#include "game/gameplay/ride_keys.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/text.h"
#include "game/common/show.h"
#include "game/gameplay/game_manager.h"
#include "game/options/option_values.h"
#include "game/texts/texts.h"
#include "kit/motorbike_controller.h"

namespace game {

using namespace engine;

LS_DEFINE_COMPONENT(RideKeys)

void RideKeys::Describe(TypeBuilder<RideKeys>& b) { b.field("helpPanel", &RideKeys::helpPanel); }

namespace {
float Dead(float v) { return std::fabs(v) < 0.15f ? 0.f : v; }
// A control is sent when the keys change it, and again while they hold it and the bike has been
// let go of (a respawn, running dry and a pause reset its inputs; a new bike starts idle): a key
// kept down drives as soon as control comes back. An idle key never undoes an on-screen button.
template <class T>
bool Due(T now, T sent, T onBike) {
  return now != sent || (now != T{} && onBike == T{});
}
}  // namespace

// The list of keys says what is bound now (the player may have remapped them), in the language
// of now.
void RideKeys::ShowHelp(bool on) {
  helpTexts_ = texts::Generation();
  if (on)
    if (GameObject* panel = helpPanel.get())
      if (GameObject* keys = panel->Find("Keys"))
        if (auto* text = keys->GetComponent<Text>())
          text->text = options::HelpText(options::Current().bindings);
  Show(helpPanel, on);
}

void RideKeys::Hold(bool on) {
  if (held_ && !on) releasedFrame_ = Time::frameCount();
  held_ = on;
}

bool RideKeys::Held() { return held_ || releasedFrame_ == Time::frameCount(); }

void RideKeys::Update() {
  if (Held()) return;
  if (Input::GetKeyDown(Key::F1)) ShowHelp(!Showing(helpPanel));
  if (Showing(helpPanel) && helpTexts_ != texts::Generation()) ShowHelp(true);
  GameManager* gm = GameManager::Instance.get();
  if (!gm) return;
  if (Input::GetButtonDown(GamepadButton::Back) || Input::GetButtonDown(GamepadButton::B)) gm->BackKey();
  if (Input::GetButtonDown(GamepadButton::Start)) gm->Pause_Resume();

  using options::RideControl;
  const options::OptionValues& o = options::Current();
  const options::Bindings& keys = o.bindings;
  float throttle = keys.Held(RideControl::Throttle) ? 1.f : 0.f;
  throttle = std::max(throttle, Dead(Input::GetAxis(GamepadAxis::TriggerRight)));
  float brake = keys.Held(RideControl::Brake) ? 1.f : 0.f;
  brake = std::max(brake, Dead(Input::GetAxis(GamepadAxis::TriggerLeft)));
  float steer = 0;
  if (keys.Held(RideControl::SteerLeft) || Input::GetButton(GamepadButton::DpadLeft)) steer -= 1;
  if (keys.Held(RideControl::SteerRight) || Input::GetButton(GamepadButton::DpadRight)) steer += 1;
  if (steer == 0) steer = Dead(Input::GetAxis(GamepadAxis::LeftX));
  // Mouse tilt: the pointer's distance from the middle of the window steers, full lock at 80 %.
  if (steer == 0 && o.steering == options::Steering::MouseTilt) {
    const float half = Input::screenSize().x / 2;
    steer = std::clamp((Input::mousePosition().x - half) / (half * 0.8f), -1.f, 1.f);
    steer = std::round(steer * 20) / 20;  // steady under a resting hand
  }
  bool hand = keys.Held(RideControl::HandBrake) || Input::GetButton(GamepadButton::LeftShoulder);
  bool boost = keys.Held(RideControl::Boost) || Input::GetButton(GamepadButton::RightShoulder);

  // With no bike to read, only changes are sent.
  const auto* bike = gm->Player ? gm->Player->GetComponent<kit::MotorbikeController>() : nullptr;
  if (Due(throttle, throttle_, bike ? bike->throttleInput : throttle_)) gm->Accelration(throttle_ = throttle);
  if (Due(brake, brake_, bike ? bike->backwardInput : brake_)) gm->Brake(brake_ = brake);
  if (Due(steer, steer_, bike ? bike->steerInput : steer_)) gm->Steering(steer_ = steer);
  if (Due(hand, hand_, bike ? bike->handBrake : hand_)) gm->HandBrake(hand_ = hand);
  if (Due(boost, boost_, bike ? bike->boosting : boost_)) gm->Nitro(boost_ = boost);
  if (keys.Down(RideControl::Camera) || Input::GetButtonDown(GamepadButton::Y)) gm->ChangeCamera();
  if (keys.Down(RideControl::Reset) || Input::GetButtonDown(GamepadButton::X)) gm->Reset_player();
}

}  // namespace game
