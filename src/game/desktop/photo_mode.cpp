/*
 * Lets the player move a camera round the bike while the ride is paused. Open saves the camera's
 * pose, takes the chase camera's target, hides the other canvases and holds the ride keys; Close
 * gives each of these back, so a change to one needs its counterpart in the other. While open,
 * Update turns keys, pad and mouse into changes of pivot_, yaw_, pitch_ and distance_, and Place
 * then derives the camera's pose from them. Saving a photo is left to PhotoKey.
 */
#include "game/desktop/photo_mode.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"
#include "game/desktop/photo_key.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/ride_keys.h"
#include "game/common/show.h"
#include "kit/chase_camera.h"

namespace game::desktop {

using namespace engine;

LS_DEFINE_COMPONENT(PhotoMode)

void PhotoMode::Describe(TypeBuilder<PhotoMode>& b) {
  b.field("Bar", &PhotoMode::Bar)
      .field("orbitSpeed", &PhotoMode::orbitSpeed)
      .field("mouseOrbit", &PhotoMode::mouseOrbit)
      .field("moveSpeed", &PhotoMode::moveSpeed)
      .field("zoomSpeed", &PhotoMode::zoomSpeed)
      .field("minDistance", &PhotoMode::minDistance)
      .field("maxDistance", &PhotoMode::maxDistance)
      .field("maxReach", &PhotoMode::maxReach)
      .property("open", [](const PhotoMode& p) { return p.isOpen(); })
      .op("Open", &PhotoMode::Open)
      .op("Close", &PhotoMode::Close)
      .op("SavePhoto", &PhotoMode::SavePhoto);
}

namespace {
constexpr float kPivotHeight = 1;  // the orbit starts round the rider, not the road under the bike
// Degrees. The upper limit stays short of 90, where the camera would look straight down and its
// heading would be undefined.
constexpr float kMinPitch = -5, kMaxPitch = 85;

// A canvas inside another goes with it (the minimap's stands on its own, under a plain object).
bool Nested(const Canvas& c) {
  for (GameObject* p = c.gameObject()->parent(); p; p = p->parent())
    if (p->GetComponent<Canvas>()) return true;
  return false;
}
// Cuts off small stick drift: 0.1 becomes 0, while 0.2 passes unchanged.
float Dead(float v) { return std::fabs(v) < 0.15f ? 0.f : v; }
// Gives -1, 0 or 1; both keys held together cancel out.
float Keys(Key minus, Key plus) { return float(Input::GetKey(plus)) - float(Input::GetKey(minus)); }
float Buttons(GamepadButton minus, GamepadButton plus) {
  return float(Input::GetButton(plus)) - float(Input::GetButton(minus));
}
}  // namespace

PhotoMode* PhotoMode::Current() {
  PhotoMode* p = current_.get();
  return p && p->open_ ? p : nullptr;
}

void PhotoMode::Open() {
  if (open_) return;
  GameManager* gm = GameManager::Instance.get();
  GameObject* camera = gm ? gm->mainCamera.get() : nullptr;
  GameObject* bike = gm ? gm->Player.get() : nullptr;
  // Tested before anything is changed, so a refused Open leaves nothing to undo.
  if (!camera || !bike || !Showing(gm->PausePanel)) {
    Log::Warning("Photo mode: opens from the pause panel of a ride with a bike");
    return;
  }
  camera_ = camera;
  bike_ = bike;
  savedPosition_ = camera->position();
  savedRotation_ = camera->rotation();
  // The chase camera lets go without being switched off: switching it on again would make it jump.
  if (auto* chase = camera->GetComponent<kit::ChaseCamera>()) {
    chaseTarget_ = chase->target;
    chase->target = {};
  }
  // Every other screen goes, its state kept: a switched-off canvas is only not drawn nor pressed.
  Canvas* own = gameObject()->GetComponent<Canvas>();
  hidden_.clear();
  // Walks a copy of the list, so the loop holds even if SetEnabled changes the live one. Canvases
  // of other engines are passed over, and hidden_ records exactly those that Close must switch on
  // again.
  for (Canvas* c : std::vector<Canvas*>(Canvas::live())) {
    if (c == own || &c->gameObject()->engine() != &gameObject()->engine() || Nested(*c)) continue;
    hidden_.emplace_back(c);
    c->SetEnabled(false);
  }
  pivot_ = bike->position() + Vec3(0, kPivotHeight, 0);
  const Vec3 offset = savedPosition_ - pivot_;
  // Turns the camera's place into an orbit, the inverse of Place. An offset of (0, 3, -4) gives
  // distance 5, yaw 180 and pitch about 37. The clamps may shift the first view, and the 1e-3
  // avoids dividing by zero when the camera sits on the pivot.
  distance_ = std::clamp(glm::length(offset), minDistance, maxDistance);
  yaw_ = glm::degrees(std::atan2(offset.x, offset.z));
  pitch_ = glm::degrees(std::asin(std::clamp(offset.y / std::max(glm::length(offset), 1e-3f), -1.f, 1.f)));
  pitch_ = std::clamp(pitch_, kMinPitch, kMaxPitch);
  drag_ = -1;
  open_ = true;
  // Remembered so that Update ignores the input frame that opened the mode.
  openedSerial_ = Input::frameSerial();
  current_ = this;
  RideKeys::Hold(true);
  Show(Bar, true);
  Place();
}

void PhotoMode::Close() {
  if (!open_) return;
  open_ = false;
  Show(Bar, false);
  // The camera may be gone by now. If not, its pose is restored before the chase camera gets its
  // target back.
  if (GameObject* camera = camera_.get()) {
    camera->SetPositionAndRotation(savedPosition_, savedRotation_);
    if (auto* chase = camera->GetComponent<kit::ChaseCamera>()) chase->target = chaseTarget_;
  }
  for (const Ref<Canvas>& c : hidden_)
    if (Canvas* canvas = c.get()) canvas->SetEnabled(true);
  hidden_.clear();
  RideKeys::Hold(false);
}

void PhotoMode::OnDestroy() {
  // The hold lies outside this component, so it would outlast it if it were not released here.
  if (open_) RideKeys::Hold(false);
}

void PhotoMode::SavePhoto() {
  if (!open_) return;
  PhotoKey* key = gameObject()->engine().GetSystem<PhotoKey>();
  if (!key) return;
  // The bar returns to the state it had, whether shown or hidden.
  const bool bar = Showing(Bar);
  Show(Bar, false);  // the photo is of the ride alone
  key->TakePhoto();
  Show(Bar, bar);
}

void PhotoMode::Place() {
  GameObject* camera = camera_.get();
  if (!camera) return;
  const float yaw = glm::radians(yaw_), pitch = glm::radians(pitch_);
  // A unit vector from the pivot to the camera: yaw 0 and pitch 0 give (0, 0, 1), and a higher
  // pitch lifts the camera.
  const Vec3 dir(std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch));
  camera->SetPosition(pivot_ + dir * distance_);
  camera->LookAt(pivot_);
}

