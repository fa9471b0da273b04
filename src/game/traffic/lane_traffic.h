// The traffic service on the lane manager's live single instance, which may be missing (a scene
// without traffic): then every call does nothing and the count is 0.
#pragma once

#include "game/services/services.h"

namespace game {

class LaneTraffic : public TrafficService {
 public:
  void DespawnAll() override;
  void SetActiveMap(int mapId) override;
  void AddMonitored(engine::Ref<engine::GameObject> anchor) override;
  void SpawnRandom() override;
  int Count() override;
  void Positions(std::vector<engine::Vec3>& out) override;
};

}  // namespace game
