/*
 * Maps source keys to GL textures, uploading pixels only when version or size differ from the
 * stored entry. Get stamps an entry with the current frame number, and EndFrame advances that
 * number and evicts entries whose stamp is too old. Entries belong to one context generation, so a
 * new context empties the map before anything is looked up.
 */
#include "engine/render/texture_cache.h"

#include <epoxy/gl.h>

#include "engine/render/window.h"

namespace engine {

TextureCache::~TextureCache() { Clear(); }

unsigned TextureCache::Get(const void* key, int width, int height, const uint8_t* pixels, uint64_t version,
                           TextureSampling sampling) {
  const uint64_t ctx = Window::CurrentContext();
  if (ctx == 0 || !pixels || width <= 0 || height <= 0) return 0;
  if (ctx != context_) {
    entries_.clear();  // names from an older context are gone with it
    context_ = ctx;
  }
  Entry& e = entries_[key];
  e.lastUsed = frame_;
  // A changed sampling alone does not make the pixels stale: it skips the upload and only sets the
  // parameters again. A full match returns without binding, so callers must bind the name
  // themselves.
  const bool fresh = e.id != 0 && e.version == version && e.width == width && e.height == height;
  if (fresh && e.sampling == sampling) return e.id;
  if (e.id == 0) glGenTextures(1, &e.id);
  glBindTexture(GL_TEXTURE_2D, e.id);
  if (!fresh) {
    // Rows are tightly packed; a leftover alignment of 8 would make GL read a 3-pixel row of 12
    // bytes as 16.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    e.version = version;
    e.width = width;
    e.height = height;
    ++uploads_;
  }
  const GLint filter = sampling.smooth ? GL_LINEAR : GL_NEAREST;
  const GLint wrap = sampling.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  // Only level 0 is uploaded, and GL's default minifying filter expects mipmaps, so this must be
  // set for the texture to be complete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  e.sampling = sampling;
  return e.id;
}

unsigned TextureCache::Get(const PixelImage& image, TextureSampling sampling) {
  const size_t expected = size_t(image.width()) * size_t(image.height()) * 4;
  if (image.empty() || image.pixels().size() != expected) return 0;  // a resize through mutablePixels()
  return Get(&image, image.width(), image.height(), image.pixels().data(), image.version(), sampling);
}

void TextureCache::EndFrame(int frames) {
  ++frame_;
  if (Window::CurrentContext() != context_) return;
  for (auto it = entries_.begin(); it != entries_.end();) {
    // With 300 frames, an entry last used at frame 10 goes when the counter reaches 311.
    if (frame_ - it->second.lastUsed > uint64_t(frames)) {
      glDeleteTextures(1, &it->second.id);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

void TextureCache::Clear() {
  // Without the owning context the names are already gone, so only the map is emptied.
  if (context_ != 0 && Window::CurrentContext() == context_)
    for (auto& [key, e] : entries_) glDeleteTextures(1, &e.id);
  entries_.clear();
}

}  // namespace engine
