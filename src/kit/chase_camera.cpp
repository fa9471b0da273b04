#include "kit/chase_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/render/renderer.h"

namespace kit {

using namespace engine;

LS_DEFINE_COMPONENT(ChaseCamera)

void ChaseCamera::Describe(TypeBuilder<ChaseCamera>& b) {
  b.field("target", &ChaseCamera::target)
      .field("views", &ChaseCamera::views)
      .field("view", &ChaseCamera::view)
      .field("obstacleLayers", &ChaseCamera::obstacleLayers)
      .field("probeRadius", &ChaseCamera::probeRadius)
      .field("minDistance", &ChaseCamera::minDistance)
      .property("targetHidden", [](const ChaseCamera& c) { return c.targetHidden(); })
      .op("NextView", &ChaseCamera::NextView)
      .op("Snap", &ChaseCamera::Snap);
}

namespace {
constexpr float kLiftStep = 10;  // degrees tried at a time when rising over the rider
constexpr float kMaxElevation = 80;
constexpr float kLiftRate = 4;     // per second, settling back down
constexpr float kBoomOutRate = 3;  // per second, easing back out once a wall is passed
constexpr float kEpsilon = 1e-3f;

float Ease(float rate, float dt) { return 1 - std::exp(-rate * dt); }

Vec3 Direction(float yawDeg, float elevationDeg) {
  const float yaw = glm::radians(yawDeg), el = glm::radians(elevationDeg);
  return {std::sin(yaw) * std::cos(el), std::sin(el), std::cos(yaw) * std::cos(el)};
}
}  // namespace

void ChaseCamera::SetTarget(GameObject* t) {
  HideTarget(false);
  target = t;
  snap_ = true;
}

void ChaseCamera::NextView() {
  if (views.empty()) return;
  view = (view + 1) % static_cast<int>(views.size());
  snap_ = true;
}

void ChaseCamera::Snap() { snap_ = true; }

void ChaseCamera::OnEnable() { snap_ = true; }

void ChaseCamera::OnDisable() { HideTarget(false); }

Vec3 ChaseCamera::Heading() {
  // Heading only: the camera does not roll or pitch with the bike's lean and bumps. A bike on its
  // nose or its back has no heading worth following: the last one holds.
  Vec3 fwd = target->forward();
  fwd.y = 0;
  if (glm::length(fwd) > 0.3f) heading_ = glm::normalize(fwd);
  return heading_;
}

LayerMask ChaseCamera::Obstacles() const {
  LayerMask mask{0};
  for (const auto& n : obstacleLayers) mask.value |= LayerMask::Of(Layers::NameToLayer(n)).value;
  return mask;
}

Vec3 ChaseCamera::ClearOrigin(Vec3 pivot, Vec3 fwd) const {
  // A bike scraping along a wall has its middle closer to it than the probe is wide: cast from
  // beside it or above it instead.
  const LayerMask mask = Obstacles();
  const Vec3 right = glm::cross(Vector3::up, fwd) * probeRadius;
  for (Vec3 at : {pivot, pivot + right, pivot - right, pivot + Vec3(0, 2 * probeRadius, 0)})
    if (mask.value == 0 ||
        Physics::OverlapSphere(at, probeRadius, mask, QueryTriggerInteraction::Ignore).empty())
      return at;
  return pivot;
}

float ChaseCamera::Free(Vec3 from, Vec3 dir, float length) const {
  const LayerMask mask = Obstacles();
  if (mask.value == 0 || length < kEpsilon) return length;
  RaycastHit hit;
  float free = length;
  if (Physics::SphereCast(from, probeRadius, dir, hit, length, mask, QueryTriggerInteraction::Ignore))
    free = std::max(0.f, hit.distance - 0.05f);
  // A cast reports nothing for what its sphere starts in: check where it ends and step back.
  const float step = std::max(0.25f, free / 8);
  while (
      free > 0 &&
      !Physics::OverlapSphere(from + dir * free, probeRadius, mask, QueryTriggerInteraction::Ignore).empty())
    free = std::max(0.f, free - step);
  return free;
}

void ChaseCamera::HideTarget(bool hide) {
  if (hide == hiding_) return;
  hiding_ = hide;
  if (hide && target) {
    for (Renderer* r : target->GetComponentsInChildren<Renderer>())
      if (r->enabled()) {
        r->SetEnabled(false);
        hidden_.emplace_back(r);
      }
  } else {
    for (auto& r : hidden_)
      if (r) r->SetEnabled(true);
    hidden_.clear();
  }
}

void ChaseCamera::LateUpdate() {
  if (!target || views.empty()) return;
  const ChaseView& v = views[static_cast<size_t>(view) % views.size()];
  const float dt = Time::deltaTime();
  const float k = snap_ ? 1.f : Ease(v.smoothing, dt);
  GameObject* g = gameObject();
  const Vec3 fwd = Heading();
  const Vec3 pivot = target->position() + Vec3(0, v.lookHeight, 0);
  const Vec3 lookAt = pivot + fwd * (v.distance < 0 ? 10.f : 2.f);
  const Vec3 wanted = pivot - fwd * v.distance + Vec3(0, v.height - v.lookHeight, 0);

  if (v.distance < minDistance) {  // the rider's own eyes: inside the rider by design
    HideTarget(false);
    g->SetPosition(snap_ ? wanted : Vector3::Lerp(g->position(), wanted, k));
    snap_ = false;
    if (glm::length(lookAt - g->position()) > kEpsilon) g->LookAt(lookAt);
    return;
  }

  // Swing round the pivot rather than cut across: heading, distance and height ease apart.
  Vec3 off = snap_ ? wanted - pivot : chase_ - pivot;
  const float flatNow = std::hypot(off.x, off.z);
  const float yawWanted = glm::degrees(std::atan2(-fwd.x, -fwd.z));
  const float yawNow = flatNow > kEpsilon ? glm::degrees(std::atan2(off.x, off.z)) : yawWanted;
  const float yaw = Mathf::LerpAngle(yawNow, yawWanted, k);
  const float flat = Mathf::Lerp(flatNow, v.distance, k);
  const float up = Mathf::Lerp(off.y, v.height - v.lookHeight, k);
  off = Vec3(std::sin(glm::radians(yaw)) * flat, up, std::cos(glm::radians(yaw)) * flat);
  if (glm::length(off) < kEpsilon) off = wanted - pivot;
  const float length = std::max(glm::length(off), minDistance);
  const float elevation = glm::degrees(std::asin(Mathf::Clamp(off.y / glm::length(off), -1.f, 1.f)));
  chase_ = pivot + off / glm::length(off) * length;

  // Room to the walls: the lowest angle over the rider that leaves the minimum distance.
  const Vec3 from = ClearOrigin(pivot, fwd);
  float needed = 0;
  const float maxLift = std::max(0.f, kMaxElevation - elevation);
  while (needed < maxLift && Free(from, Direction(yaw, elevation + needed), length) < minDistance)
    needed = std::min(maxLift, needed + kLiftStep);
  // Up at once (a wall closing in moves it a little each frame), back down gently.
  lift_ = snap_ || needed > lift_ ? needed : lift_ + (needed - lift_) * Ease(kLiftRate, dt);
  const Vec3 dir = Direction(yaw, elevation + lift_);
  const float free = Free(from, dir, length);
  const bool heldIn = boom_ < boomWas_ - 0.01f;  // a wall kept the camera in last frame
  boom_ = snap_ || free < boom_ || !heldIn ? free : boom_ + (free - boom_) * Ease(kBoomOutRate, dt);
  boomWas_ = length;
  snap_ = false;
  const Vec3 pos = from + dir * boom_;
  g->SetPosition(pos);
  HideTarget(glm::length(pos - pivot) < minDistance - 0.05f);
  if (glm::length(lookAt - pos) > kEpsilon) g->LookAt(lookAt);
}

}  // namespace kit
