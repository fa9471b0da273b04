#include "game/gameplay/ride_autopilot.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/layers.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "game/gameplay/game_manager.h"
#include "kit/motorbike_controller.h"

namespace game {

using namespace engine;

namespace {

// Metres of road straight along `dir` from `from` before the surface ends or a wall stands.
float ClearRoad(Vec3 from, Vec3 dir, float reach) {
  const LayerMask road = LayerMask::Of(Layers::NameToLayer("Road"));
  const LayerMask walls = LayerMask::Of(Layers::NameToLayer("Buildings"));
  RaycastHit hit;
  float wall = reach;
  if (Physics::Raycast(from + Vec3(0, 1, 0), dir, hit, reach, walls, QueryTriggerInteraction::Ignore))
    wall = hit.distance;
  float d = 0;
  for (float s = 3; s <= reach && s < wall; s += 3) {
    Vec3 p = from + dir * s + Vec3(0, 4, 0);
    if (!Physics::Raycast(p, Vec3(0, -1, 0), hit, 8, road, QueryTriggerInteraction::Ignore)) break;
    d = s;
  }
  return d;
}

bool Shown(const Ref<GameObject>& g) { return g && g->activeInHierarchy(); }

// A player reads a panel before pressing on it.
constexpr float kReadSeconds = 1;
// An ad is closed once it could have paid (the simulated rewarded ad pays after 5 s).
constexpr float kAdSeconds = 6;
// Finding the ad overlay walks every object of the scene (38 000 in the mega city): a look a second
// is plenty for a rider who waits six before closing it.
constexpr int kAdLookFrames = 60;

}  // namespace

HeadingChoice RideAutopilot::ChooseHeading(float choice, float reach, const std::function<float(float)>& clearRoad) {
  // A heading's clear road is a multiple of 3 m up to the reach, so its score has a ceiling that
  // needs no cast. Trying headings from the highest ceiling down and stopping once no ceiling can
  // beat the best found gives the heading a full scan would (ties to the leftmost) for a fraction
  // of the casts: on a straight street the heading already followed usually settles it.
  constexpr int kHeadings = 13;
  float most = 0;
  for (float s = 3; s <= reach; s += 3) most = s;
  auto score = [choice](float clear, float off) {
    return clear - std::fabs(off) * 0.05f - std::fabs(off - choice) * 0.08f;
  };
  std::array<int, kHeadings> order;
  std::array<float, kHeadings> ceiling;
  for (int i = 0; i < kHeadings; ++i) {
    order[size_t(i)] = i;
    ceiling[size_t(i)] = score(most, -90.f + 15.f * float(i));
  }
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return ceiling[size_t(a)] > ceiling[size_t(b)]; });
  HeadingChoice best;
  int bestIndex = kHeadings;
  float bestScore = -1e9f;
  for (int i : order) {
    const float top = ceiling[size_t(i)];
    if (top < bestScore || (top == bestScore && i > bestIndex)) break;
    const float off = -90.f + 15.f * float(i);
    const float clear = clearRoad(off);
    const float s = score(clear, off);
    if (s > bestScore || (s == bestScore && i < bestIndex)) {
      bestScore = s, bestIndex = i;
      best = {off, clear};
    }
  }
  return best;
}

void RideAutopilot::Pad(int axis, float value) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.axis = static_cast<Uint8>(axis);
  e.caxis.value = static_cast<Sint16>(std::clamp(value, -1.f, 1.f) * 32767);
  Input::HandleEvent(e);
}

void RideAutopilot::PadButton(int button, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  e.cbutton.button = static_cast<Uint8>(button);
  Input::HandleEvent(e);
}

void RideAutopilot::Release() {
  if (steer_ != 0) Pad(SDL_CONTROLLER_AXIS_LEFTX, steer_ = 0);
  if (throttle_ != 0) Pad(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, throttle_ = 0);
  if (brake_ != 0) Pad(SDL_CONTROLLER_AXIS_TRIGGERLEFT, brake_ = 0);
}

bool RideAutopilot::Click(std::string_view rootName, std::string_view path) {
  GameObject* root = nullptr;
  for (GameObject* r : engine_.roots())
    if (r->name == rootName && !r->destroyed() && r->activeInHierarchy()) root = r;
  GameObject* target = root ? root->Find(path) : nullptr;
  auto* canvas = root ? root->GetComponent<Canvas>() : nullptr;
  auto* rect = target ? target->GetComponent<UiRect>() : nullptr;
  UiSystem* ui = engine_.GetSystem<UiSystem>();
  if (!rect || !canvas || !ui || !target->activeInHierarchy()) return false;
  ui->HitAt({0, 0});  // lays the UI out as it stands now
  // Canvas units to UI pixels to window points, where the pointer lives.
  const Vec2 at = rect->layoutCenter() * ui->CanvasScale(*canvas) * Input::screenSize() / ui->screenSize();
  Input::SimulatePointer(0, PointerPhase::Down, at);
  Input::SimulatePointer(0, PointerPhase::Up, at);
  ++clicks_;
  return true;
}

