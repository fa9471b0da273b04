// RoadPlacement: on the root of a mission template or of the scene's level objects. Lands every
// RoadPoint below it (switched off or not) on the active city's streets when it is created, and
// again whenever the ride changes city (`followCity`). A chase also lands the controller's chase
// routes (`placeRoutes`) and hides the pickups and stunt objects while it runs (`hideLevelObjects`).
#pragma once

#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace game {

class RoadPlacement : public engine::Component {
  LS_COMPONENT(RoadPlacement)
 public:
  bool followCity = false;
  bool placeRoutes = false;
  bool hideLevelObjects = false;

  void Place();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  static void Describe(engine::TypeBuilder<RoadPlacement>& b);

 private:
  int placedCity_ = -1;
  unsigned placedCityObject_ = 0;
};

}  // namespace game
