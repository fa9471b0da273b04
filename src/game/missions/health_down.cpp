/*
 * Fails the mission once the player is kEscapeDistance or more from this object. Update does
 * nothing until startDistBool is set, then writes the distance to the label each frame. The
 * manager's winning flag, cleared in Start, lets the ending begin only once.
 */
#include "game/missions/health_down.h"

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/ui/text.h"
#include "game/common/show.h"
#include "game/missions/mission_access.h"

namespace game {

using namespace engine;
using missions::Manager;

LS_DEFINE_COMPONENT(HealthDown)

void HealthDown::Describe(TypeBuilder<HealthDown>& b) { b.op("call_win", &HealthDown::call_win); }

void HealthDown::Start() {
  if (GameManager* gm = Manager()) gm->winning = false;
}

void HealthDown::OnEnable() {
  if (GameManager* gm = Manager()) Show(gm->dist_bar_enemy, true);
}

void HealthDown::OnDisable() {
  if (GameManager* gm = Manager()) Show(gm->dist_bar_enemy, false);
}

void HealthDown::Update() {
  GameManager* gm = Manager();
  if (!gm || !gm->startDistBool || !gm->Player) return;
  float d = glm::distance(gameObject()->position(), gm->Player->position());
  // Rounded for the label only: at 149.6 it reads 150, yet the chase goes on because the test
  // below uses d itself.
  if (gm->distText) gm->distText->text = std::to_string(std::lround(d));
  if (d >= kEscapeDistance && !gm->winning) {
    Log::Info("health decrease done");
    gm->reset_all_inputs();
    missions::EndOfMissionDisplay();
    missions::SetBikeDrag(10);
    Invoke("call_win", 2);
    // Update keeps running during the two-second wait; without this flag each frame out of range
    // would schedule another call_win.
    gm->winning = true;
  }
}

// The target got away: the keep-up is lost.
void HealthDown::call_win() {
  if (GameManager* gm = Manager()) gm->MissionFailed();
}

}  // namespace game
