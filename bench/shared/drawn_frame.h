// Helpers of the drawn-frame benches. The shadow pass is timed on its own over frames of its own,
// after the measured ones: timing it waits for the GL before and after it, which would lengthen
// the frames being measured. The process's CPU time counts the software rasteriser's threads too,
// so it compares runs on a busy machine better than the wall clock.
#pragma once

#include <epoxy/gl.h>

#include <ctime>

#include "engine/render/render_system.h"
#include "engine/render/screen.h"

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

// Mean fragments shaded per pixel of the screen (overdraw included) over `frames` calls of
// `frame`. Unlike the times, it does not change with the machine's load.
template <class Frame>
double ShadedPerPixel(engine::RenderSystem& render, Frame&& frame, int frames = 10) {
  render.CountShadedFragments(true);
  double total = 0;
  for (int i = 0; i < frames; ++i) {
    frame();
    total += double(render.stats().shadedFragments);
  }
  render.CountShadedFragments(false);
  return total / frames / (double(engine::Screen::width()) * engine::Screen::height());
}

// CPU seconds of every thread of the process so far.
inline double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

}  // namespace bench
