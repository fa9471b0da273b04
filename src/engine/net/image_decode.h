// Decoding downloaded bytes into a PixelImage. The bytes are hostile: decoding
// fails with a message, never crashes, and refuses images above a pixel cap
// before allocating them.
#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "engine/core/pixel_image.h"

namespace engine {

inline constexpr std::size_t kDefaultMaxImagePixels = std::size_t(16) << 20;  // 16 Mpx = 64 MB of RGBA

// Decodes PNG or JPEG bytes into `image`. On failure the image is left unchanged
// and `error` says why (not an image, corrupt, too large...).
bool DecodeImage(std::span<const unsigned char> bytes, PixelImage& image, std::string& error,
                 std::size_t maxPixels = kDefaultMaxImagePixels);

}  // namespace engine
