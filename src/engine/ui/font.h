// Fonts for UI text: TrueType files rasterised by stb_truetype into one atlas
// per pixel size (Latin-1 and Latin Extended-A: codes 32..383), kept for the whole run.
// Fonts are named like their files: "DejaVuSans", "DejaVuSans-Bold"; a name is
// looked up in content/fonts/ first, then in the system's DejaVu folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/pixel_image.h"

namespace engine {

// One glyph placed on a line: corners relative to the pen (y up, baseline at 0), in atlas pixels.
struct GlyphQuad {
  Vec2 min, max;      // bottom-left, top-right
  Vec2 uvMin, uvMax;  // uv of the top-left and bottom-right corners (v down the atlas rows)
};

class FontAtlas {
 public:
  int pixelSize() const { return pixelSize_; }
  float ascent() const { return ascent_; }    // above the baseline, pixels
  float descent() const { return descent_; }  // below the baseline, pixels (negative)
  float lineHeight() const { return ascent_ - descent_ + lineGap_; }
  // Horizontal advance of a code point (unknown ones advance like '?').
  float Advance(std::uint32_t codepoint) const;
  // The glyph of a code point at pen x; false for blank glyphs (space). Advances nothing.
  bool Glyph(std::uint32_t codepoint, float penX, GlyphQuad& quad) const;
  // A fully opaque white spot of the atlas: flat quads drawn between glyphs use it
  // and stay in the same draw.
  Vec2 whiteUv() const { return whiteUv_; }
  // White RGBA pixels whose alpha is the glyph coverage.
  const std::shared_ptr<PixelImage>& pixels() const { return pixels_; }

 private:
  friend class Font;
  struct Packed {
    std::uint16_t x0, y0, x1, y1;
    float xoff, yoff, xadvance, xoff2, yoff2;
  };
  static constexpr std::uint32_t kFirst = 32, kCount = 0x180 - 32;  // to the end of Latin Extended-A
  int Index(std::uint32_t codepoint) const;
  int pixelSize_ = 0;
  float ascent_ = 0, descent_ = 0, lineGap_ = 0;
  Vec2 whiteUv_{0};
  std::vector<Packed> chars_;
  std::shared_ptr<PixelImage> pixels_;
};

class Font {
 public:
  // Reads a .ttf file; nullptr (and a log line) when it is missing or not a font.
  static std::shared_ptr<Font> Load(const std::filesystem::path& file);
  // The atlas for a pixel size (1..256), built on first use; nullptr if it cannot be built.
  const FontAtlas* Atlas(int pixelSize);
  const std::string& name() const { return name_; }
  ~Font();

 private:
  Font() = default;
  struct Info;
  std::string name_;
  std::vector<unsigned char> data_;
  std::unique_ptr<Info> info_;
  std::map<int, std::unique_ptr<FontAtlas>> atlases_;
};

namespace Fonts {
// The font of a name (cached, failures too: a missing font logs once). nullptr when not found.
std::shared_ptr<Font> Get(std::string_view name);
// Where names are looked up before the system folder (default: the current engine's content/fonts).
void SetSearchFolder(std::filesystem::path folder);
inline constexpr std::string_view kDefault = "DejaVuSans";
}  // namespace Fonts

}  // namespace engine
