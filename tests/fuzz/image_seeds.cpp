// Writes the image fuzzer's starting corpus into the folder given: small PNGs of every
// colour type, interlaced and 16-bit ones, and JPEGs (scripts/fuzz_image runs it).
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "test_images.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: image_seeds FOLDER\n");
    return 2;
  }
  const std::string dir = argv[1];
  int n = 0;
  auto write = [&](const std::vector<unsigned char>& bytes) {
    std::ofstream(dir + "/seed" + std::to_string(n++), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  };
  write(testimg::GradientPng(12, 9));
  write(testimg::GradientPng(1, 1));
  write(testimg::SolidJpeg(24, 16, 30, 60, 90));
  write(testimg::SolidJpeg(9, 33, 250, 10, 10));
  const int bits[] = {1, 3, 1, 2, 4};  // channels of colour types 0, 2, 3, 4, 6
  const int types[] = {0, 2, 3, 4, 6};
  for (int i = 0; i < 5; ++i)
    for (int depth : {8, 16})
      for (bool interlaced : {false, true}) {
        if (types[i] == 3 && depth == 16) continue;
        const int bpp = bits[i] * depth;
        const std::size_t raw = interlaced ? testimg::Adam7Bytes(7, 5, bpp) : 5 * (1 + (7 * bpp + 7) / 8);
        write(testimg::RawPng(7, 5, types[i], depth, interlaced, raw));
      }
  return 0;
}
