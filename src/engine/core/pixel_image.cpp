/*
 * Keeps an image's size, bytes and version consistent: construction from bytes and replacement
 * both go through Assign, which checks the byte count and takes a new version from one shared
 * counter.
 */
#include "engine/core/pixel_image.h"

#include <atomic>
#include <string>

#include "engine/core/log.h"

namespace engine {
namespace {
// Images are filled on worker threads too (downloads), hence atomic.
std::uint64_t NextVersion() {
  static std::atomic<std::uint64_t> counter{0};
  // Increments before returning, so the first version is 1 and 0 stays free for images never
  // filled.
  return ++counter;
}
}  // namespace

PixelImage::PixelImage(int width, int height, std::vector<std::uint8_t> rgba) {
  Assign(width, height, std::move(rgba));
}

std::shared_ptr<PixelImage> PixelImage::Make(int width, int height, std::vector<std::uint8_t> rgba) {
  return std::make_shared<PixelImage>(width, height, std::move(rgba));
}

PixelImage PixelImage::Filled(int width, int height, std::uint32_t rgba) {
  // Must precede the cast below, where a negative size would become a huge unsigned one.
  if (width <= 0 || height <= 0) return PixelImage();
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    // Each cast keeps the low 8 bits: 0xFF8000FF is stored as 255, 128, 0, 255.
    pixels[i] = static_cast<std::uint8_t>(rgba >> 24);
    pixels[i + 1] = static_cast<std::uint8_t>(rgba >> 16);
    pixels[i + 2] = static_cast<std::uint8_t>(rgba >> 8);
    pixels[i + 3] = static_cast<std::uint8_t>(rgba);
  }
  return PixelImage(width, height, std::move(pixels));
}

std::uint32_t PixelImage::PixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  // In an image 4 pixels wide, x = 1, y = 2 gives (2 * 4 + 1) * 4 = byte 36.
  const std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 4;
  return std::uint32_t(pixels_[i]) << 24 | std::uint32_t(pixels_[i + 1]) << 16 |
         std::uint32_t(pixels_[i + 2]) << 8 | pixels_[i + 3];
}

bool PixelImage::Assign(int width, int height, std::vector<std::uint8_t> rgba) {
  if (width < 0 || height < 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) {
    Log::Error("PixelImage: " + std::to_string(rgba.size()) + " bytes do not make " + std::to_string(width) +
               "x" + std::to_string(height) + " RGBA pixels");
    // The old pixels are dropped too, and the new version makes GPU copies notice.
    width_ = height_ = 0;
    pixels_.clear();
    Touch();
    return false;
  }
  if (rgba.empty()) width = height = 0;  // one empty state, whatever size was asked for
  width_ = width;
  height_ = height;
  pixels_ = std::move(rgba);
  Touch();
  return true;
}

void PixelImage::Touch() { version_ = NextVersion(); }

}  // namespace engine
