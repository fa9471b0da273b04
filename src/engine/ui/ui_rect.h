// UiRect: where a UI object sits inside its parent's rectangle, in canvas units
// (y up, origin at the parent's bottom-left). Anchors are fractions of the
// parent's rectangle; with both anchors equal the object has a fixed size
// (sizeDelta), with them apart it stretches and sizeDelta is added to the span.
// The object's own rotation (about z) and scale apply around the pivot.
// A UI object without a UiRect fills its parent.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"

namespace engine {

class UiRect : public Component {
  LS_COMPONENT(UiRect)
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};  // pivot relative to the anchors' reference point
  Vec2 sizeDelta{100, 100};

  // Fills the parent (anchors 0..1, no size delta).
  void Stretch();
  // Fixed size at one anchor point.
  void Place(Vec2 anchor, Vec2 position, Vec2 size);

  // Results of the last UI layout, in canvas units of the root canvas (y up):
  Vec2 layoutSize() const { return layoutSize_; }      // width and height
  Vec2 layoutCenter() const { return layoutCenter_; }  // centre of the rectangle

  static void Describe(TypeBuilder<UiRect>& b) {
    b.field("anchorMin", &UiRect::anchorMin)
        .field("anchorMax", &UiRect::anchorMax)
        .field("pivot", &UiRect::pivot)
        .field("anchoredPosition", &UiRect::anchoredPosition)
        .field("sizeDelta", &UiRect::sizeDelta);
  }

 private:
  friend class UiSystem;
  Vec2 layoutSize_{0};
  Vec2 layoutCenter_{0};
};

}  // namespace engine
