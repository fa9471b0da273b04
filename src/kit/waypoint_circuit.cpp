/*
 * Maps waypoint indices to world positions and to the index that follows, with the closed flag
 * deciding what happens beyond either end.
 */
#include "kit/waypoint_circuit.h"

#include "engine/core/game_object.h"

namespace kit {

using namespace engine;

LS_DEFINE_COMPONENT(WaypointCircuit)

void WaypointCircuit::Describe(TypeBuilder<WaypointCircuit>& b) {
  b.field("waypoints", &WaypointCircuit::waypoints).field("closed", &WaypointCircuit::closed);
}

Vec3 WaypointCircuit::Point(int i) const {
  int n = count();
  if (n == 0) return gameObject()->position();
  // The second modulo handles negatives: with 4 points, -1 becomes 3 when closed and 0 when open.
  i = closed ? ((i % n) + n) % n : (i < 0 ? 0 : (i >= n ? n - 1 : i));
  GameObject* g = waypoints[static_cast<size_t>(i)].get();
  return g ? g->position() : gameObject()->position();
}

int WaypointCircuit::Next(int i) const {
  int n = count();
  if (n == 0) return -1;
  if (i + 1 < n) return i + 1;
  return closed ? 0 : -1;
}

}  // namespace kit
