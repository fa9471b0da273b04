/*
 * Forwards the service calls to the lane manager, looking it up again on each call, so no pointer
 * to it is kept between calls.
 */
#include "game/traffic/lane_traffic.h"

#include "engine/core/game_object.h"
#include "game/traffic/lane_manager.h"

namespace game {

namespace {
TrafficLaneManager* Traffic() { return TrafficLaneManager::Instance.get(); }
}  // namespace

void LaneTraffic::DespawnAll() {
  if (auto* t = Traffic()) t->DespawnAllTraffic();
}
void LaneTraffic::SetActiveMap(int mapId) {
  if (auto* t = Traffic()) t->SetActiveMap(mapId);
}
void LaneTraffic::AddMonitored(engine::Ref<engine::GameObject> anchor) {
  if (auto* t = Traffic(); t && anchor) t->AddMonitoredTransform(anchor.get());
}
void LaneTraffic::SpawnRandom() {
  if (auto* t = Traffic()) t->SpawnRandomTrafficVehicle(-1, -1);
}
int LaneTraffic::Count() {
  auto* t = Traffic();
  return t ? t->TotalAIVehicles : 0;
}
void LaneTraffic::Positions(std::vector<engine::Vec3>& out) {
  // Cleared first, so without a manager the caller gets an empty list, not old positions.
  out.clear();
  // Vehicles whose object is gone or inactive are skipped, so places in `out` are not vehicle IDs.
  if (auto* t = Traffic())
    for (const VehicleTrafficData& car : t->CarObjects)
      if (const engine::GameObject* g = car.VehicleObj.get(); g && g->activeInHierarchy())
        out.push_back(g->position());
}

}  // namespace game
