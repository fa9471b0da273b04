// Decoding PNG and JPEG bytes into a PixelImage: downloaded pictures, textures and
// UI sprites all come through here. The bytes may be hostile: decoding fails with a
// message, never crashes, refuses images above one pixel cap before allocating
// them, and refuses data that needs more memory than its declared size allows
// (a small file that inflates without end).
#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "engine/core/pixel_image.h"

namespace engine {

inline constexpr std::size_t kMaxImagePixels = std::size_t(4096) * 4096;  // 16 Mpx = 64 MB of RGBA

// What a decode may give.
struct DecodeLimits {
  std::size_t maxPixels = kMaxImagePixels;  // larger images are refused before any pixel is allocated
  // Above 0: a wider (taller) image is shrunk to this width (height) as it is decoded,
  // each side on its own. A picture drawn stretched over a widget of a fixed size
  // needs no more pixels than the widget, however large the file's picture is.
  int fitWidth = 0, fitHeight = 0;
};

// Decodes PNG or JPEG bytes into `image`. On failure the image is left unchanged
// and `error` says why (not an image, corrupt, too large...). Safe on any thread.
bool DecodeImage(std::span<const unsigned char> bytes, PixelImage& image, std::string& error,
                 const DecodeLimits& limits = {});

}  // namespace engine
