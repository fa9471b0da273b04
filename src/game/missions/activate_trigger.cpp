/*
 * Handles the rider entering a point of a delivery, with one of two outcomes chosen by the flags.
 * An end point shows its effect, takes the riding display away and completes the mission two
 * seconds later through win; a pick point opens the drop-off and switches itself off. EndPoint is
 * tested first, so an object with both flags acts as an end point, and MissionAssign turns both
 * outcomes off.
 */
#include "game/missions/activate_trigger.h"

#include "engine/core/log.h"
#include "engine/physics/box_collider.h"
#include "game/common/show.h"
#include "game/missions/mission_access.h"

namespace game {

using namespace engine;

LS_DEFINE_COMPONENT(ActivateTrigger)

void ActivateTrigger::Describe(TypeBuilder<ActivateTrigger>& b) {
  b.field("MissionNo", &ActivateTrigger::MissionNo)
      .field("MissionAssign", &ActivateTrigger::MissionAssign)
      .field("EndPoint", &ActivateTrigger::EndPoint)
      .field("PickPoint", &ActivateTrigger::PickPoint)
      .field("StartPoint", &ActivateTrigger::StartPoint)
      .field("particleEfect", &ActivateTrigger::particleEfect)
      .op("win", &ActivateTrigger::win);
}

void ActivateTrigger::OnTriggerEnter(Collider& other) {
  Log::Info("bikeEnterDown");
  if (!other.gameObject()->CompareTag(missions::kRiderTag)) return;
  Log::Info("bikeEnter");
  GameManager* gm = missions::Manager();
  if (MissionAssign) return;
  if (EndPoint) {
    Show(particleEfect, true);
    // Off at once, so that entering again during the two-second wait doesn't start the ending a
    // second time.
    if (auto* box = GetComponent<BoxCollider>()) box->SetEnabled(false);
    if (gm) gm->reset_all_inputs();
    missions::EndOfMissionDisplay();
    missions::SetBikeDrag(5);
    Invoke("win", 2);
  } else if (PickPoint) {
    // The drop-off is found by position: it has to be the fourth child (index 3) of the running
    // mission, so the order of the template's children matters.
    if (gm)
      if (GameObject* m = gm->CurrentMission.get())
        if (GameObject* dropOff = m->child(3)) dropOff->SetActive(true);
    gameObject()->SetActive(false);
  }
}

void ActivateTrigger::win() {
  if (GameManager* gm = missions::Manager()) gm->MissionComplete();
}

}  // namespace game
