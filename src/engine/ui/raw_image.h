// RawImage: shows a texture as it is: CPU pixels (a downloaded banner) or a
// GPU texture (a render texture such as the minimap's). uvRect picks the part
// shown (x, y, width, height in 0..1). Without a texture it draws its colour.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/pixel_image.h"
#include "engine/ui/graphic.h"

namespace engine {

// What a graphic samples: CPU pixels, or a texture that already lives on the GPU
// (a render texture, whose rows run bottom to top). The GPU name is asked for at
// every draw, since a render texture gets its name late and a new one on resize.
struct TextureSource {
  std::shared_ptr<const PixelImage> pixels;
  std::function<unsigned()> glTexture;  // current GL texture name (0 = not ready); empty = none
  int width = 0, height = 0;
  bool flipY = false;  // rows bottom to top, as GL renders them

  bool empty() const { return !pixels && !glTexture; }
};

class RawImage : public Graphic {
  LS_COMPONENT(RawImage)
 public:
  Vec4 uvRect{0, 0, 1, 1};

  // Shows CPU pixels (shared; the image keeps them alive). nullptr clears.
  void SetTexture(std::shared_ptr<const PixelImage> pixels);
  // Shows a GL texture of width x height whose name `textureName` gives at each draw, e.g.
  //   raw->SetGlTexture([rt] { return rt->textureId(); }, rt->width(), rt->height());
  // Until it gives a name other than 0 the image draws its colour. flipY: rows bottom to top.
  void SetGlTexture(std::function<unsigned()> textureName, int width, int height, bool flipY = true);
  // A fixed GL texture name.
  void SetGlTexture(unsigned textureName, int width, int height, bool flipY = true);
  void ClearTexture() { texture_ = {}; }
  const TextureSource& texture() const { return texture_; }
  bool hasTexture() const { return !texture_.empty(); }

  static void Describe(TypeBuilder<RawImage>& b) {
    b.base<Graphic>().field("uvRect", &RawImage::uvRect).property("hasTexture", [](const RawImage& r) {
      return r.hasTexture();
    });
  }

 private:
  TextureSource texture_;
};

}  // namespace engine
