/*
 * Builds a table of one cull distance per layer from the named limits and hands it to the camera
 * on the same object. Changing RenderLimitData after Awake has no effect.
 */
#include "game/scene/limit_render_distance.h"

#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"

namespace game {

using namespace engine;

LS_DEFINE_COMPONENT(LimitRenderDistance)

void LimitRenderDistance::Describe(TypeBuilder<LimitRenderDistance>& b) {
  b.field("RenderLimitData", &LimitRenderDistance::RenderLimitData)
      .field("SelfCamera", &LimitRenderDistance::SelfCamera);
}

void LimitRenderDistance::Awake() {
  SelfCamera = GetComponent<Camera>();
  if (!SelfCamera) {
    Log::Error("LimitRenderDistance was not attached to a camera!");
    return;
  }
  std::vector<float> distances(Layers::Count, 0.f);  // 0: the camera's own far plane
  for (const auto& d : RenderLimitData) {
    int layer = Layers::NameToLayer(d.LayerName);
    // A negative index, cast to size_t, would write far outside the table, so that entry is
    // skipped. If a layer is listed twice, the later entry wins.
    if (layer >= 0) distances[static_cast<size_t>(layer)] = d.RenderDistance;
  }
  SelfCamera->SetLayerCullDistances(distances);
}

}  // namespace game
