#include "engine/render/material.h"

#include <fstream>
#include <iterator>
#include <unordered_map>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/net/stb_image_decode.h"

namespace engine {

namespace Textures {
namespace {
// Failed loads are remembered too (as nullptr) so a broken file logs once, not every frame.
std::unordered_map<std::string, std::shared_ptr<const PixelImage>>& Cache() {
  static std::unordered_map<std::string, std::shared_ptr<const PixelImage>> cache;
  return cache;
}
constexpr size_t kMaxTexturePixels = size_t(4096) * 4096;
}  // namespace

std::shared_ptr<const PixelImage> Load(const std::filesystem::path& file) {
  const std::string key = file.lexically_normal().string();
  auto& cache = Cache();
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  std::shared_ptr<const PixelImage> result;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Log::Error("Texture: cannot open '" + key + "'");
  } else {
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    StbDecoded d = StbDecodeRgba(bytes, kMaxTexturePixels);
    if (!d.error.empty())
      Log::Error("Texture: cannot decode '" + key + "': " + d.error);
    else
      result = std::make_shared<const PixelImage>(d.width, d.height, std::move(d.pixels));
  }
  cache.emplace(key, result);
  return result;
}

std::shared_ptr<const PixelImage> LoadContent(const std::string& name) {
  if (name.empty()) return nullptr;
  std::filesystem::path root = Engine::HasCurrent() ? Engine::Current().contentRoot() : "content";
  return Load(root / name);
}

void ClearCache() { Cache().clear(); }
}  // namespace Textures

}  // namespace engine
