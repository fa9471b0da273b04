/*
 * Clamps the fill amount on write and gathers the fill settings for drawing; Simple images report
 * a full amount whatever is stored.
 */
#include "engine/ui/image.h"

#include <cmath>

namespace engine {
LS_DEFINE_COMPONENT(Image)

void Image::SetFillAmount(float amount) { fillAmount_ = std::isnan(amount) ? 0.f : Mathf::Clamp01(amount); }

FillSpec Image::fill() const {
  FillSpec f;
  f.method = fillMethod;
  f.origin = fillOrigin;
  f.clockwise = fillClockwise;
  f.amount = imageType == ImageType::Filled ? fillAmount_ : 1.f;
  return f;
}

}  // namespace engine
