/*
 * Encodes a solid grey RGBA image as a PNG in memory; stb's function bodies are compiled here, so
 * no other source linked with it may define this macro.
 */
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include "banner_png.h"

#include <stb/stb_image_write.h>

#include <vector>

namespace cptest {

std::string BannerPng(int w, int h, unsigned char shade) {
  std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4, shade);
  // Byte 3 of each 4-byte pixel is alpha, which the fill had set to the shade.
  for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
  std::string out;
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), size);
      },
      &out, w, h, 4, pixels.data(), w * 4);
  return out;
}

}  // namespace cptest
