// A font atlas is kept for the whole run on the CPU and again as a texture, so it holds its
// glyphs with little blank space, and its opaque spot for flat quads stays clear of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/ui/font.h"

namespace engine {
namespace {

TEST(FontAtlasTest, GlyphsFillMostOfTheAtlasAndStayClearOfTheWhiteSpot) {
  std::shared_ptr<Font> font = Fonts::Get("DejaVuSans-Bold");
  if (!font) GTEST_SKIP() << "DejaVu fonts not installed";
  for (int px : {11, 24, 54, 128}) {
    SCOPED_TRACE(px);
    const FontAtlas* atlas = font->Atlas(px);
    ASSERT_NE(atlas, nullptr);
    const PixelImage& image = *atlas->pixels();
    const float w = float(image.width()), h = float(image.height());

    // Every glyph lies inside the image; their boxes cover a good share of it.
    double glyphArea = 0;
    int lowestGlyphRow = 0;
    for (std::uint32_t cp = 33; cp < 0x180; ++cp) {
      GlyphQuad q;
      if (cp == 127 || !atlas->Glyph(cp, 0, q)) continue;
      ASSERT_GE(q.uvMin.x, 0.f);
      ASSERT_LE(q.uvMax.x, 1.f);
      ASSERT_GE(q.uvMin.y, 0.f);
      ASSERT_LE(q.uvMax.y, 1.f);
      glyphArea += double(q.uvMax.x - q.uvMin.x) * w * double(q.uvMax.y - q.uvMin.y) * h;
      lowestGlyphRow = std::max(lowestGlyphRow, int(std::lround(q.uvMax.y * h)));
    }
    EXPECT_GT(glyphArea / (double(w) * double(h)), 0.3) << image.width() << "x" << image.height();

    // The white spot is opaque, and a clear row separates it from the lowest glyph, so linear
    // filtering at a glyph's edge never picks up white.
    const int whiteRow = int(atlas->whiteUv().y * h);
    EXPECT_EQ(image.PixelAt(int(atlas->whiteUv().x * w), whiteRow) & 0xFF, 0xFFu);
    ASSERT_LT(lowestGlyphRow, whiteRow);
    int firstWhiteRow = whiteRow;
    while (firstWhiteRow > 0 && (image.PixelAt(0, firstWhiteRow - 1) & 0xFF) == 0xFF) --firstWhiteRow;
    ASSERT_GT(firstWhiteRow, lowestGlyphRow);
    for (int x = 0; x < image.width(); ++x)
      ASSERT_EQ(image.PixelAt(x, firstWhiteRow - 1) & 0xFF, 0u) << "column " << x;
  }
}

}  // namespace
}  // namespace engine
