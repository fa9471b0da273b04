/*
 * Reads the stored mission number when the chase target starts and hands the matching circuit from
 * the GameManager to the route follower on the same object. If the follower, the manager or the
 * circuit is missing, or the mission has no route here, the follower is left as it was.
 */
#include "game/missions/chase_route.h"

#include "engine/store/prefs.h"
#include "game/missions/mission_access.h"
#include "game/progress/keys.h"
#include "kit/route_follower.h"
#include "kit/waypoint_circuit.h"

namespace game {

using namespace engine;

LS_DEFINE_COMPONENT(ChaseRoute)

void ChaseRoute::Describe(TypeBuilder<ChaseRoute>&) {}

int ChaseRoute::RouteFor(int mNo) {
  switch (mNo) {
    case 3:
      return 0;
    case 7:
      return 1;
    case 11:
      return 2;
    default:
      return -1;
  }
}

// At the first frame: the mission number is stored just after the template is placed.
void ChaseRoute::Start() {
  auto* follower = GetComponent<kit::RouteFollower>();
  GameManager* gm = missions::Manager();
  int route = RouteFor(Prefs::GetInt(Keys::mNo, Keys::mNoDefault));
  if (!follower || !gm || route < 0) return;
  // The list may be too short or hold an empty reference; mission 11 uses index 2, so it needs at
  // least three entries.
  if (route < static_cast<int>(gm->waypointCircuits.size()) &&
      gm->waypointCircuits[static_cast<size_t>(route)])
    follower->SetCircuit(gm->waypointCircuits[static_cast<size_t>(route)].get());
}

}  // namespace game
