// BikeGUI: a self-contained dashboard for the bike on its own object: speed, gear, rev needle and
// a boost bar shown by its horizontal scale.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/registry.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

class BikeGUI : public engine::Component {
  LS_COMPONENT(BikeGUI)
 public:
  engine::Ref<engine::Image> tachometerNeedle;
  engine::Ref<engine::Image> barShiftGUI;
  engine::Ref<engine::Text> speedText;
  engine::Ref<engine::Text> GearText;
  int gearst = 0;
  float thisAngle = -150;

  void Update() override;
  static void Describe(engine::TypeBuilder<BikeGUI>& b);
};

}  // namespace game
