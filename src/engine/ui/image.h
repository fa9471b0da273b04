// Image: a flat colour or a sprite (a PNG under content/) on its rectangle.
// imageType Filled shows only the part given by fillAmount (0..1, clamped on every
// write) the way fillMethod and fillOrigin say: bars, gauges, radial timers.
#pragma once

#include <memory>
#include <string>

#include "engine/core/pixel_image.h"
#include "engine/ui/fill.h"
#include "engine/ui/graphic.h"

namespace engine {
enum class ImageType { Simple, Filled };
}  // namespace engine
LS_ENUM(engine::ImageType, "Simple", "Filled")

namespace engine {

class Image : public Graphic {
  LS_COMPONENT(Image)
 public:
  std::string sprite;                       // path under the content folder; empty = flat colour
  ImageType imageType = ImageType::Simple;  // "type" names the component in scene files
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;  // see FillSpec
  bool fillClockwise = true;

  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);  // clamped to 0..1; NaN reads as 0
  // A sprite given by code (a decoded download, a generated picture) in place of `sprite`.
  void SetSpritePixels(std::shared_ptr<const PixelImage> pixels) { spritePixels_ = std::move(pixels); }
  const std::shared_ptr<const PixelImage>& spritePixels() const { return spritePixels_; }

  // The fill this image draws with (amount 1 for Simple images).
  FillSpec fill() const;

  static void Describe(TypeBuilder<Image>& b) {
    b.base<Graphic>()
        .field("sprite", &Image::sprite)
        .field("imageType", &Image::imageType)
        .field("fillMethod", &Image::fillMethod)
        .field("fillOrigin", &Image::fillOrigin)
        .field("fillClockwise", &Image::fillClockwise)
        .property(
            "fillAmount", [](const Image& i) { return i.fillAmount(); },
            [](Image& i, float v) { i.SetFillAmount(v); });
  }

 private:
  float fillAmount_ = 1;
  std::shared_ptr<const PixelImage> spritePixels_;
};

}  // namespace engine
