// Only the formats the game ships and downloads; fewer decoders, less to attack.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_HDR
#define STBI_NO_LINEAR
#define STBI_FAILURE_USERMSG
#include "engine/image/stb_image_decode.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace {
// What stb may hold at once while decoding one image on this thread. stb keeps
// doubling its inflate buffer for as long as the compressed data goes on, so a
// small file can ask for gigabytes: every block is counted and the decode fails
// once the budget is spent.
struct StbBudget {
  std::size_t limit = 0;      // bytes live at once
  std::size_t growLimit = 0;  // largest block a realloc may make (the inflate buffer)
  std::size_t used = 0;
  bool refused = false;
};
thread_local StbBudget* t_budget = nullptr;

// Each block carries its size in front, so frees and reallocs keep the count right.
constexpr std::size_t kHeader = 16;  // keeps malloc's alignment

bool Take(std::size_t oldSize, std::size_t newSize, bool growing) {
  StbBudget* b = t_budget;
  if (!b) return true;
  if (newSize > oldSize && ((growing && newSize > b->growLimit) || b->used - oldSize + newSize > b->limit)) {
    b->refused = true;
    return false;
  }
  b->used = b->used - oldSize + newSize;
  return true;
}

void* StbMalloc(std::size_t n) {
  if (n > SIZE_MAX - kHeader || !Take(0, n, false)) return nullptr;
  auto* p = static_cast<unsigned char*>(std::malloc(n + kHeader));
  if (!p) {
    Take(n, 0, false);
    return nullptr;
  }
  std::memcpy(p, &n, sizeof n);
  return p + kHeader;
}

void StbFree(void* q) {
  if (!q) return;
  auto* p = static_cast<unsigned char*>(q) - kHeader;
  std::size_t n;
  std::memcpy(&n, p, sizeof n);
  Take(n, 0, false);
  std::free(p);
}

void* StbRealloc(void* q, std::size_t n) {
  if (!q) return StbMalloc(n);
  auto* p = static_cast<unsigned char*>(q) - kHeader;
  std::size_t old;
  std::memcpy(&old, p, sizeof old);
  if (n > SIZE_MAX - kHeader || !Take(old, n, true)) return nullptr;
  auto* r = static_cast<unsigned char*>(std::realloc(p, n + kHeader));
  if (!r) {
    Take(n, old, false);
    return nullptr;
  }
  std::memcpy(r, &n, sizeof n);
  return r + kHeader;
}
}  // namespace

// stb 2.27 asserts on some corrupt JPEG streams (a Huffman code that is not in its
// table); an assert is no way to answer hostile bytes, so the decode fails instead.
thread_local bool t_stbInconsistent = false;
#define STBI_ASSERT(x) ((x) ? (void)0 : (void)(t_stbInconsistent = true))
#define STBI_MALLOC(sz) StbMalloc(sz)
#define STBI_REALLOC(p, sz) StbRealloc(p, sz)
#define STBI_FREE(p) StbFree(p)
#include <stb/stb_image.h>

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

// Walks the header segments of a JPEG as stb_image does, up to the first scan start,
// calling `visit(marker, p)` with `p` at each segment's length field (two bytes of it
// present); `visit` returns false to stop. The position after the scan marker, or
// none when there is no JPEG, it ends first, or `visit` stopped.
template <class Visit>
std::optional<size_t> WalkJpegHeader(std::span<const unsigned char> b, Visit visit) {
  // stb takes any run of FF fill bytes before a marker, the first one included.
  size_t p = 0;
  while (p < b.size() && b[p] == 0xFF) ++p;
  if (p == 0 || p >= b.size() || b[p] != 0xD8) return std::nullopt;  // not a JPEG
  ++p;
  for (;;) {
    while (p < b.size() && b[p] != 0xFF) ++p;
    while (p < b.size() && b[p] == 0xFF) ++p;
    if (p >= b.size()) return std::nullopt;
    const unsigned m = b[p++];
    if (m == 0xDA) return p;  // first scan
    if (m == 0xD9) return std::nullopt;
    if (m == 0x00 || m == 0x01 || (m >= 0xD0 && m <= 0xD8)) continue;  // no length field
    if (p + 1 >= b.size()) return std::nullopt;
    if (!visit(m, p)) return std::nullopt;
    const size_t length = static_cast<size_t>(b[p]) << 8 | b[p + 1];
    if (length < 2) return std::nullopt;  // stb rejects it
    p += length;
  }
}

// stb_image 2.27 writes past its Huffman tables when a DHT segment lists more
// than 256 codes (2.28 checks it). Refuse such files before stb sees them: walk
// the header segments as stb does, then treat every FF C4 after the first scan
// start as a table (entropy-coded data cannot contain one otherwise).
bool JpegTablesSafe(std::span<const unsigned char> b) {
  bool safe = true;
  const auto scan = WalkJpegHeader(b, [&](unsigned m, size_t p) {
    if (m == 0xC4 && !DhtFits(b, p)) safe = false;
    return safe;
  });
  if (!safe) return false;
  if (!scan) return true;
  for (size_t i = *scan; i + 1 < b.size(); ++i)
    if (b[i] == 0xFF && b[i + 1] == 0xC4 && !DhtFits(b, i + 2)) return false;
  return true;
}

