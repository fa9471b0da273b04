/*
 * Pays the rider who enters, has the GameManager refresh the cash and play its sound if there is
 * one, then puts the pickup into its spent state. Check_status is that last step alone: called by
 * its operation name, it spends the pickup without paying.
 */
#include "game/missions/cash_pickers.h"

#include "engine/core/engine.h"
#include "engine/physics/box_collider.h"
#include "game/missions/mission_access.h"
#include "game/progress/coins.h"

namespace game {

using namespace engine;

LS_DEFINE_COMPONENT(cash_pickers)

void cash_pickers::Describe(TypeBuilder<cash_pickers>& b) {
  b.op("Check_status", &cash_pickers::Check_status);
}

void cash_pickers::OnTriggerEnter(Collider& other) {
  if (!other.gameObject()->CompareTag(missions::kRiderTag)) return;
  AddCoins(kCoins);
  if (auto* gm = gameObject()->engine().FindObjectOfType<GameManager>()) {
    gm->update_cash();
    gm->GetBoxSound();
  }
  Check_status();
}

void cash_pickers::Check_status() {
  GameObject& g = *gameObject();
  // Sets the scale instead of multiplying it, so a second call leaves the remains at the same half
  // size.
  if (GameObject* rest = g.child(1)) rest->SetLocalScale(Vec3(0.5f));
  if (GameObject* coin = g.child(0)) coin->SetActive(false);
  if (auto* box = GetComponent<BoxCollider>()) box->SetEnabled(false);
}

}  // namespace game
