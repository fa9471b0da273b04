// Helpers of the drawn-frame benches. The shadow pass is timed on its own over frames of its own,
// after the measured ones: timing it waits for the GL before and after it, which would lengthen
// the frames being measured. The process's CPU time counts the software rasteriser's threads too,
// so it compares runs on a busy machine better than the wall clock.
#pragma once

#include <epoxy/gl.h>

#include <ctime>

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

// CPU seconds of every thread of the process so far.
inline double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

}  // namespace bench
