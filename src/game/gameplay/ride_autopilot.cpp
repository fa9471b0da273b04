#include "game/gameplay/ride_autopilot.h"

#include <algorithm>
#include <array>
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
  const Vec3 from = bike->position();
  const auto [best, bestClear] = ChooseHeading(choice_, lookAhead, [&](float off) {
    return ClearRoad(from, Quaternion::AngleAxis(off, Vector3::up) * fwd, lookAhead);
  });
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
