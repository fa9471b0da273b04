#include "game/scene/unfreeze_on_collision.h"

#include "engine/core/collision.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderer.h"

namespace game {

using namespace engine;

LS_DEFINE_COMPONENT(UnfreezeOnCollision)

void UnfreezeOnCollision::Describe(TypeBuilder<UnfreezeOnCollision>& b) {
  b.field("SelfRigidbody", &UnfreezeOnCollision::SelfRigidbody)
      .field("SelfRenderer", &UnfreezeOnCollision::SelfRenderer)
      .field("SelfCollider", &UnfreezeOnCollision::SelfCollider)
      .field("SpawnPosition", &UnfreezeOnCollision::SpawnPosition)
      .field("SpawnRotation", &UnfreezeOnCollision::SpawnRotation)
      .field("HasTriggered", &UnfreezeOnCollision::HasTriggered)
      .op("Show", &UnfreezeOnCollision::Show)
      .op("Hide", &UnfreezeOnCollision::Hide)
      .op("ResetObj", &UnfreezeOnCollision::ResetObj);
}

void UnfreezeOnCollision::Awake() {
  SelfRigidbody = GetComponent<Rigidbody>();
  SelfRenderer = GetComponent<Renderer>();
  SelfCollider = GetComponent<Collider>();
  SpawnPosition = gameObject()->position();
  SpawnRotation = gameObject()->rotation();
  Hide();
  ResetObj(true);
}

void UnfreezeOnCollision::Show() {
  if (SelfRenderer) SelfRenderer->SetEnabled(true);
}

void UnfreezeOnCollision::Hide() {
  if (SelfRenderer) SelfRenderer->SetEnabled(false);
}

void UnfreezeOnCollision::ResetObj(bool InitCall) {
  if (!HasTriggered && !InitCall) return;
  HasTriggered = false;
  Rigidbody* rb = SelfRigidbody.get();
  if (!rb) return;
  rb->SetUseGravity(false);
  rb->SetConstraints(RigidbodyConstraints::FreezeAll);
  if (InitCall) {
    rb->SetSolverIterations(1);
    rb->SetSolverVelocityIterations(1);
  } else {
    gameObject()->SetPositionAndRotation(SpawnPosition, SpawnRotation);
  }
  rb->Sleep();
}

void UnfreezeOnCollision::OnEnable() { ResetObj(false); }

void UnfreezeOnCollision::OnCollisionEnter(const Collision& collision) {
  if (HasTriggered) return;
  if (!collision.gameObject || !collision.gameObject->CompareTag("Player_collider")) return;
  if (Rigidbody* rb = SelfRigidbody.get()) {
    rb->SetConstraints(RigidbodyConstraints::None);
    rb->SetInterpolation(RigidbodyInterpolation::Interpolate);
    rb->SetUseGravity(true);
  }
  HasTriggered = true;
}

void UnfreezeOnCollision::OnBecameVisible() {
  Rigidbody* rb = SelfRigidbody.get();
  if (!rb) return;
  if (HasTriggered) {
    rb->SetInterpolation(RigidbodyInterpolation::Interpolate);
    return;
  }
  rb->SetDetectCollisions(true);
  if (SelfCollider) SelfCollider->SetEnabled(true);
  rb->SetIsKinematic(false);
}

void UnfreezeOnCollision::OnBecameInvisible() {
  Rigidbody* rb = SelfRigidbody.get();
  if (!rb) return;
  if (HasTriggered) {
    rb->SetInterpolation(RigidbodyInterpolation::None);
    return;
  }
  rb->SetDetectCollisions(false);
  if (SelfCollider) SelfCollider->SetEnabled(false);
  rb->SetIsKinematic(true);
}

}  // namespace game
