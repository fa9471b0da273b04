// PixelImage: RGBA8 pixels on the CPU, rows top to bottom; what materials, UI
// sprites and downloaded pictures all hold. A GPU copy is keyed by the image and
// uploaded again whenever version() changes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class PixelImage {
 public:
  PixelImage() = default;  // empty (0 x 0), version 0
  // width x height pixels, 4 * width * height bytes; a mismatched size leaves it empty (and logs).
  PixelImage(int width, int height, std::vector<std::uint8_t> rgba);
  // The same, shared (how materials and the UI hold images).
  static std::shared_ptr<PixelImage> Make(int width, int height, std::vector<std::uint8_t> rgba);
  // A width x height image of one colour (0xRRGGBBAA); empty for a size of 0 or less.
  static PixelImage Filled(int width, int height, std::uint32_t rgba);

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return pixels_.empty(); }
  // RGBA8, 4 * width * height bytes, the top row first.
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  // RGBA of one pixel (x from the left, y from the top); 0 outside the image.
  std::uint32_t PixelAt(int x, int y) const;

  // Replaces the pixels (same rules as the constructor; false and empty on a bad size); new version().
  bool Assign(int width, int height, std::vector<std::uint8_t> rgba);
  // Writable pixels (keep the size); call Touch() after changing them.
  std::vector<std::uint8_t>& mutablePixels() { return pixels_; }
  // Gives the image a new version so GPU copies refresh.
  void Touch();

  // Changes whenever the pixels change; unique across all images of the run (0 = never filled).
  std::uint64_t version() const { return version_; }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> pixels_;
  std::uint64_t version_ = 0;
};

}  // namespace engine
