/*
 * Holds the one texture source that RawImage draws from. Each setter resets the whole source
 * before filling it, so CPU pixels and a GL name are not held together and no size or flipY
 * survives from the previous texture.
 */
#include "engine/ui/raw_image.h"

namespace engine {
LS_DEFINE_COMPONENT(RawImage)

void RawImage::SetTexture(std::shared_ptr<const PixelImage> pixels) {
  texture_ = {};
  if (!pixels) return;
  texture_.width = pixels->width();
  texture_.height = pixels->height();
  // Moved last, because the size above is read through the same pointer.
  texture_.pixels = std::move(pixels);
}

void RawImage::SetGlTexture(unsigned textureName, int width, int height, bool flipY) {
  SetGlTexture([textureName] { return textureName; }, width, height, flipY);
}

void RawImage::SetGlTexture(std::function<unsigned()> textureName, int width, int height, bool flipY) {
  texture_ = {};
  texture_.glTexture = std::move(textureName);
  texture_.width = width;
  texture_.height = height;
  texture_.flipY = flipY;
}

}  // namespace engine
