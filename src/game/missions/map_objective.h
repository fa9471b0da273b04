// MapObjective: points the minimap at what the running mission wants reached next: the target
// vehicle of a chase, the pick-up or drop-off of a delivery, or the point of a course shown now.
// Missions know nothing of the map; the map knows nothing of missions.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/registry.h"
#include "kit/minimap.h"

namespace game {

// The object a mission built from `mission` wants the rider to reach now, or nullptr.
engine::GameObject* MissionObjective(engine::GameObject& mission);

class MapObjective : public engine::Component {
  LS_COMPONENT(MapObjective)
 public:
  engine::Ref<kit::MiniMap> map;

  void Update() override;
  static void Describe(engine::TypeBuilder<MapObjective>& b);
};

}  // namespace game
