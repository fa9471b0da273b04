// Internal to lanesplit_image: the one door to stb_image (compiled alone in
// lanesplit_stb_image). PNG and JPEG only, from memory only, size-checked before
// any pixel is allocated, and every allocation stb makes counted against a budget
// that follows from the declared size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace engine {

struct StbPixelsFree {
  void operator()(std::uint8_t* p) const;
};
using StbPixels = std::unique_ptr<std::uint8_t, StbPixelsFree>;

struct StbDecoded {
  int width = 0, height = 0;
  StbPixels pixels;   // RGBA8, width * height * 4 bytes, as stb made them (no copy)
  std::string error;  // empty on success
};

// Decodes `bytes` to RGBA8; images above `maxPixels` are refused.
StbDecoded StbDecodeRgba(std::span<const unsigned char> bytes, std::size_t maxPixels);

}  // namespace engine
