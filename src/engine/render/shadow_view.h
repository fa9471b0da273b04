// Where this frame's sun shadows lie (internal to the render module). Two boxes, both seen from
// the light and on the same grid of texels:
//   - the still map holds the casters that stand still (those in the culling tree). It covers a
//     box around the first camera that draws to the screen and is kept between frames: drawn
//     again only when that box has drifted far from the one it was drawn for, the sun turned,
//     the quality level changed or a still caster changed;
//   - the others (the bike, traffic, anything that moved lately) are drawn every frame, only
//     within a smaller box around the camera, over a copy of the still map: one map is sampled.
// The render system culls the casters with the boxes and the GL back end draws and samples them.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/render_frame.h"

namespace engine {

// One shadow map's box, seen from the light. Both boxes lie on the same grid of texels.
struct ShadowBox {
  int size = 0;                 // texels along each side of the map
  Mat4 lightViewProjection{1};  // world to the light's clip space
  Frustum planes;               // the same, as planes, for culling the casters
  Vec3 center{0};               // world point the box is centred on
  Vec2 corner{0};               // the box's lowest x and y in the light's view, metres
};

struct ShadowView {
  bool on = false;
  int taps = 4;              // filtered taps per pixel when the shadow map is sampled
  float texel = 0;           // one texel in metres, the same in both maps
  float depth = 0;           // metres before and behind the centre along the light
  uint32_t cullingMask = 0;  // layers that cast: those the camera draws
  ShadowBox still;
  ShadowBox moving;          // the part of the still box the moving casters are culled for and drawn in
  bool redrawStill = false;  // the still map no longer fits: draw it again this frame
};

// Plans each frame's shadows; remembers what the still map was drawn for.
class ShadowPlanner {
 public:
  // Off when the quality level, the light or the cameras give no shadows. `stillVersion` changes
  // whenever a still caster does; `mapKept` says whether the still map drawn last still exists.
  const ShadowView& Plan(const std::vector<CameraView>& views, uint64_t stillVersion, bool mapKept);

 private:
  ShadowView view_;
  Vec3 toward_{0};
  uint64_t stillVersion_ = 0;
};

}  // namespace engine
