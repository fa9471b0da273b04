/*
 * Sets the chase target's top speed by what touches it: 0 at an object tagged "lastpoint",
 * kChaseSpeed when the rider arrives. The arrival also sets startDistBool on the GameManager,
 * which HealthDown waits for before it measures the distance.
 */
#include "game/missions/collision_detections.h"

#include "engine/core/log.h"
#include "engine/physics/box_collider.h"
#include "game/missions/mission_access.h"
#include "kit/car_controller.h"

namespace game {

using namespace engine;

LS_DEFINE_COMPONENT(CollisionDetections)

void CollisionDetections::Describe(TypeBuilder<CollisionDetections>&) {}

void CollisionDetections::OnTriggerEnter(Collider& other) {
  GameObject* o = other.gameObject();
  auto* car = GetComponent<kit::CarController>();
  if (o->CompareTag("lastpoint")) {
    Log::Info("is this calling for endPoint");
    if (car) car->SetTopSpeed(0);
  }
  if (o->CompareTag(missions::kRiderTag)) {
    Log::Info("is this calling for endPoint");
    if (car) car->SetTopSpeed(kChaseSpeed);
    if (GameManager* gm = missions::Manager()) {
      gm->startDistBool = true;
      // Index 1 is the mission's second child, so the template's child order matters here too.
      if (GameObject* m = gm->CurrentMission.get())
        if (GameObject* second = m->child(1)) second->SetActive(true);
    }
    if (auto* box = GetComponent<BoxCollider>()) box->SetEnabled(false);
  }
}

}  // namespace game
