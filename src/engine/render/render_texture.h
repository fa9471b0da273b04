// RenderTexture: an off-screen colour target a camera can draw into (the minimap),
// shown by the UI as a raw image. The GL objects are made lazily by the render system
// on first use and resized when width/height change; headless it never gets any.
#pragma once

#include <cstdint>
#include <memory>

namespace engine {

class RenderTexture {
 public:
  RenderTexture(int width, int height);
  ~RenderTexture();  // frees its GL objects if their context still lives
  RenderTexture(const RenderTexture&) = delete;
  RenderTexture& operator=(const RenderTexture&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  void SetSize(int width, int height);  // takes effect at the next draw; sizes below 1 become 1

  // GL texture name of the colour buffer (rows bottom to top); 0 until first drawn into.
  unsigned textureId() const { return colorTex_; }

 private:
  friend class GlBackend;
  int width_, height_;
  unsigned fbo_ = 0, colorTex_ = 0, depthRb_ = 0;
  int allocatedWidth_ = 0, allocatedHeight_ = 0;
  uint64_t context_ = 0;  // GL context generation that owns the objects
};

using RenderTexturePtr = std::shared_ptr<RenderTexture>;

}  // namespace engine
