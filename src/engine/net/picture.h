// A decoded image: width x height RGBA8 pixels, rows top to bottom. A plain
// pixel buffer; a renderer keeps its own GPU copy and re-uploads when version()
// changes. Decoding takes hostile bytes: it fails with a message, never crashes,
// and refuses images above a pixel cap before allocating them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

class Picture {
 public:
  static constexpr std::size_t kDefaultMaxPixels = std::size_t(16) << 20;  // 16 Mpx = 64 MB of RGBA

  Picture() = default;  // empty (0 x 0)
  // A width x height image of one colour (0xRRGGBBAA), e.g. a blank banner placeholder.
  static Picture Filled(int width, int height, std::uint32_t rgba);

  // Decodes PNG or JPEG bytes into this image. On failure the image is left
  // unchanged and `error` says why (not an image, corrupt, too large...).
  bool Decode(std::span<const unsigned char> bytes, std::string& error,
              std::size_t maxPixels = kDefaultMaxPixels);

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return pixels_.empty(); }
  // RGBA8, 4 * width * height bytes.
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  // RGBA of one pixel (x from the left, y from the top); 0 outside the image.
  std::uint32_t PixelAt(int x, int y) const;
  // Changes whenever the pixels change; unique across all images of the run.
  std::uint64_t version() const { return version_; }

 private:
  void Assign(int width, int height, std::vector<std::uint8_t> pixels);

  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> pixels_;
  std::uint64_t version_ = 0;
};

}  // namespace engine
