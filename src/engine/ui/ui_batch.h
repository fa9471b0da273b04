// UiBatch: one frame of UI as triangles in screen pixels (origin bottom-left,
// y up), grouped into draws that share a texture. Built on the CPU by the UI
// system and handed to the GL side as it is.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/pixel_image.h"

namespace engine {

struct UiVertex {
  Vec2 position;       // screen pixels
  Vec2 uv;             // v = 0 at the texture's first row
  std::uint32_t rgba;  // straight alpha; R in the low byte
};

struct UiDraw {
  const PixelImage* pixels = nullptr;  // nullptr with glTexture = 0: the white texture
  unsigned glTexture = 0;
  std::uint32_t first = 0, count = 0;  // vertices
};

struct UiBatch {
  int width = 0, height = 0;  // screen pixels
  std::vector<UiVertex> vertices;
  std::vector<UiDraw> draws;
  // Keeps the frame's textures alive until it is drawn.
  std::vector<std::shared_ptr<const PixelImage>> keepAlive;

  void Clear();
  // Appends triangles (3 vertices each) sampling `pixels` (or `glTexture`; both empty = white).
  void Add(const PixelImage* pixels, unsigned glTexture, const UiVertex* v, size_t n);
  size_t triangleCount() const { return vertices.size() / 3; }
};

std::uint32_t PackColor(const Color& c);

}  // namespace engine
