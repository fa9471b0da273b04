/*
 * Holds the wanted size of an off-screen target and releases its GL objects; SetSize only stores
 * numbers, so the allocated buffers can lag behind it.
 */
#include "engine/render/render_texture.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "engine/render/window.h"

namespace engine {

RenderTexture::RenderTexture(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)) {}

RenderTexture::~RenderTexture() {
  // GL names are only meaningful in the context that made them; under another one they could
  // belong to unrelated objects.
  if (context_ == 0 || Window::CurrentContext() != context_) return;
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (colorTex_) glDeleteTextures(1, &colorTex_);
  if (depthRb_) glDeleteRenderbuffers(1, &depthRb_);
}

void RenderTexture::SetSize(int width, int height) {
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
}

}  // namespace engine
