/*
 * Fills triangles into an RGBA byte buffer on the CPU and makes small antialiased marker shapes.
 * MapFrame::Around fixes scale and size first; MapPainter sizes its buffer from that frame and
 * sends each corner through the same frame's Pixel. Finish gives the buffer away, so it must come
 * after the last Triangle.
 */
#include "kit/minimap_picture.h"

#include <algorithm>
#include <cmath>

namespace kit {

using namespace engine;

// The scale is the coarsest of the wish and what each side needs. A 3000 x 1000 m box at 1.5 m,
// 1024 pixels and margin 4 leaves 1016 inner pixels, so 2.95 m per pixel and a picture of 1024 x
// 347. An empty box counts as 1 m wide, and the cap on width and height stops rounding up from
// passing maxPixels.
MapFrame MapFrame::Around(Vec2 lo, Vec2 hi, float metresPerPixel, int maxPixels, int marginPixels) {
  MapFrame f;
  const Vec2 span = glm::max(hi - lo, Vec2(1));
  const int inner = std::max(1, maxPixels - 2 * marginPixels);
  f.metresPerPixel = std::max({metresPerPixel, span.x / float(inner), span.y / float(inner), 1e-3f});
  const Vec2 margin(float(marginPixels) * f.metresPerPixel);
  f.min = lo - margin;
  f.width = std::min(maxPixels, int(std::ceil(span.x / f.metresPerPixel)) + 2 * marginPixels);
  f.height = std::min(maxPixels, int(std::ceil(span.y / f.metresPerPixel)) + 2 * marginPixels);
  return f;
}

// Channels are clamped before rounding, so they cannot spill into a neighbour: 0.5 becomes 128,
// 1.2 becomes 255.
std::uint32_t PackRgba(const Color& c) {
  auto byte = [](float v) { return std::uint32_t(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
  return byte(c.r) << 24 | byte(c.g) << 16 | byte(c.b) << 8 | byte(c.a);
}

MapPainter::MapPainter(const MapFrame& frame, std::uint32_t ground) : frame_(frame) {
  rgba_.resize(size_t(std::max(frame.width, 0)) * size_t(std::max(frame.height, 0)) * 4);
  for (size_t i = 0; i < rgba_.size(); i += 4)
    for (int k = 0; k < 4; ++k) rgba_[i + size_t(k)] = std::uint8_t(ground >> (24 - 8 * k));
}

void MapPainter::Triangle(Vec2 a, Vec2 b, Vec2 c, std::uint32_t rgba) {
  const Vec2 p0 = frame_.Pixel(a), p1 = frame_.Pixel(b), p2 = frame_.Pixel(c);
  // Twice the signed area of u, v, p; its sign tells which side of the line u-v the point is on.
  auto edge = [](Vec2 u, Vec2 v, Vec2 p) { return (v.x - u.x) * (p.y - u.y) - (v.y - u.y) * (p.x - u.x); };
  const float area = edge(p0, p1, p2);
  if (std::fabs(area) < 1e-6f) return;  // a wall seen from above
  // The box is clipped to the picture, so a triangle wholly outside gives an empty loop and no
  // write leaves the buffer.
  const int x0 = std::max(0, int(std::floor(std::min({p0.x, p1.x, p2.x}))));
  const int x1 = std::min(frame_.width - 1, int(std::ceil(std::max({p0.x, p1.x, p2.x}))));
  const int y0 = std::max(0, int(std::floor(std::min({p0.y, p1.y, p2.y}))));
  const int y1 = std::min(frame_.height - 1, int(std::ceil(std::max({p0.y, p1.y, p2.y}))));
  // Lets either winding count as inside, so meshes facing down are drawn too.
  const float sign = area > 0 ? 1.f : -1.f;
  const std::uint8_t bytes[4] = {std::uint8_t(rgba >> 24), std::uint8_t(rgba >> 16), std::uint8_t(rgba >> 8),
                                 std::uint8_t(rgba)};
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const Vec2 p(float(x) + 0.5f, float(y) + 0.5f);
      // A centre exactly on an edge counts as inside, so triangles sharing an edge leave no gap
      // between them.
      if (sign * edge(p0, p1, p) < 0 || sign * edge(p1, p2, p) < 0 || sign * edge(p2, p0, p) < 0) continue;
      std::copy(bytes, bytes + 4, rgba_.begin() + (ptrdiff_t(y) * frame_.width + x) * 4);
    }
  }
}

std::shared_ptr<PixelImage> MapPainter::Finish() {
  return PixelImage::Make(frame_.width, frame_.height, std::move(rgba_));
}

namespace {
// A white shape of size x size pixels with soft edges: inside(u, v) for u, v in -1..1, v up.
template <class F>
std::shared_ptr<const PixelImage> Shape(int size, F&& inside) {
  std::vector<std::uint8_t> rgba(size_t(size) * size_t(size) * 4, 255);
  constexpr int kSamples = 4;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      int hits = 0;
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx) {
          const float u = (float(x) + (float(sx) + 0.5f) / kSamples) / float(size) * 2 - 1;
          const float v = 1 - (float(y) + (float(sy) + 0.5f) / kSamples) / float(size) * 2;
          hits += inside(u, v) ? 1 : 0;
        }
      // Only alpha varies, by the share of the 16 samples inside: 8 hits give 127.
      rgba[(size_t(y) * size_t(size) + size_t(x)) * 4 + 3] = std::uint8_t(hits * 255 / (kSamples * kSamples));
    }
  }
  return PixelImage::Make(size, size, std::move(rgba));
}
}  // namespace

const std::shared_ptr<const PixelImage>& ArrowSprite() {
  // An arrow head with a notch at its back: tip at the top centre.
  static const auto arrow = Shape(32, [](float u, float v) {
    const float halfWidth = (1 - v) * 0.45f;  // widens from the tip down
    // Cuts the back: at u = 0 the shape ends at v = -0.65, while from about |u| = 0.39 outwards
    // the flat limit of -0.9 takes over.
    const float notch = 0.55f - std::fabs(u) * 0.9f;
    return v <= 0.95f && v >= -0.9f && std::fabs(u) <= halfWidth && v >= notch - 1.2f;
  });
  return arrow;
}

const std::shared_ptr<const PixelImage>& DiscSprite() {
  // A radius of about 0.96 leaves a thin rim for the soft edge.
  static const auto disc = Shape(16, [](float u, float v) { return u * u + v * v <= 0.92f; });
  return disc;
}

}  // namespace kit
