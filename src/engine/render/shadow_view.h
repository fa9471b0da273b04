// Where this frame's sun shadow map lies (internal to the render module): a box around the
// first camera that draws to the screen, seen from the light. The render system culls the
// casters with it and the GL back end draws and samples the map.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/render_frame.h"

namespace engine {

struct ShadowView {
  bool on = false;
  int size = 0;                 // texels along each side of the map
  int taps = 4;                 // filtered taps per pixel when sampled
  Mat4 lightViewProjection{1};  // world to the light's clip space
  Frustum box;                  // the same, as planes, for culling the casters
  float texel = 0;              // one texel in metres
  float depth = 0;              // metres before and behind the centre along the light
  uint32_t cullingMask = 0;     // layers that cast: those the camera draws
  Vec3 center{0};               // world point the box is centred on
};

// Off when the quality level, the light or the cameras give no shadows.
ShadowView PlanShadows(const std::vector<CameraView>& views);

}  // namespace engine
