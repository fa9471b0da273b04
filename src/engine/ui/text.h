// Text: a label drawn with a TrueType font at fontSize canvas units, aligned in
// its rectangle, wrapped at spaces when it does not fit (wrap), colour from
// Graphic. Texts do not catch the pointer unless raycastTarget is set.
#pragma once

#include <string>

#include "engine/ui/graphic.h"
#include "engine/ui/text_layout.h"

namespace engine {

class Text : public Graphic {
  LS_COMPONENT(Text)
 public:
  Text() { raycastTarget = false; }

  std::string text;
  int fontSize = 14;
  std::string font{Fonts::kDefault};  // "DejaVuSans", "DejaVuSans-Bold"...
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;
  float lineSpacing = 1;

  void SetText(std::string t) { text = std::move(t); }

  static void Describe(TypeBuilder<Text>& b) {
    b.base<Graphic>()
        .field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("font", &Text::font)
        .field("alignment", &Text::alignment)
        .field("wrap", &Text::wrap)
        .field("lineSpacing", &Text::lineSpacing);
  }
};

}  // namespace engine
