#include "game/gameplay/ride_autopilot.h"

#include <cmath>

#include "engine/core/layers.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "game/gameplay/game_manager.h"
#include "kit/motorbike_controller.h"

namespace game {

using namespace engine;

LS_DEFINE_COMPONENT(RideAutopilot)

void RideAutopilot::Describe(TypeBuilder<RideAutopilot>& b) {
  b.field("cruiseSpeed", &RideAutopilot::cruiseSpeed).field("lookAhead", &RideAutopilot::lookAhead);
}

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
}  // namespace

void RideAutopilot::Update() {
  GameManager* gm = GameManager::Instance.get();
  if (!gm || !gm->Player || Time::deltaTime() <= 0) return;
  GameObject* bike = gm->Player.get();
  auto* c = bike->GetComponent<kit::MotorbikeController>();
  if (!c) return;
  Vec3 fwd = bike->forward();
  fwd.y = 0;
  if (glm::length(fwd) < 1e-3f) return;
  fwd = glm::normalize(fwd);
  float bestScore = -1e9f, best = 0, bestClear = 0;
  for (float off = -90; off <= 90; off += 15) {
    Vec3 dir = Quaternion::AngleAxis(off, Vector3::up) * fwd;
    float clear = ClearRoad(bike->position(), dir, lookAhead);
    // Prefer going on as before: no dithering between equal streets.
    float score = clear - std::fabs(off) * 0.05f - std::fabs(off - choice_) * 0.08f;
    if (score > bestScore) bestScore = score, best = off, bestClear = clear;
  }
  choice_ = best;
  gm->Steering(Mathf::Clamp(best / 35.f, -1.f, 1.f));
  // Slow down for the end of a street and for sharp turns.
  float target = bestClear < 14 || std::fabs(best) >= 45 ? 14.f : cruiseSpeed;
  bool slow = c->speed < target;
  gm->Accelration(slow ? 1.f : 0.f);
  gm->Brake(c->speed > target + 8 ? 1.f : 0.f);
  stuckFor_ = std::fabs(c->speed) < 2 ? stuckFor_ + Time::deltaTime() : 0;
  if (stuckFor_ > 3 || bike->up().y < 0.5f) {
    stuckFor_ = 0;
    c->ResetBike();
    bike->SetForward(Quaternion::AngleAxis(90, Vector3::up) * fwd);  // try another street
  }
}

}  // namespace game
