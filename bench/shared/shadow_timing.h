// The shadow pass timed on its own over frames of its own, after the measured ones: timing it
// waits for the GL before and after it, which would lengthen the frames being measured.
#pragma once

#include <epoxy/gl.h>

#include "engine/render/render_system.h"

namespace bench {

// Mean milliseconds of the shadow pass over `frames` calls of `frame`.
template <class Frame>
double ShadowPassMilliseconds(engine::RenderSystem& render, Frame&& frame, int frames = 60) {
  render.TimeShadowPass(true);
  double total = 0;
  for (int i = 0; i < frames; ++i) {
    frame();
    glFinish();
    total += render.stats().shadowMilliseconds;
  }
  render.TimeShadowPass(false);
  return total / frames;
}

}  // namespace bench
