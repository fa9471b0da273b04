/*
 * Presets that overwrite the anchors, position and size of a rectangle. The pivot keeps its value
 * and decides which point of the rectangle lands on the position.
 */
#include "engine/ui/ui_rect.h"

namespace engine {
LS_DEFINE_COMPONENT(UiRect)

void UiRect::Stretch() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  anchoredPosition = {0, 0};
  sizeDelta = {0, 0};
}

void UiRect::Place(Vec2 anchor, Vec2 position, Vec2 size) {
  anchorMin = anchorMax = anchor;
  anchoredPosition = position;
  sizeDelta = size;
}

}  // namespace engine
