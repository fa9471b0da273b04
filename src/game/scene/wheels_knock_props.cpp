/*
 * Polls the bike's wheels for ground contact each physics step, using the list that Start gathers
 * once.
 */
#include "game/scene/wheels_knock_props.h"

#include "engine/core/game_object.h"
#include "engine/physics/physics_types.h"
#include "game/scene/unfreeze_on_collision.h"

namespace game {

using namespace engine;

LS_DEFINE_COMPONENT(WheelsKnockProps)

void WheelsKnockProps::Describe(TypeBuilder<WheelsKnockProps>&) {}

void WheelsKnockProps::Start() {
  for (WheelCollider* w : gameObject()->GetComponentsInChildren<WheelCollider>(true)) wheels_.emplace_back(w);
}

void WheelsKnockProps::FixedUpdate() {
  for (const Ref<WheelCollider>& w : wheels_) {
    WheelHit hit;
    // A wheel that is gone, off the ground or without a collider under it is skipped; the hit is
    // read only after these tests.
    if (!w || !w->GetGroundHit(hit) || !hit.collider) continue;
    if (auto* prop = hit.collider->gameObject()->GetComponent<UnfreezeOnCollision>();
        prop && !prop->HasTriggered)
      prop->KnockLoose();
  }
}

}  // namespace game