// The panels that wait for the player, and the button a player presses on each.
bool RideAutopilot::AnswerPanels() {
  const float real = engine_.time().unscaledDeltaTime;
  if (!adOverlay_ && --adLookIn_ <= 0) {
    adLookIn_ = kAdLookFrames;
    adOverlay_ = engine_.FindRoot("AdOverlay");
  }
  const bool adUp = adOverlay_ && !adOverlay_->destroyed();
  adOpenFor_ = adUp ? adOpenFor_ + real : 0;
  if (adUp) {
    if (adOpenFor_ >= kAdSeconds && Click("AdOverlay", "Close")) adOpenFor_ = 0;
    return true;
  }
  GameManager* gm = GameManager::Instance.get();
  if (!gm) return false;
  struct Answer {
    const Ref<GameObject>& panel;
    const char* button;
    bool stopsTheRide;
  } answers[] = {
      {gm->Fuel_Panel, "Fuel_Panel/Continue", true},  // the button shows once the tank is full again
      {gm->MC_Panel, "MC_Panel/Continue", true},
      {gm->MF_Panel, "MF_Panel/Continue", true},
      {gm->mission_Assign_panel, "mission_Assign_panel/Go", false},
      {gm->starPanel, "starPanel/Later", false},
      {gm->thankyouPanel, "thankyouPanel/Close", false},
      {gm->WarningVideos, "WarningVideos/Ok", false},
  };
  for (const Answer& a : answers) {
    if (!Shown(a.panel)) continue;
    panelUpFor_ += real;
    if (panelUpFor_ >= kReadSeconds && Click("Canvas", a.button)) panelUpFor_ = 0;
    return a.stopsTheRide;
  }
  panelUpFor_ = 0;
  return false;
}

void RideAutopilot::FrameStart() {
  if (resetHeld_) PadButton(SDL_CONTROLLER_BUTTON_X, resetHeld_ = false);
  const float dt = engine_.time().deltaTime;
  const bool waiting = AnswerPanels();
  GameManager* gm = GameManager::Instance.get();
  GameObject* bike = gm ? gm->Player.get() : nullptr;
  kit::MotorbikeController* c = gm ? gm->bikeScript.get() : nullptr;
  if (!bike || !c || dt <= 0 || waiting) return Release();
  Vec3 fwd = bike->forward();
  fwd.y = 0;
  if (glm::length(fwd) < 1e-3f) return Release();
  fwd = glm::normalize(fwd);

  if (bike->up().y < 0.5f) {  // fallen over: X puts the bike back on its wheels
    PadButton(SDL_CONTROLLER_BUTTON_X, resetHeld_ = true);
    stuckFor_ = backingFor_ = 0;
    return Release();
  }
  float steer = 0, throttle = 0, brake = 0;
  if (backingFor_ > 0) {
    // Backing out of a dead end: the brake turns into reverse once the bike stands.
    backingFor_ -= dt;
    brake = 1;
    steer = static_cast<float>(backingSide_);
  } else {
    const Vec3 from = bike->position();
    const auto [best, bestClear] = ChooseHeading(choice_, lookAhead, [&](float off) {
      return ClearRoad(from, Quaternion::AngleAxis(off, Vector3::up) * fwd, lookAhead);
    });
    choice_ = best;
    steer = std::clamp(best / 35.f, -1.f, 1.f);
    // Slow down for the end of a street and for sharp turns.
    float target = bestClear < 14 || std::fabs(best) >= 45 ? 14.f : cruiseSpeed;
    throttle = c->speed < target ? 1.f : 0.f;
    brake = c->speed > target + 8 ? 1.f : 0.f;
    stuckFor_ = std::fabs(c->speed) < 2 ? stuckFor_ + dt : 0;
    if (c->speed > 10) backOuts_ = 0;
    if (stuckFor_ > 3) {
      stuckFor_ = 0;
      if (++backOuts_ > 3) {  // backing out does not free it: lift the bike with the reset button
        backOuts_ = 0;
        PadButton(SDL_CONTROLLER_BUTTON_X, resetHeld_ = true);
        return Release();
      }
      backingFor_ = 1.5f;
      backingSide_ = -backingSide_;  // the other way each time
    }
  }
  if (steer != steer_) Pad(SDL_CONTROLLER_AXIS_LEFTX, steer_ = steer);
  if (throttle != throttle_) Pad(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, throttle_ = throttle);
  if (brake != brake_) Pad(SDL_CONTROLLER_AXIS_TRIGGERLEFT, brake_ = brake);
}

}  // namespace game
