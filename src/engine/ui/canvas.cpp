/*
 * Keeps the list of enabled canvases and computes their scale; Awake numbers each canvas once,
 * while enabling and disabling add it to and remove it from the list.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

namespace engine {
LS_DEFINE_COMPONENT(Canvas)

namespace {
std::vector<Canvas*>& Live() {
  static std::vector<Canvas*> live;
  return live;
}
}  // namespace

const std::vector<Canvas*>& Canvas::live() { return Live(); }

void Canvas::Awake() {
  static unsigned long long next = 0;
  serial_ = ++next;
}

void Canvas::OnEnable() { Live().push_back(this); }

void Canvas::OnDisable() { std::erase(Live(), this); }

float Canvas::ScaleFor(float screenWidth, float screenHeight) const {
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenWidth <= 0 || screenHeight <= 0)
    return 1;
  float match = Mathf::Clamp01(matchWidthOrHeight);
  float logW = std::log2(screenWidth / referenceResolution.x);
  float logH = std::log2(screenHeight / referenceResolution.y);
  // A 2560x720 screen against 1280x720 at match 0.5 has logs 1 and 0, giving 2^0.5, about 1.41.
  return std::exp2(logW + (logH - logW) * match);
}

}  // namespace engine
