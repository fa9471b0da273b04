/*
 * Loads TrueType files and rasterises them into glyph atlases, one per pixel size. Fonts::Get
 * resolves a name to a file, loads it through Font::Load and caches the outcome; Font::Atlas packs
 * the glyphs when a size is first asked for, and FontAtlas answers advances and quads from the
 * packed table. The file's bytes stay in the Font because stb_truetype reads them again for every
 * new size. The mutex guards the name cache only, not the atlases.
 */
#include "engine/ui/font.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <mutex>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

struct Font::Info {
  stbtt_fontinfo font;
};

// Defined here because unique_ptr needs the complete Info to delete it.
Font::~Font() = default;

int FontAtlas::Index(std::uint32_t cp) const {
  // 'A' (65) gives index 33; the control code 127 and anything outside the range fall back to '?',
  // index 31.
  if (cp >= kFirst && cp < kFirst + kCount && cp != 127) return int(cp - kFirst);
  return int('?' - kFirst);
}

float FontAtlas::Advance(std::uint32_t cp) const { return chars_[Index(cp)].xadvance; }

bool FontAtlas::Glyph(std::uint32_t cp, float penX, GlyphQuad& q) const {
  const Packed& c = chars_[Index(cp)];
  if (c.x1 <= c.x0 || c.y1 <= c.y0) return false;
  const float w = float(pixels_->width()), h = float(pixels_->height());
  // stb_truetype measures y downwards from the baseline, so the offsets are negated and swapped:
  // yoff -10 and yoff2 2 become y from -2 to 10.
  q.min = {penX + c.xoff, -c.yoff2};
  q.max = {penX + c.xoff2, -c.yoff};
  q.uvMin = {c.x0 / w, c.y0 / h};
  q.uvMax = {c.x1 / w, c.y1 / h};
  return true;
}

std::shared_ptr<Font> Font::Load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Log::Error("Font: cannot open " + file.string());
    return nullptr;
  }
  std::shared_ptr<Font> f(new Font());
  f->data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  f->info_ = std::make_unique<Info>();
  f->name_ = file.stem().string();
  // The offset lookup reads the file header, so data shorter than 12 bytes is rejected before it.
  const int offset = f->data_.size() >= 12 ? stbtt_GetFontOffsetForIndex(f->data_.data(), 0) : -1;
  if (offset < 0 || !stbtt_InitFont(&f->info_->font, f->data_.data(), offset)) {
    Log::Error("Font: " + file.string() + " is not a TrueType font");
    return nullptr;
  }
  return f;
}

