// Laying out a UTF-8 string inside a rectangle: lines split at '\n' and, when
// wrapping, at spaces; each line aligned horizontally and the block vertically.
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/ui/font.h"

namespace engine {
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};
}  // namespace engine
LS_ENUM(engine::TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
        "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight")

namespace engine {

struct TextStyle {
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;
  float lineSpacing = 1;
  float unitsPerPixel = 1;  // rectangle units per atlas pixel
};

// Glyph quads of `text` in the rectangle's space (min..max, y up), replacing `out`.
void LayoutText(const FontAtlas& atlas, std::string_view text, Vec2 rectMin, Vec2 rectMax,
                const TextStyle& style, std::vector<GlyphQuad>& out);

// Next code point of UTF-8 text at `i` (advanced past it); malformed bytes read as '?'.
std::uint32_t NextCodepoint(std::string_view text, size_t& i);

}  // namespace engine
