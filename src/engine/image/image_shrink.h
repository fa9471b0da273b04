// Shrinking RGBA8 pixels by averaging the source pixels each output pixel covers.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// `rgba` holds w x h pixels, rows top to bottom; the result toW x toH pixels, each
// the average of the source block it covers (colour weighted by alpha, so clear
// pixels lend no colour to an edge). Requires 0 < toW <= w and 0 < toH <= h.
std::vector<std::uint8_t> ShrinkRgba(const std::uint8_t* rgba, int w, int h, int toW, int toH);

}  // namespace engine
