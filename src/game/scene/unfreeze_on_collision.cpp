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
      .op("ResetObj", &UnfreezeOnCollision::ResetObj)
      .op("KnockLoose", &UnfreezeOnCollision::KnockLoose);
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

namespace {
// Only the rider's box carries the tag, and it sits above a cone or a crate: the bike's frame
// meets the prop first. Any collider of the body that carries the rider counts; traffic and
// other props do not.
bool PartOfTheRider(const Collider* other) {
  if (!other) return false;
  if (other->gameObject()->CompareTag("Player_collider")) return true;
  const Rigidbody* body = other->attachedRigidbody();
  if (!body) return false;
  for (const Collider* part : body->gameObject()->GetComponentsInChildren<Collider>())
    if (part->attachedRigidbody() == body && part->gameObject()->CompareTag("Player_collider")) return true;
  return false;
}
}  // namespace

void UnfreezeOnCollision::OnCollisionEnter(const Collision& collision) {
  if (HasTriggered || !PartOfTheRider(collision.collider)) return;
  KnockLoose();
  if (Rigidbody* rb = SelfRigidbody.get()) ShareTheHit(*rb, collision);
}

void UnfreezeOnCollision::KnockLoose() {
  if (Rigidbody* rb = SelfRigidbody.get()) {
    rb->SetConstraints(RigidbodyConstraints::None);
    rb->SetInterpolation(RigidbodyInterpolation::Interpolate);
    rb->SetUseGravity(true);
  }
  HasTriggered = true;
}

// The step that brought the bike here met the prop still frozen, as solid as a wall. The bike
// gets back the speed it had, less what a prop of this weight takes from it along the contact,
// and the prop moves off with that.
void UnfreezeOnCollision::ShareTheHit(Rigidbody& self, const Collision& collision) {
  Rigidbody* bike = collision.collider ? collision.collider->attachedRigidbody() : nullptr;
  if (!bike || bike->isKinematic() || collision.contacts.empty()) return;
  const Vec3 before = -collision.relativeVelocity;                        // the prop stood still
  const Vec3 n = Vector3::Normalized(collision.contacts.front().normal);  // from the bike into the prop
  const float closing = glm::dot(before, n);
  if (closing <= 0 || glm::length(n) < 0.5f) return;
  const float propShare = self.mass() / (self.mass() + bike->mass());
  bike->SetVelocity(before - n * (closing * propShare));
  self.SetVelocity(n * (closing * (1 - propShare)));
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
