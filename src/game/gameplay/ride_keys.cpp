#include "game/gameplay/ride_keys.h"

#include <algorithm>
#include <cmath>

#include "engine/input/input.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/show.h"

namespace game {

using namespace engine;

LS_DEFINE_COMPONENT(RideKeys)

void RideKeys::Describe(TypeBuilder<RideKeys>& b) { b.field("helpPanel", &RideKeys::helpPanel); }

namespace {
float Dead(float v) { return std::fabs(v) < 0.15f ? 0.f : v; }
}  // namespace

void RideKeys::Update() {
  if (Input::GetKeyDown(Key::F1)) Show(helpPanel, !Showing(helpPanel));
  GameManager* gm = GameManager::Instance.get();
  if (!gm) return;
  if (Input::GetButtonDown(GamepadButton::Back) || Input::GetButtonDown(GamepadButton::B)) gm->BackKey();
  if (Input::GetButtonDown(GamepadButton::Start)) gm->Pause_Resume();

  float throttle = (Input::GetKey(Key::W) || Input::GetKey(Key::UpArrow)) ? 1.f : 0.f;
  throttle = std::max(throttle, Dead(Input::GetAxis(GamepadAxis::TriggerRight)));
  float brake = (Input::GetKey(Key::S) || Input::GetKey(Key::DownArrow)) ? 1.f : 0.f;
  brake = std::max(brake, Dead(Input::GetAxis(GamepadAxis::TriggerLeft)));
  float steer = 0;
  if (Input::GetKey(Key::A) || Input::GetKey(Key::LeftArrow)) steer -= 1;
  if (Input::GetKey(Key::D) || Input::GetKey(Key::RightArrow)) steer += 1;
  if (steer == 0) steer = Dead(Input::GetAxis(GamepadAxis::LeftX));
  bool hand = Input::GetKey(Key::Space) || Input::GetButton(GamepadButton::LeftShoulder);
  bool boost = Input::GetKey(Key::LeftShift) || Input::GetKey(Key::RightShift) ||
               Input::GetButton(GamepadButton::RightShoulder);

  if (throttle != throttle_) gm->Accelration(throttle_ = throttle);
  if (brake != brake_) gm->Brake(brake_ = brake);
  if (steer != steer_) gm->Steering(steer_ = steer);
  if (hand != hand_) gm->HandBrake(hand_ = hand);
  if (boost != boost_) gm->Nitro(boost_ = boost);
  if (Input::GetKeyDown(Key::C) || Input::GetButtonDown(GamepadButton::Y)) gm->ChangeCamera();
  if (Input::GetKeyDown(Key::R) || Input::GetButtonDown(GamepadButton::X)) gm->Reset_player();
}

}  // namespace game
