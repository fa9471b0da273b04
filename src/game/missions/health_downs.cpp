/*
 * Wears down the target's health bar while the player is within kReach, and completes the mission
 * when it is empty. Enabling the component shows and refills the bar and sets the manager's flags
 * for a new chase; disabling it hides the bar and stops the drain through enemyCarHealth.
 */
#include "game/missions/health_downs.h"

#include "engine/core/log.h"
#include "engine/ui/image.h"
#include "game/common/show.h"
#include "game/missions/mission_access.h"
#include "kit/car_controller.h"

namespace game {

using namespace engine;
using missions::Manager;

LS_DEFINE_COMPONENT(HealthDowns)

void HealthDowns::Describe(TypeBuilder<HealthDowns>& b) { b.op("call_win", &HealthDowns::call_win); }

void HealthDowns::OnEnable() {
  GameManager* gm = Manager();
  if (!gm) return;
  Show(gm->health_bar_enemy, true);
  gm->enemyCarHealth = true;
  gm->winnings = false;
  if (gm->enemyHealthImage) gm->enemyHealthImage->SetFillAmount(1);
}

void HealthDowns::OnDisable() {
  GameManager* gm = Manager();
  if (!gm) return;
  Show(gm->health_bar_enemy, false);
  gm->enemyCarHealth = false;
}

void HealthDowns::Update() {
  GameManager* gm = Manager();
  if (!gm || !gm->Player) return;
  if (glm::distance(gameObject()->position(), gm->Player->position()) > kReach || !gm->enemyCarHealth) return;
  Image* bar = gm->enemyHealthImage.get();
  if (!bar) return;
  // The drain is per frame, not per second: a full bar takes about 1053 frames (1 / 0.00095), some
  // 17.5 seconds at 60 frames a second.
  bar->SetFillAmount(bar->fillAmount() - kDrainPerFrame);
  // The exact comparison relies on SetFillAmount holding the fill at 0, since steps of 0.00095
  // down from 1 need not land on it.
  if (bar->fillAmount() == 0.f && !gm->winnings) {
    Log::Info("health decrease done");
    StopTarget();
    gm->reset_all_inputs();
    missions::EndOfMissionDisplay();
    missions::SetBikeDrag(10);
    Invoke("call_win", 2);
    gm->winnings = true;
  }
}

void HealthDowns::call_win() {
  // Stopped once more, in case something has set the car's speed again during the two-second wait.
  StopTarget();
  if (GameManager* gm = Manager()) gm->MissionComplete();
  missions::SetBikeDrag(5);
}

void HealthDowns::StopTarget() {
  if (auto* car = GetComponent<kit::CarController>()) car->SetTopSpeed(0);
}

}  // namespace game
