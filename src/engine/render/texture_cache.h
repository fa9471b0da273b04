// TextureCache: GPU copies of RGBA8 pixel images, made on first use and kept per
// source (the image's address, or any key the caller picks). A copy is uploaded
// again when the source's version changes, and dropped after some frames unused.
// Rows are uploaded as given: the first row of the image lands at t = 0.
// Needs the window's GL context; the render system owns one (RenderSystem::textures())
// and the UI's GL renderer another.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/core/pixel_image.h"

namespace engine {

// How a texture is sampled: filtering, and what lies past its edges.
struct TextureSampling {
  bool smooth = true;  // linear filtering; false = nearest
  bool repeat = true;  // tiles past the edges; false = clamps (sprites, UI images)
  bool operator==(const TextureSampling&) const = default;
};

class TextureCache {
 public:
  TextureCache() = default;
  ~TextureCache();  // frees the textures if their GL context is still alive
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // GL texture name for the pixels (4 * width * height bytes) under `key` at `version`;
  // 0 when the size or pointer is unusable or there is no GL context.
  unsigned Get(const void* key, int width, int height, const uint8_t* pixels, uint64_t version,
               TextureSampling sampling = {});
  // The same for an image, keyed by its address; 0 for an empty image.
  unsigned Get(const PixelImage& image, TextureSampling sampling = {});
  // Frees textures not asked for during the last `frames` calls to EndFrame.
  void EndFrame(int frames = 300);
  void Clear();
  size_t size() const { return entries_.size(); }
  size_t uploads() const { return uploads_; }  // uploads so far (tests watch re-uploads)

 private:
  struct Entry {
    unsigned id = 0;
    uint64_t version = 0;
    int width = 0, height = 0;
    TextureSampling sampling;
    uint64_t lastUsed = 0;
  };
  std::unordered_map<const void*, Entry> entries_;
  uint64_t frame_ = 0;
  uint64_t context_ = 0;
  size_t uploads_ = 0;
};

}  // namespace engine