void PhotoMode::Orbit(float yawDegrees, float pitchDegrees) {
  // fmod keeps the sign, so yaw lies between -360 and 360; sine and cosine accept either sign.
  yaw_ = std::fmod(yaw_ + yawDegrees, 360.f);
  pitch_ = std::clamp(pitch_ + pitchDegrees, kMinPitch, kMaxPitch);
}

// `local`: x to the camera's right, y up, z away from the camera along the ground.
void PhotoMode::Move(Vec3 local) {
  GameObject* camera = camera_.get();
  if (!camera) return;
  Vec3 forward = camera->forward(), right = camera->right();
  // Flattened to the ground, so moving forward with a tilted camera does not change the height.
  // The length tests avoid normalizing a zero vector.
  forward.y = right.y = 0;
  if (glm::length(forward) > 1e-3f) forward = glm::normalize(forward);
  if (glm::length(right) > 1e-3f) right = glm::normalize(right);
  pivot_ += right * local.x + Vec3(0, local.y, 0) + forward * local.z;
  if (GameObject* bike = bike_.get()) {  // the point stays near the bike
    const Vec3 home = bike->position() + Vec3(0, kPivotHeight, 0);
    const Vec3 away = pivot_ - home;
    // Pulled back onto a sphere round the bike: with a maxReach of 10, a point 12 away returns to
    // 10 in the same direction.
    if (glm::length(away) > maxReach) pivot_ = home + glm::normalize(away) * maxReach;
  }
}

