/*
 * Collects triangles into one vertex array and merges neighbours with the same texture into one
 * draw, keeping the order in which they were added.
 */
#include "engine/ui/ui_batch.h"

#include <cmath>

namespace engine {

void UiBatch::Clear() {
  vertices.clear();
  draws.clear();
  keepAlive.clear();
}

void UiBatch::Add(const PixelImage* pixels, unsigned glTexture, const UiVertex* v, size_t n) {
  if (n == 0) return;
  // Only the last draw may grow: joining an earlier one would paint these triangles under later
  // ones.
  if (draws.empty() || draws.back().pixels != pixels || draws.back().glTexture != glTexture)
    draws.push_back({pixels, glTexture, std::uint32_t(vertices.size()), 0});
  vertices.insert(vertices.end(), v, v + n);
  draws.back().count += std::uint32_t(n);
}

// Clamped first, so a channel cannot spill into its neighbour's byte; 0.5 rounds to 128.
std::uint32_t PackColor(const Color& c) {
  auto byte = [](float f) { return std::uint32_t(std::lround(Mathf::Clamp01(f) * 255.f)); };
  return byte(c.r) | byte(c.g) << 8 | byte(c.b) << 16 | byte(c.a) << 24;
}

}  // namespace engine
