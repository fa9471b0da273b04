/*
 * Holds RGBA pixels that code can replace as a whole. Each constructor draws an id from a shared
 * counter, and pixel data enters through Assign, which checks the byte count against the size.
 * Both outcomes of Assign raise the version, so a holder of an earlier version can tell that the
 * content was reassigned.
 */
#include "engine/ui/pixel_buffer.h"

#include <atomic>
#include <string>

#include "engine/core/log.h"

namespace engine {
namespace {
std::uint64_t NextId() {
  static std::atomic<std::uint64_t> next{1};
  return next++;
}
}  // namespace

PixelBuffer::PixelBuffer() : id_(NextId()) {}

PixelBuffer::PixelBuffer(int width, int height, std::vector<std::uint8_t> rgba) : id_(NextId()) {
  Assign(width, height, std::move(rgba));
}

std::shared_ptr<PixelBuffer> PixelBuffer::Make(int width, int height, std::vector<std::uint8_t> rgba) {
  return std::make_shared<PixelBuffer>(width, height, std::move(rgba));
}

std::shared_ptr<PixelBuffer> PixelBuffer::Filled(int width, int height, std::uint32_t rgba) {
  if (width <= 0 || height <= 0) return std::make_shared<PixelBuffer>();
  std::vector<std::uint8_t> px(size_t(width) * size_t(height) * 4);
  // Red sits in the top byte: 0xFF8000FF gives 255, 128, 0, 255.
  for (size_t i = 0; i < px.size(); i += 4) {
    px[i] = std::uint8_t(rgba >> 24);
    px[i + 1] = std::uint8_t(rgba >> 16);
    px[i + 2] = std::uint8_t(rgba >> 8);
    px[i + 3] = std::uint8_t(rgba);
  }
  return Make(width, height, std::move(px));
}

bool PixelBuffer::Assign(int width, int height, std::vector<std::uint8_t> rgba) {
  // Negative sizes are tested first, as the casts to size_t would turn them into huge values.
  if (width < 0 || height < 0 || rgba.size() != size_t(width) * size_t(height) * 4) {
    Log::Error("PixelBuffer: " + std::to_string(rgba.size()) + " bytes do not make " + std::to_string(width) +
               "x" + std::to_string(height) + " RGBA pixels");
    // Rejected data leaves an empty buffer, not the previous picture.
    width_ = height_ = 0;
    pixels_.clear();
    Touch();
    return false;
  }
  width_ = width;
  height_ = height;
  pixels_ = std::move(rgba);
  Touch();
  return true;
}

void PixelBuffer::Touch() { ++version_; }

}  // namespace engine
