// Only the formats the game ships and downloads; fewer decoders, less to attack.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_HDR
#define STBI_NO_LINEAR
#define STBI_FAILURE_USERMSG
#include "engine/net/stb_image_decode.h"

#include <stb/stb_image.h>

#include <climits>
#include <cstring>
#include <memory>

namespace engine {
namespace {
// One DHT segment (`p` at its length field) as stb_image reads it, bytes past the
// end reading as 0 like stb's. False when a table holds more than 256 codes.
bool DhtFits(std::span<const unsigned char> b, size_t p) {
  auto get8 = [&]() -> int { return p < b.size() ? b[p++] : (++p, 0); };
  int length = get8() << 8;
  length |= get8();
  for (int left = length - 2; left > 0 && p <= b.size();) {
    const int q = get8();
    if ((q >> 4) > 1 || (q & 15) > 3) return true;  // stb rejects the segment itself
    int n = 0;
    for (int i = 0; i < 16; ++i) n += get8();
    if (n > 256) return false;
    p += static_cast<size_t>(n);
    left -= 17 + n;
  }
  return true;
}

// stb_image 2.27 writes past its Huffman tables when a DHT segment lists more
// than 256 codes (2.28 checks it). Refuse such files before stb sees them: walk
// the header segments as stb does, then treat every FF C4 after the first scan
// start as a table (entropy-coded data cannot contain one otherwise).
bool JpegTablesSafe(std::span<const unsigned char> b) {
  if (b.size() < 2 || b[0] != 0xFF || b[1] != 0xD8) return true;  // not a JPEG
  size_t p = 2;
  for (;;) {
    while (p < b.size() && b[p] != 0xFF) ++p;
    while (p < b.size() && b[p] == 0xFF) ++p;
    if (p >= b.size()) return true;
    const unsigned m = b[p++];
    if (m == 0xDA) break;  // first scan
    if (m == 0xD9) return true;
    if (m == 0x00 || m == 0x01 || (m >= 0xD0 && m <= 0xD8)) continue;  // no length field
    if (p + 1 >= b.size()) return true;
    if (m == 0xC4 && !DhtFits(b, p)) return false;
    const size_t length = static_cast<size_t>(b[p]) << 8 | b[p + 1];
    if (length < 2) return true;  // stb rejects it
    p += length;
  }
  for (size_t i = p; i + 1 < b.size(); ++i)
    if (b[i] == 0xFF && b[i + 1] == 0xC4 && !DhtFits(b, i + 2)) return false;
  return true;
}
}  // namespace

StbDecoded StbDecodeRgba(std::span<const unsigned char> bytes, std::size_t maxPixels) {
  StbDecoded out;
  if (bytes.empty()) {
    out.error = "image: no data";
    return out;
  }
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
    out.error = "image: data too large";
    return out;
  }
  if (!JpegTablesSafe(bytes)) {
    out.error = "image: corrupt JPEG (bad Huffman table)";
    return out;
  }
  const int size = static_cast<int>(bytes.size());
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(bytes.data(), size, &w, &h, &channels)) {
    out.error = std::string("image: not a PNG or JPEG image (") + stbi_failure_reason() + ")";
    return out;
  }
  if (w <= 0 || h <= 0 || static_cast<std::size_t>(w) * static_cast<std::size_t>(h) > maxPixels) {
    out.error = "image: " + std::to_string(w) + " x " + std::to_string(h) + " is larger than the limit of " +
                std::to_string(maxPixels) + " pixels";
    return out;
  }
  std::unique_ptr<stbi_uc, void (*)(void*)> data(
      stbi_load_from_memory(bytes.data(), size, &w, &h, &channels, 4), stbi_image_free);
  if (!data) {
    out.error = std::string("image: corrupt data (") + stbi_failure_reason() + ")";
    return out;
  }
  out.width = w;
  out.height = h;
  out.pixels.assign(data.get(), data.get() + static_cast<std::size_t>(w) * h * 4);
  return out;
}

}  // namespace engine
