// Canvas: the root of a screen overlay of UI objects. It scales with the
// screen: designed at referenceResolution, scaled by a blend (matchWidthOrHeight,
// 0 = width, 1 = height) of the width and height ratios taken in log space,
// so a canvas looks the same on any aspect. Switching the component off hides
// its whole tree and takes it out of hit-testing. Higher sortOrder draws on top.
// A Canvas below another Canvas is part of it (and can switch its subtree off).
// With safeArea (the default) a root canvas lays its content out clear of the strips
// that ReservedArea objects (advert banners, cross-promotion boxes) take; the adverts'
// own canvases turn it off.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"

namespace engine {

class Canvas : public Component {
  LS_COMPONENT(Canvas)
 public:
  Vec2 referenceResolution{1280, 720};
  float matchWidthOrHeight = 0.5f;
  int sortOrder = 0;
  bool safeArea = true;

  // Canvas units to screen pixels for a screen of width x height pixels.
  float ScaleFor(float screenWidth, float screenHeight) const;

  // Canvases active and enabled now (the UI walks these instead of searching every
  // component each frame).
  static const std::vector<Canvas*>& live();
  // Creation order: among equal sortOrder the older canvas draws first, however often
  // either is switched on and off.
  unsigned long long serial() const { return serial_; }
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  static void Describe(TypeBuilder<Canvas>& b) {
    b.field("referenceResolution", &Canvas::referenceResolution)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .field("sortOrder", &Canvas::sortOrder)
        .field("safeArea", &Canvas::safeArea);
  }

 private:
  unsigned long long serial_ = 0;
};

}  // namespace engine
