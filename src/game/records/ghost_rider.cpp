/*
 * Places its object each frame at the path's point for the time since Play. The position is worked
 * out afresh from the clock, so uneven frames add no drift.
 */
#include "game/records/ghost_rider.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"

namespace game {

using namespace engine;

LS_DEFINE_COMPONENT(GhostRider)

void GhostRider::Describe(TypeBuilder<GhostRider>&) {}

void GhostRider::Play(records::GhostPath path) {
  path_ = std::move(path);
  start_ = gameObject()->engine().time().time;
  // Puts the object on the first sample at once, without waiting for the next Update.
  Place();
}

void GhostRider::Update() { Place(); }

void GhostRider::Place() {
  if (path_.samples.empty()) return;
  const float t = static_cast<float>(gameObject()->engine().time().time - start_);
  const records::GhostSample s = path_.At(t);
  gameObject()->SetPositionAndRotation(s.position, Quaternion::Euler(0, s.heading, 0));
}

}  // namespace game
