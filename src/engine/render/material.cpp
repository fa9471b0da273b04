/*
 * Loads textures from disk once and shares the decoded pixels. LoadContent turns a material's
 * texture name into a path and passes it to Load, which answers from the cache or else reads,
 * decodes and stores the result.
 */
#include "engine/render/material.h"

#include <fstream>
#include <iterator>
#include <unordered_map>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/image/image_decode.h"

namespace engine {

namespace Textures {
namespace {
// Failed loads are remembered too (as nullptr) so a broken file logs once, not every frame.
std::unordered_map<std::string, std::shared_ptr<const PixelImage>>& Cache() {
  static std::unordered_map<std::string, std::shared_ptr<const PixelImage>> cache;
  return cache;
}
}  // namespace

std::shared_ptr<const PixelImage> Load(const std::filesystem::path& file) {
  // Normalising is purely textual: "a/./b.png" and "a/b.png" share one entry.
  const std::string key = file.lexically_normal().string();
  auto& cache = Cache();
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  std::shared_ptr<const PixelImage> result;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Log::Error("Texture: cannot open '" + key + "'");
  } else {
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto image = std::make_shared<PixelImage>();
    std::string error;
    if (!DecodeImage(bytes, *image, error))
      Log::Error("Texture: cannot decode '" + key + "': " + error);
    else
      result = std::move(image);
  }
  cache.emplace(key, result);
  return result;
}

std::shared_ptr<const PixelImage> LoadContent(const std::string& name) {
  if (name.empty()) return nullptr;
  std::filesystem::path root = Engine::HasCurrent() ? Engine::Current().contentRoot() : "content";
  return Load(root / name);
}

// Drops only the cache's references: pixels someone still holds stay alive, and files that failed
// get another try.
void ClearCache() { Cache().clear(); }
}  // namespace Textures

}  // namespace engine
