// The gameplay controller's calls into traffic and the cross-promotion feed, through their live
// single instances, which may be missing (a scene without traffic, a test).
#include "engine/core/game_object.h"
#include "game/crosspromo/vexil_manager.h"
#include "game/gameplay/ride_links.h"
#include "game/traffic/lane_manager.h"

namespace game::links::real {

namespace {
TrafficLaneManager* Traffic() { return TrafficLaneManager::Instance.get(); }
}  // namespace

void TrafficDespawnAll(engine::Engine&) {
  if (auto* t = Traffic()) t->DespawnAllTraffic();
}
void TrafficSetActiveMap(engine::Engine&, int mapId) {
  if (auto* t = Traffic()) t->SetActiveMap(mapId);
}
void TrafficAddMonitored(engine::Engine&, engine::Ref<engine::GameObject> anchor) {
  if (auto* t = Traffic(); t && anchor) t->AddMonitoredTransform(anchor.get());
}
void TrafficSpawnRandom(engine::Engine&) {
  if (auto* t = Traffic()) t->SpawnRandomTrafficVehicle(-1, -1);
}
int TrafficCount(engine::Engine&) {
  auto* t = Traffic();
  return t ? t->TotalAIVehicles : 0;
}

void CrossPromoResetMainBanners(engine::Engine&) {
  if (auto* v = Vexil_Manager::Instance.get()) v->ResetMainBanners();
}

}  // namespace game::links::real
