/*
 * Decodes image bytes to RGBA under a pixel limit, shrinks the result if it exceeds the fit size,
 * and hands the pixels to the image. A decoding error returns early and leaves the image
 * untouched.
 */
#include "engine/image/image_decode.h"

#include <algorithm>

#include "engine/image/image_shrink.h"
#include "engine/image/stb_image_decode.h"

namespace engine {

bool DecodeImage(std::span<const unsigned char> bytes, PixelImage& image, std::string& error,
                 const DecodeLimits& limits) {
  StbDecoded d = StbDecodeRgba(bytes, limits.maxPixels);
  if (!d.error.empty()) {
    error = std::move(d.error);
    return false;
  }
  // Each side is capped separately and never enlarged: 1000x400 with a 256x256 fit becomes
  // 256x256, so proportions can change.
  const int w = limits.fitWidth > 0 ? std::min(d.width, limits.fitWidth) : d.width;
  const int h = limits.fitHeight > 0 ? std::min(d.height, limits.fitHeight) : d.height;
  std::vector<std::uint8_t> pixels;
  if (w == d.width && h == d.height)
    pixels.assign(d.pixels.get(), d.pixels.get() + static_cast<std::size_t>(w) * h * 4);
  else
    pixels = ShrinkRgba(d.pixels.get(), d.width, d.height, w, h);
  d.pixels.reset();  // the full-size picture goes before the image takes the new one
  image.Assign(w, h, std::move(pixels));
  return true;
}

}  // namespace engine
