/*
 * Adapts StbDecodeRgba to PixelImage: an empty error string means success, and only then do the
 * pixels move into the caller's image.
 */
#include "engine/net/image_decode.h"

#include "engine/net/stb_image_decode.h"

namespace engine {

bool DecodeImage(std::span<const unsigned char> bytes, PixelImage& image, std::string& error,
                 std::size_t maxPixels) {
  StbDecoded d = StbDecodeRgba(bytes, maxPixels);
  if (!d.error.empty()) {
    error = std::move(d.error);
    return false;
  }
  image.Assign(d.width, d.height, std::move(d.pixels));
  return true;
}

}  // namespace engine
