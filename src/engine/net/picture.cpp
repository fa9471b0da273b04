/*
 * Builds pictures from one colour or from encoded bytes and reads single pixels back. Filled and
 * Decode both end in Assign, which sets size, pixels and version together.
 */
#include "engine/net/picture.h"

#include <atomic>
#include <climits>

#include "engine/net/stb_image_decode.h"

namespace engine {
namespace {
// Starts at 1, so 0 remains the version of a picture never assigned; the atomic keeps two threads
// from drawing the same number.
std::uint64_t NextVersion() {
  static std::atomic<std::uint64_t> counter{0};
  return ++counter;
}
}  // namespace

Picture Picture::Filled(int width, int height, std::uint32_t rgba) {
  Picture image;
  if (width <= 0 || height <= 0) return image;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    // 0x11223344 is stored as the bytes 11 22 33 44, whatever the machine's byte order.
    pixels[i] = static_cast<std::uint8_t>(rgba >> 24);
    pixels[i + 1] = static_cast<std::uint8_t>(rgba >> 16);
    pixels[i + 2] = static_cast<std::uint8_t>(rgba >> 8);
    pixels[i + 3] = static_cast<std::uint8_t>(rgba);
  }
  image.Assign(width, height, std::move(pixels));
  return image;
}

bool Picture::Decode(std::span<const unsigned char> bytes, std::string& error, std::size_t maxPixels) {
  StbDecoded d = StbDecodeRgba(bytes, maxPixels);
  if (!d.error.empty()) {
    error = std::move(d.error);
    return false;
  }
  Assign(d.width, d.height, std::move(d.pixels));
  return true;
}

std::uint32_t Picture::PixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  // In a picture 4 wide, x = 2, y = 1 gives (1 * 4 + 2) * 4 = byte 24.
  const std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 4;
  return std::uint32_t(pixels_[i]) << 24 | std::uint32_t(pixels_[i + 1]) << 16 |
         std::uint32_t(pixels_[i + 2]) << 8 | pixels_[i + 3];
}

void Picture::Assign(int width, int height, std::vector<std::uint8_t> pixels) {
  width_ = width;
  height_ = height;
  pixels_ = std::move(pixels);
  version_ = NextVersion();
}

}  // namespace engine
