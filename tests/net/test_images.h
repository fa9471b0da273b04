// Small encoded images for the tests, made with stb_image_write.
#pragma once

#include <cstdint>
#include <vector>

namespace testimg {
// A w x h PNG whose pixel (x, y) is RGBA (x*16, y*16, 200, 255).
std::vector<unsigned char> GradientPng(int w, int h);
// A w x h JPEG of one colour.
std::vector<unsigned char> SolidJpeg(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b);
}  // namespace testimg
