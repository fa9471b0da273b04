/*
 * Touches the StaticType() of each UI component class below, so the linker keeps their
 * registrations; a new UI component that scene files name needs its own line in this function.
 */
#include "engine/ui/ui_types.h"

#include "engine/ui/blink_animator.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/reserved_area.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"

namespace engine {
void RegisterUiTypes() {
  UiRect::StaticType();
  Canvas::StaticType();
  Graphic::StaticType();
  Image::StaticType();
  RawImage::StaticType();
  Text::StaticType();
  Button::StaticType();
  BlinkAnimator::StaticType();
  ReservedArea::StaticType();
}
}  // namespace engine
