// Small encoded images for the tests, made with stb_image_write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace testimg {
// A w x h PNG whose pixel (x, y) is RGBA (x*16, y*16, 200, 255).
std::vector<unsigned char> GradientPng(int w, int h);
// A w x h PNG of the given RGBA pixels, rows top to bottom.
std::vector<unsigned char> RgbaPng(int w, int h, const std::vector<std::uint8_t>& rgba);
// A w x h JPEG of one colour.
std::vector<unsigned char> SolidJpeg(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b);
// A w x h PNG of the given colour type and bit depth whose image data inflates to
// `inflatedBytes` zero bytes (all rows unfiltered, all pixels 0); more than the
// image needs makes a decompression bomb.
std::vector<unsigned char> RawPng(int w, int h, int colorType, int depth, bool interlaced,
                                  std::size_t inflatedBytes);
// What an interlaced w x h image of `bitsPerPixel` inflates to: its seven passes, rows with filter bytes.
std::size_t Adam7Bytes(int w, int h, int bitsPerPixel);
}  // namespace testimg