// The width and height a PNG (IHDR) or JPEG (frame header) declares, read before
// stb looks: stb refuses very large images as unreadable, which they are not.
bool DeclaredSize(std::span<const unsigned char> b, std::uint64_t& w, std::uint64_t& h) {
  auto be = [&](size_t p, int n) {
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i) v = v << 8 | b[p + i];
    return v;
  };
  static const unsigned char kSig[] = {137, 80, 78, 71, 13, 10, 26, 10};
  if (b.size() >= 24 && std::memcmp(b.data(), kSig, 8) == 0 && std::memcmp(b.data() + 12, "IHDR", 4) == 0) {
    w = be(16, 4);
    h = be(20, 4);
    return true;
  }
  bool found = false;
  WalkJpegHeader(b, [&](unsigned m, size_t p) {
    // Frame headers C0-CF but for C4 (tables), C8 (reserved) and CC (arithmetic tables).
    if (m < 0xC0 || m > 0xCF || m == 0xC4 || m == 0xC8 || m == 0xCC) return true;
    if (p + 7 > b.size()) return false;
    h = be(p + 3, 2);
    w = be(p + 5, 2);
    found = true;
    return false;
  });
  return found;
}

// The PNG header fields the budget needs; false when `b` is no PNG (stb then decides).
struct PngHeader {
  std::size_t rawBytes = 0;  // the inflated size: every row with its filter byte
  int bytesPerChannel = 1;
};
bool ReadPngHeader(std::span<const unsigned char> b, std::size_t w, std::size_t h, PngHeader& out) {
  static const unsigned char kSig[] = {137, 80, 78, 71, 13, 10, 26, 10};
  if (b.size() < 29 || std::memcmp(b.data(), kSig, 8) != 0 || std::memcmp(b.data() + 12, "IHDR", 4) != 0)
    return false;
  const std::size_t depth = b[24];
  static const std::size_t kChannels[7] = {1, 0, 3, 1, 2, 0, 4};  // by colour type; 0 = none such
  const std::size_t channels = b[25] < 7 ? kChannels[b[25]] : 0;
  if (channels == 0) return false;
  out.rawBytes = h * (1 + (w * channels * depth + 7) / 8);
  out.bytesPerChannel = depth == 16 ? 2 : 1;
  return true;
}

std::size_t RoundUp16(std::size_t v) { return (v + 15) / 16 * 16; }

// The most stb needs at once for an image of these dimensions: the compressed data
// gathered in one block (twice, as it doubles), the inflate buffer (which may grow
// once, for interlaced images), and the pixel planes: JPEG components padded to
// whole blocks with their coefficients, PNG passes, 16-bit and RGBA conversions.
StbBudget BudgetFor(std::span<const unsigned char> b, std::size_t w, std::size_t h, std::size_t maxPixels) {
  PngHeader png;
  const bool isPng = ReadPngHeader(b, w, h, png);
  const std::size_t pixels = w * h;
  const std::size_t padded = isPng ? pixels : RoundUp16(w) * RoundUp16(h);
  const std::size_t gathered = 2 * b.size() + 8192;
  std::size_t work = 2 * png.rawBytes + (12 * padded + 4 * pixels) * png.bytesPerChannel;
  work = std::min(work, 24 * maxPixels);
  StbBudget budget;
  budget.limit = gathered + work + (1u << 20);
  budget.growLimit = std::max(gathered, 2 * png.rawBytes);
  return budget;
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
  auto tooLarge = [maxPixels](std::uint64_t w, std::uint64_t h) {
    return "image: " + std::to_string(w) + " x " + std::to_string(h) + " is larger than the limit of " +
           std::to_string(maxPixels) + " pixels";
  };
  // Each side below 2^32: the product cannot overflow.
  if (std::uint64_t dw = 0, dh = 0; DeclaredSize(bytes, dw, dh) && dw * dh > maxPixels) {
    out.error = tooLarge(dw, dh);
    return out;
  }
  const int size = static_cast<int>(bytes.size());
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(bytes.data(), size, &w, &h, &channels)) {
    out.error = std::string("image: not a PNG or JPEG image (") + stbi_failure_reason() + ")";
    return out;
  }
  if (w <= 0 || h <= 0 || static_cast<std::size_t>(w) * static_cast<std::size_t>(h) > maxPixels) {
    out.error = tooLarge(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h));
    return out;
  }
  StbBudget budget = BudgetFor(bytes, static_cast<std::size_t>(w), static_cast<std::size_t>(h), maxPixels);
  t_budget = &budget;
  t_stbInconsistent = false;
  struct Unset {
    ~Unset() { t_budget = nullptr; }
  } unset;
  StbPixels data(stbi_load_from_memory(bytes.data(), size, &w, &h, &channels, 4));
  if (t_stbInconsistent) {
    out.error = "image: corrupt data (a code that is not in its table)";
    return out;
  }
  if (!data) {
    if (budget.refused)
      out.error = "image: its data needs more memory than a " + std::to_string(w) + " x " +
                  std::to_string(h) + " image (compressed data that inflates too far)";
    else
      out.error = std::string("image: corrupt data (") + stbi_failure_reason() + ")";
    return out;
  }
  out.width = w;
  out.height = h;
  out.pixels = std::move(data);
  return out;
}

void StbPixelsFree::operator()(std::uint8_t* p) const { stbi_image_free(p); }

}  // namespace engine
