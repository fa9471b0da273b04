// Getting out of the water. The move happens behind a black cover so the jump is never seen, and
// a second splash during the fade must not start another one.
#include <limits>

#include "engine/core/log.h"
#include "engine/physics/rigidbody.h"
#include "game/common/show.h"
#include "game/gameplay/game_manager.h"
#include "kit/chase_camera.h"

namespace game {

using namespace engine;

void GameManager::DroppedIntoWater() {
  if (respawingOnce) return;
  respawingOnce = true;
  if (kit::ChaseCamera* c = Chase()) c->SetEnabled(false);  // the camera stays where it is
  reset_all_inputs();
  Reset_player();
  if (Rigidbody* rb = Player ? Player->GetComponent<Rigidbody>() : nullptr) rb->SetDrag(10);
  Fade_In_Out();
}

void GameManager::Fade_In_Out() { StartCoroutine(FadeInOutRoutine()); }

Routine GameManager::FadeInOutRoutine() {
  Show(BlackScreen, true);
  co_await WaitForSeconds{1};
  ReSpawn();
  co_await WaitForSeconds{1.5f};
  Show(BlackScreen, false);
  respawingOnce = false;
}

void GameManager::ReSpawn() {
  GameObject* bike = Player.get();
  if (!bike) return;
  // Every point the scene lists is searched; the distance table grows to hold them all. A city
  // switches off the points it has no place for and leaves them wherever they stood (the origin
  // is open water in the harbour town), so a switched-off point is never a way out.
  if (Dist.size() < Respawn_Objects.size()) Dist.resize(Respawn_Objects.size());
  const Vec3 from = bike->position();
  int chosen = -1;
  for (temp2 = 0; temp2 < static_cast<int>(Respawn_Objects.size()); ++temp2) {
    GameObject* point = Respawn_Objects[static_cast<size_t>(temp2)].get();
    if (point && !point->activeInHierarchy()) point = nullptr;
    float d = point ? glm::length(point->position() - from) : std::numeric_limits<float>::infinity();
    Dist[static_cast<size_t>(temp2)] = d;
    if (point && (chosen < 0 || d < Dist[static_cast<size_t>(chosen)])) chosen = temp2;  // first wins ties
  }
  if (chosen >= 0)
    bike->SetPosition(Respawn_Objects[static_cast<size_t>(chosen)]->position());
  else
    Log::Warning("Respawn: no respawn point is switched on; the bike stays where it fell in");
  if (kit::ChaseCamera* c = Chase()) c->SetEnabled(true);
  if (Rigidbody* rb = bike->GetComponent<Rigidbody>()) rb->SetDrag(0);
}

}  // namespace game
