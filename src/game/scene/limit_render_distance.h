// LimitRenderDistance: on a camera, draws each named layer only up to its own distance. The
// distances are handed to the camera once, when the component is created.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/registry.h"

namespace engine {
class Camera;
}

namespace game {

struct LayerRenderLimitData {
  std::string LayerName;
  float RenderDistance = 200;
  static void Describe(engine::RecordBuilder<LayerRenderLimitData>& b) {
    b.field("LayerName", &LayerRenderLimitData::LayerName)
        .field("RenderDistance", &LayerRenderLimitData::RenderDistance);
  }
};

class LimitRenderDistance : public engine::Component {
  LS_COMPONENT(LimitRenderDistance)
 public:
  std::vector<LayerRenderLimitData> RenderLimitData;
  engine::Ref<engine::Camera> SelfCamera;

  void Awake() override;
  static void Describe(engine::TypeBuilder<LimitRenderDistance>& b);
};

}  // namespace game
