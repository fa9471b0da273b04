// Small PNG banners for the tests.
#pragma once

#include <string>

namespace cptest {
// A w x h PNG of one grey shade, opaque.
std::string BannerPng(int w, int h, unsigned char shade);
}  // namespace cptest
