// Internal to lanesplit_image: the one door to stb_image (compiled alone in
// lanesplit_stb_image). PNG and JPEG only, from memory only, size-checked before
// any pixel is allocated, and every allocation stb makes counted against a budget
// that follows from the declared size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct StbDecoded {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;  // RGBA8
  std::string error;                 // empty on success
};

// Decodes `bytes` to RGBA8; images above `maxPixels` are refused.
StbDecoded StbDecodeRgba(std::span<const unsigned char> bytes, std::size_t maxPixels);

}  // namespace engine
