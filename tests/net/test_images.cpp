/*
 * Builds test images in memory. Each generator fills a tightly packed pixel array and passes it to
 * stb_image_write, which hands the encoded bytes to Append through a callback, so no file is
 * written. The first define compiles the library's implementation here, so no other source linked
 * with this one may do the same.
 */
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include "test_images.h"

#include <stb/stb_image_write.h>

namespace testimg {
namespace {
void Append(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<unsigned char>*>(context);
  auto* bytes = static_cast<unsigned char*>(data);
  // The encoder may call back several times for one image, so each piece goes at the end.
  out->insert(out->end(), bytes, bytes + size);
}
}  // namespace

std::vector<unsigned char> GradientPng(int w, int h) {
  std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      unsigned char* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
      // The cast keeps the low 8 bits, so the ramp repeats every 16 pixels: x = 15 gives 240 and x
      // = 16 gives 0 again.
      p[0] = static_cast<unsigned char>(x * 16);
      p[1] = static_cast<unsigned char>(y * 16);
      p[2] = 200;
      p[3] = 255;
    }
  std::vector<unsigned char> out;
  stbi_write_png_to_func(Append, &out, w, h, 4, pixels.data(), w * 4);
  return out;
}

std::vector<unsigned char> SolidJpeg(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 3);
  for (size_t i = 0; i < pixels.size(); i += 3) {
    pixels[i] = r;
    pixels[i + 1] = g;
    pixels[i + 2] = b;
  }
  std::vector<unsigned char> out;
  stbi_write_jpg_to_func(Append, &out, w, h, 3, pixels.data(), 95);
  return out;
}
}  // namespace testimg