void PhotoMode::Zoom(float factor) { distance_ = std::clamp(distance_ * factor, minDistance, maxDistance); }

void PhotoMode::MouseDrag() {
  const Vec2 mouse = Input::mousePosition();
  // A drag belongs to the button that began it and lasts until that button is released; -1 means
  // none.
  if (drag_ >= 0 && !Input::GetMouseButton(drag_)) drag_ = -1;
  if (drag_ < 0) {
    for (int button = 0; button < 3 && drag_ < 0; ++button) {
      if (!Input::GetMouseButtonDown(button)) continue;
      // A press on the bar's buttons is theirs.
      UiSystem* ui = UiSystem::Of(gameObject()->engine());
      // Scales window pixels to UI units: x 960 in a window 1920 wide is 640 on a UI 1280 wide.
      const Vec2 uiPoint = ui ? mouse * ui->screenSize() / Input::screenSize() : Vec2(0);
      if (!ui || !ui->HitAt(uiPoint)) drag_ = button, lastMouse_ = mouse;
    }
    return;
  }
  const Vec2 d = mouse - lastMouse_;
  lastMouse_ = mouse;
  if (drag_ == 0) Orbit(d.x * mouseOrbit, -d.y * mouseOrbit);
  // Scaled by distance, so the picture follows the mouse at a similar pace near and far: at
  // distance 8, 50 pixels move the pivot by 1.
  if (drag_ == 1) Move(Vec3(-d.x, 0, -d.y) * (distance_ * 0.0025f));
  if (drag_ == 2) Zoom(std::exp(-d.y * 0.01f));
}

void PhotoMode::Update() {
  // Without the serial check, the press that opened the mode could also close it or take a photo
  // at once.
  if (!open_ || Input::frameSerial() == openedSerial_) return;
  if (Input::BackDown() || Input::GetButtonDown(GamepadButton::B) ||
      Input::GetButtonDown(GamepadButton::Back)) {
    Close();
    return;
  }
  if (Input::GetButtonDown(GamepadButton::A)) SavePhoto();
  const float dt = Time::unscaledDeltaTime();  // the ride stands still; the camera does not
  Orbit((Keys(Key::LeftArrow, Key::RightArrow) + Dead(Input::GetAxis(GamepadAxis::RightX))) * orbitSpeed * dt,
        (Keys(Key::DownArrow, Key::UpArrow) - Dead(Input::GetAxis(GamepadAxis::RightY))) * orbitSpeed * dt);
  Vec3 move(Keys(Key::A, Key::D) + Dead(Input::GetAxis(GamepadAxis::LeftX)),
            Keys(Key::Q, Key::E) + Buttons(GamepadButton::LeftShoulder, GamepadButton::RightShoulder),
            Keys(Key::S, Key::W) - Dead(Input::GetAxis(GamepadAxis::LeftY)));
  Move(move * moveSpeed * dt);
  const float zoomIn = float(Input::GetKey(Key::Equals) || Input::GetKey(Key::PageUp)) +
                       Dead(Input::GetAxis(GamepadAxis::TriggerRight));
  const float zoomOut = float(Input::GetKey(Key::Minus) || Input::GetKey(Key::PageDown)) +
                        Dead(Input::GetAxis(GamepadAxis::TriggerLeft));
  // The exponential makes zooming independent of the frame rate: two steps of 0.05 multiply to the
  // same factor as one of 0.1. With no input the factor is 1.
  Zoom(std::exp((zoomOut - zoomIn) * zoomSpeed * dt));
  MouseDrag();
  // Runs last, so the camera shows this frame's orbit, move, zoom and drag together.
  Place();
}

}  // namespace game::desktop
