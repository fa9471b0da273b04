// The minimap's pictures, drawn by code: the city seen from above (streets over water over the
// ground), drawn once per city, and the small white shapes its markers are made of.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/pixel_image.h"

namespace kit {

// Where a picture lies in the world: the x-z rectangle it covers, row 0 at the north (largest z).
struct MapFrame {
  engine::Vec2 min{0};  // world x, z of the picture's south-west corner
  float metresPerPixel = 1;
  int width = 0, height = 0;
  engine::Vec2 span() const { return engine::Vec2(float(width), float(height)) * metresPerPixel; }
  // Pixel column and row (fractional) of a world x-z point.
  engine::Vec2 Pixel(engine::Vec2 xz) const {
    return {(xz.x - min.x) / metresPerPixel, float(height) - (xz.y - min.y) / metresPerPixel};
  }
  // A frame around the world box lo..hi (x, z), at `metresPerPixel` or coarser so that neither
  // side passes `maxPixels`, with `marginPixels` of ground all round.
  static MapFrame Around(engine::Vec2 lo, engine::Vec2 hi, float metresPerPixel, int maxPixels,
                         int marginPixels);
};

// A top-down picture being drawn: triangles (world x-z) filled with one colour each, later ones
// over earlier ones.
class MapPainter {
 public:
  MapPainter(const MapFrame& frame, std::uint32_t groundRgba);
  // Fills the triangle a, b, c (world x, z); pixels whose centre lies inside take the colour.
  void Triangle(engine::Vec2 a, engine::Vec2 b, engine::Vec2 c, std::uint32_t rgba);
  std::shared_ptr<engine::PixelImage> Finish();

 private:
  MapFrame frame_;
  std::vector<std::uint8_t> rgba_;
};

// 0xRRGGBBAA of a colour.
std::uint32_t PackRgba(const engine::Color& c);

// White shapes on transparency, tinted by the Image that shows them; made once and shared.
const std::shared_ptr<const engine::PixelImage>& ArrowSprite();  // pointing up (north)
const std::shared_ptr<const engine::PixelImage>& DiscSprite();

}  // namespace kit
