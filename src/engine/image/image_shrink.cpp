/*
 * Averages blocks of RGBA pixels into a smaller image, one output row at a time. Each source pixel
 * adds to the sums of its output column, and the finished row is then divided out and written.
 */
#include "engine/image/image_shrink.h"

#include <algorithm>
#include <cstddef>

namespace engine {

std::vector<std::uint8_t> ShrinkRgba(const std::uint8_t* rgba, int w, int h, int toW, int toH) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(toW) * toH * 4);
  // Output column of each source column: every output column covers at least one.
  std::vector<int> column(static_cast<std::size_t>(w));
  // With w = 5 and toW = 2, columns 0 to 2 go to output 0 and columns 3 and 4 to output 1.
  for (int x = 0; x < w; ++x) column[x] = static_cast<int>(static_cast<std::int64_t>(x) * toW / w);
  std::vector<std::uint64_t> sum(static_cast<std::size_t>(toW) * 4);  // alpha-weighted r, g, b; alpha
  std::vector<std::uint64_t> count(static_cast<std::size_t>(toW));
  for (int oy = 0; oy < toH; ++oy) {
    // Each band starts where the last one ended, so no row is skipped or used twice; toH <= h
    // keeps every band non-empty, and so n above zero below.
    const int y0 = static_cast<int>(static_cast<std::int64_t>(oy) * h / toH);
    const int y1 = static_cast<int>(static_cast<std::int64_t>(oy + 1) * h / toH);
    std::fill(sum.begin(), sum.end(), 0);
    std::fill(count.begin(), count.end(), 0);
    for (int y = y0; y < y1; ++y) {
      const std::uint8_t* row = rgba + static_cast<std::size_t>(y) * w * 4;
      for (int x = 0; x < w; ++x) {
        const std::uint8_t* p = row + static_cast<std::size_t>(x) * 4;
        std::uint64_t* s = &sum[static_cast<std::size_t>(column[x]) * 4];
        const std::uint64_t a = p[3];
        s[0] += p[0] * a;
        s[1] += p[1] * a;
        s[2] += p[2] * a;
        s[3] += a;
        ++count[column[x]];
      }
    }
    std::uint8_t* dst = &out[static_cast<std::size_t>(oy) * toW * 4];
    for (int ox = 0; ox < toW; ++ox, dst += 4) {
      const std::uint64_t* s = &sum[static_cast<std::size_t>(ox) * 4];
      const std::uint64_t n = count[ox], a = s[3];
      // Adding half the divisor rounds to nearest. A block that is wholly clear has no weight to
      // divide by and becomes black.
      for (int c = 0; c < 3; ++c) dst[c] = static_cast<std::uint8_t>(a ? (s[c] + a / 2) / a : 0);
      dst[3] = static_cast<std::uint8_t>((a + n / 2) / n);
    }
  }
  return out;
}

}  // namespace engine
