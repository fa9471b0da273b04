// PixelBuffer: RGBA8 pixels on the CPU (rows top to bottom) that the UI draws
// from: sprites, font atlases, downloaded banners. The GL side keeps its own
// copy keyed by id() and uploads again whenever version() changes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class PixelBuffer {
 public:
  PixelBuffer();  // empty (0 x 0)
  // width x height pixels, 4 * width * height bytes; a mismatched size leaves it empty (and logs).
  PixelBuffer(int width, int height, std::vector<std::uint8_t> rgba);
  static std::shared_ptr<PixelBuffer> Make(int width, int height, std::vector<std::uint8_t> rgba);
  // A width x height buffer of one colour (0xRRGGBBAA).
  static std::shared_ptr<PixelBuffer> Filled(int width, int height, std::uint32_t rgba);

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return pixels_.empty(); }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  // Replaces the pixels (same rules as the constructor); bumps version().
  bool Assign(int width, int height, std::vector<std::uint8_t> rgba);
  // Writable pixels; call Touch() after changing them.
  std::vector<std::uint8_t>& mutablePixels() { return pixels_; }
  void Touch();

  std::uint64_t id() const { return id_; }            // unique for the run, never reused
  std::uint64_t version() const { return version_; }  // changes with the pixels

 private:
  int width_ = 0, height_ = 0;
  std::vector<std::uint8_t> pixels_;
  std::uint64_t id_;
  std::uint64_t version_ = 1;
};

// What a graphic samples: CPU pixels, or a texture that already lives on the GPU
// (a render texture, whose rows run bottom to top). The GPU name is asked for at
// every draw, since a render texture gets its name late and a new one on resize.
struct TextureSource {
  std::shared_ptr<const PixelBuffer> pixels;
  std::function<unsigned()> glTexture;  // current GL texture name (0 = not ready); empty = none
  int width = 0, height = 0;
  bool flipY = false;  // rows bottom to top, as GL renders them

  bool empty() const { return !pixels && !glTexture; }
};

}  // namespace engine
