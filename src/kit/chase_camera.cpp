#include "kit/chase_camera.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/physics/physics.h"

namespace kit {

using namespace engine;

LS_DEFINE_COMPONENT(ChaseCamera)

void ChaseCamera::Describe(TypeBuilder<ChaseCamera>& b) {
  b.field("target", &ChaseCamera::target)
      .field("views", &ChaseCamera::views)
      .field("view", &ChaseCamera::view)
      .field("obstacleLayers", &ChaseCamera::obstacleLayers)
      .field("probeRadius", &ChaseCamera::probeRadius)
      .op("NextView", &ChaseCamera::NextView)
      .op("Snap", &ChaseCamera::Snap);
}

void ChaseCamera::SetTarget(GameObject* t) {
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

Vec3 ChaseCamera::Wanted(Vec3& lookAt) const {
  const ChaseView& v = views[static_cast<size_t>(view) % views.size()];
  GameObject* t = target.get();
  // Heading only: the camera does not roll or pitch with the bike's lean and bumps.
  Vec3 fwd = t->forward();
  fwd.y = 0;
  fwd = glm::length(fwd) > 1e-3f ? glm::normalize(fwd) : Vec3(0, 0, 1);
  Vec3 base = t->position();
  lookAt = base + Vec3(0, v.lookHeight, 0) + fwd * (v.distance < 0 ? 10.f : 2.f);
  return base - fwd * v.distance + Vec3(0, v.height, 0);
}

Vec3 ChaseCamera::Unblocked(Vec3 from, Vec3 to) const {
  LayerMask mask{0};
  for (const auto& n : obstacleLayers) mask.value |= LayerMask::Of(Layers::NameToLayer(n)).value;
  Vec3 d = to - from;
  float len = glm::length(d);
  if (len < 1e-3f || mask.value == 0) return to;
  RaycastHit hit;
  if (Physics::SphereCast(from, probeRadius, d / len, hit, len, mask, QueryTriggerInteraction::Ignore))
    return from + d / len * std::max(0.2f, hit.distance - 0.1f);
  return to;
}

void ChaseCamera::LateUpdate() {
  if (!target || views.empty()) return;
  const ChaseView& v = views[static_cast<size_t>(view) % views.size()];
  Vec3 lookAt;
  Vec3 wanted = Wanted(lookAt);
  GameObject* g = gameObject();
  Vec3 pos =
      snap_ ? wanted : Vector3::Lerp(g->position(), wanted, 1 - std::exp(-v.smoothing * Time::deltaTime()));
  snap_ = false;
  Vec3 pivot = target->position() + Vec3(0, v.lookHeight, 0);
  pos = Unblocked(pivot, pos);
  g->SetPosition(pos);
  if (glm::length(lookAt - pos) > 1e-3f) g->LookAt(lookAt);
}

}  // namespace kit
