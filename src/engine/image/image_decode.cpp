#include "engine/image/image_decode.h"

#include "engine/image/stb_image_decode.h"

namespace engine {

bool DecodeImage(std::span<const unsigned char> bytes, PixelImage& image, std::string& error) {
  StbDecoded d = StbDecodeRgba(bytes, kMaxImagePixels);
  if (!d.error.empty()) {
    error = std::move(d.error);
    return false;
  }
  image.Assign(d.width, d.height, std::move(d.pixels));
  return true;
}

}  // namespace engine
