// MiniMap: a top-down map of the roads that are switched on now (renderers on `roadLayer`),
// drawn as UI rectangles inside `mapArea`, with `marker` placed at the target's position and
// turned to its heading. The roads are re-read when the set of active roads changes (a city
// switch); the target may change at any time (a new bike).
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/registry.h"

namespace kit {

class MiniMap : public engine::Component {
  LS_COMPONENT(MiniMap)
 public:
  engine::Ref<engine::GameObject> target;
  engine::Ref<engine::GameObject> mapArea;  // a UI object with a UiRect; roads go below it
  engine::Ref<engine::GameObject> marker;   // a UI object with a UiRect, drawn above the roads
  std::string roadLayer = "Road";
  engine::Color roadColor{0.85f, 0.85f, 0.85f, 0.9f};
  int maxRoads = 600;

  void SetTarget(engine::GameObject* t) { target = t; }
  // Re-reads the roads now.
  void Rebuild();
  int roadCount() const { return static_cast<int>(roads_.size()); }
  // Map point (canvas units inside mapArea, from its bottom-left) of a world position.
  engine::Vec2 MapPoint(engine::Vec3 world) const;

  void LateUpdate() override;
  static void Describe(engine::TypeBuilder<MiniMap>& b);

 private:
  size_t RoadSignature() const;
  std::vector<engine::Ref<engine::GameObject>> roads_;
  engine::Vec2 min_{0}, span_{1};
  engine::Vec2 size_{200, 200};
  size_t signature_ = 0;
  float sinceCheck_ = 1e9f;
};

}  // namespace kit