const FontAtlas* Font::Atlas(int pixelSize) {
  // Clamped before the lookup, so sizes 300 and 256 share one atlas.
  pixelSize = Mathf::Clamp(pixelSize, 1, 256);
  if (auto it = atlases_.find(pixelSize); it != atlases_.end()) return it->second.get();
  auto atlas = std::make_unique<FontAtlas>();
  atlas->pixelSize_ = pixelSize;
  std::vector<stbtt_packedchar> packed(FontAtlas::kCount);
  // Smallest square that holds every glyph: about 1.1 x size per glyph cell.
  int side = 64;
  // At 32 px the estimate is 352 x 1.3 x 1024, about 468,600 pixels: 512 squared is too small, so
  // side becomes 1024.
  while (side < 4096 &&
         float(side) * float(side) < float(FontAtlas::kCount) * 1.3f * float(pixelSize) * float(pixelSize))
    side *= 2;
  std::vector<unsigned char> coverage;
  bool done = false;
  // The estimate can fall short, so a failed pack is retried with a cleared square of twice the
  // side.
  for (; side <= 4096 && !done; side *= 2) {
    coverage.assign(size_t(side) * size_t(side), 0);
    stbtt_pack_context ctx;
    if (!stbtt_PackBegin(&ctx, coverage.data(), side, side, 0, 1, nullptr)) break;
    done = stbtt_PackFontRange(&ctx, data_.data(), 0, STBTT_POINT_SIZE(float(pixelSize)), FontAtlas::kFirst,
                               FontAtlas::kCount, packed.data()) != 0;
    stbtt_PackEnd(&ctx);
    // Leaves before the loop doubles side again, as side must stay the width the glyphs were
    // packed at.
    if (done) break;
  }
  if (!done) {
    Log::Error("Font: cannot build a " + std::to_string(pixelSize) + " px atlas of " + name_);
    // The null entry makes later requests for this size return at once, without another attempt or
    // log line.
    atlases_[pixelSize] = nullptr;
    return nullptr;
  }
  // The packer fills rows from the top: the rows below the last glyph are cut off (at large
  // sizes most of the square), keeping one clear row so filtering never reaches the white rows.
  int glyphRows = 0;
  for (const auto& p : packed) glyphRows = std::max(glyphRows, int(p.y1));
  glyphRows = std::min(glyphRows + 1, side);
  // Glyphs above, a few opaque rows below for flat quads.
  constexpr int kWhiteRows = 4;
  const int height = glyphRows + kWhiteRows;
  const size_t glyphPixels = size_t(side) * size_t(glyphRows);
  // Everything starts opaque white; only the glyph rows get their alpha replaced, which leaves the
  // last rows solid.
  std::vector<std::uint8_t> rgba(size_t(side) * size_t(height) * 4, 255);
  for (size_t i = 0; i < glyphPixels; ++i) rgba[i * 4 + 3] = coverage[i];
  atlas->pixels_ = PixelImage::Make(side, height, std::move(rgba));
  // The middle of the white rows: with 100 glyph rows, v is 102 / 104.
  atlas->whiteUv_ = {0.5f, (float(glyphRows) + kWhiteRows * 0.5f) / float(height)};
  atlas->chars_.resize(FontAtlas::kCount);
  for (size_t i = 0; i < packed.size(); ++i) {
    const auto& p = packed[i];
    atlas->chars_[i] = {p.x0, p.y0, p.x1, p.y1, p.xoff, p.yoff, p.xadvance, p.xoff2, p.yoff2};
  }
  int ascent, descent, gap;
  stbtt_GetFontVMetrics(&info_->font, &ascent, &descent, &gap);
  // STBTT_POINT_SIZE made the packer scale by the em, so the line metrics must use the same
  // mapping to match the glyphs.
  float scale = stbtt_ScaleForMappingEmToPixels(&info_->font, float(pixelSize));
  atlas->ascent_ = float(ascent) * scale;
  atlas->descent_ = float(descent) * scale;
  atlas->lineGap_ = float(gap) * scale;
  // Taken before the move empties atlas; the map then owns the object and keeps the pointer valid
  // as long as the Font lives.
  const FontAtlas* out = atlas.get();
  atlases_[pixelSize] = std::move(atlas);
  return out;
}

namespace Fonts {
namespace {
struct Cache {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<Font>, std::less<>> fonts;
  std::filesystem::path folder;
  bool folderSet = false;
};
Cache& C() {
  static Cache c;
  return c;
}
}  // namespace

std::shared_ptr<Font> Get(std::string_view name) {
  if (name.empty()) name = kDefault;
  Cache& c = C();
  // Held through the load as well, so threads asking for the same new name load it once.
  std::lock_guard lock(c.mutex);
  if (auto it = c.fonts.find(name); it != c.fonts.end()) return it->second;
  namespace fs = std::filesystem;
  fs::path folder = c.folderSet            ? c.folder
                    : Engine::HasCurrent() ? Engine::Current().contentRoot() / "fonts"
                                           : fs::path("content/fonts");
  std::string file(name);
  if (fs::path(file).extension() != ".ttf") file += ".ttf";
  std::shared_ptr<Font> font;
  std::error_code ec;
  for (const fs::path& candidate : {folder / file, fs::path("/usr/share/fonts/truetype/dejavu") / file}) {
    if (fs::exists(candidate, ec)) {
      font = Font::Load(candidate);
      break;
    }
  }
  if (!font)
    Log::Error("Font '" + std::string(name) + "' not found (looked in " + folder.string() +
               " and /usr/share/fonts/truetype/dejavu); texts using it are not drawn");
  c.fonts.emplace(std::string(name), font);
  return font;
}

// Names already cached, failures included, keep their result, so the folder has to be set before
// they are first requested.
void SetSearchFolder(std::filesystem::path folder) {
  Cache& c = C();
  std::lock_guard lock(c.mutex);
  c.folder = std::move(folder);
  c.folderSet = true;
}

}  // namespace Fonts
}  // namespace engine
