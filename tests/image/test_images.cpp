/*
 * Makes encoded PNG and JPEG bytes in memory for the decoder tests. GradientPng and SolidJpeg fill
 * a pixel buffer and let stb encode it, with Append collecting the output as stb hands it over.
 * RawPng assembles the chunks itself, so the size in the header and the amount of compressed data
 * can disagree. The implementation define makes stb's header emit its function bodies, so just one
 * source file of a program may hold it.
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
  out->insert(out->end(), bytes, bytes + size);
}

// CRC-32 one bit at a time, low bit first. The mask 0u - (c & 1u) is all ones when the low bit is
// set and zero otherwise, so the polynomial is applied without a branch.
std::uint32_t Crc32(const unsigned char* p, std::size_t n) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

void Put32(std::vector<unsigned char>& out, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<unsigned char>(v >> s));
}

void Chunk(std::vector<unsigned char>& out, const char* type, const std::vector<unsigned char>& data) {
  Put32(out, static_cast<std::uint32_t>(data.size()));
  // A PNG chunk's CRC covers the type and the data but not the length, so the start is taken after
  // the length is written.
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  Put32(out, Crc32(out.data() + start, out.size() - start));
}
}  // namespace

std::vector<unsigned char> RawPng(int w, int h, int colorType, int depth, bool interlaced,
                                  std::size_t inflatedBytes) {
  std::vector<unsigned char> out = {137, 80, 78, 71, 13, 10, 26, 10};
  std::vector<unsigned char> ihdr;
  Put32(ihdr, static_cast<std::uint32_t>(w));
  Put32(ihdr, static_cast<std::uint32_t>(h));
  ihdr.insert(ihdr.end(), {static_cast<unsigned char>(depth), static_cast<unsigned char>(colorType), 0, 0,
                           static_cast<unsigned char>(interlaced ? 1 : 0)});
  Chunk(out, "IHDR", ihdr);
  std::vector<unsigned char> raw(inflatedBytes, 0);
  int zlen = 0;
  unsigned char* z = stbi_zlib_compress(raw.data(), static_cast<int>(raw.size()), &zlen, 5);
  Chunk(out, "IDAT", std::vector<unsigned char>(z, z + zlen));
  // stb allocated z, and the chunk holds a copy by now.
  STBIW_FREE(z);
  Chunk(out, "IEND", {});
  return out;
}

std::size_t Adam7Bytes(int w, int h, int bitsPerPixel) {
  static const int start[7][2] = {{0, 0}, {4, 0}, {0, 4}, {2, 0}, {0, 2}, {1, 0}, {0, 1}};
  static const int step[7][2] = {{8, 8}, {8, 8}, {4, 8}, {4, 4}, {2, 4}, {2, 2}, {1, 2}};
  std::size_t total = 0;
  for (int p = 0; p < 7; ++p) {
    // Rounds up: for w = 5, the pass starting at column 4 with step 8 has (5 - 4 + 7) / 8 = 1
    // column.
    const std::size_t pw = (w - start[p][0] + step[p][0] - 1) / step[p][0];
    const std::size_t ph = (h - start[p][1] + step[p][1] - 1) / step[p][1];
    // A pass without columns has no rows either; without this test, w = 1 would still add filter
    // bytes for passes that start further right.
    if (w > start[p][0] && h > start[p][1]) total += ph * (1 + (pw * bitsPerPixel + 7) / 8);
  }
  return total;
}

std::vector<unsigned char> GradientPng(int w, int h) {
  std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      unsigned char* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
      // The cast wraps at 256, so x = 16 gives 0 again.
      p[0] = static_cast<unsigned char>(x * 16);
      p[1] = static_cast<unsigned char>(y * 16);
      p[2] = 200;
      p[3] = 255;
    }
  return RgbaPng(w, h, pixels);
}

std::vector<unsigned char> RgbaPng(int w, int h, const std::vector<std::uint8_t>& rgba) {
  std::vector<unsigned char> out;
  stbi_write_png_to_func(Append, &out, w, h, 4, rgba.data(), w * 4);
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
