// Graphic: the base of everything the UI draws on a UiRect (Image, RawImage,
// Text). raycastTarget graphics catch the pointer: they block what lies under
// them and pass the press to the nearest Button on their object or above it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"

namespace engine {

class Graphic : public Component {
  LS_COMPONENT(Graphic)
 public:
  Color color{1, 1, 1, 1};
  bool raycastTarget = true;

  // Alpha factor set by animations (BlinkAnimator) on top of color.a; 1 when none runs.
  float animatedAlpha() const { return animatedAlpha_; }
  void SetAnimatedAlpha(float a) { animatedAlpha_ = a; }
  // The colour drawn this frame: color with the animated alpha applied.
  Color drawColor() const { return {color.r, color.g, color.b, color.a * animatedAlpha_}; }

  void SetColor(Color c) { color = c; }

  static void Describe(TypeBuilder<Graphic>& b) {
    b.field("color", &Graphic::color).field("raycastTarget", &Graphic::raycastTarget);
  }

 private:
  float animatedAlpha_ = 1;
};

}  // namespace engine
