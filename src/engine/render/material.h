// Materials and CPU-side textures. A Material is a value: renderers own their copies,
// and the renderer batches objects whose materials look alike (same texture) into
// one draw, with the colour per object.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/registry.h"

namespace engine {

// An RGBA8 pixel buffer, rows top to bottom. Bump `version` (Touch) after editing
// the pixels so the GPU copy is refreshed.
struct TextureData {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // 4 * width * height bytes
  uint64_t version = 0;

  TextureData() = default;
  TextureData(int w, int h, std::vector<uint8_t> px) : width(w), height(h), pixels(std::move(px)) { Touch(); }
  void Touch();  // gives the buffer a new, run-unique version
  bool valid() const { return width > 0 && height > 0 && pixels.size() == size_t(width) * height * 4; }
};

struct Material {
  std::string name = "Default-Material";
  Color color{1, 1, 1, 1};
  std::string texture;  // PNG file relative to the content root; "" for none
  // A pixel buffer from code (a downloaded image, a generated pattern); wins over `texture`.
  std::shared_ptr<const TextureData> mainTexture;

  // The engine's text form of a material: its name, then its type in parentheses.
  std::string ToString() const { return name + " (Material)"; }
  bool transparent() const { return color.a < 0.999f; }

  static void Describe(RecordBuilder<Material>& b) {
    b.field("name", &Material::name).field("color", &Material::color).field("texture", &Material::texture);
  }
};

namespace Textures {
// Decodes a PNG (or JPEG) file to RGBA8, cached by path; nullptr and one log line on failure.
std::shared_ptr<const TextureData> Load(const std::filesystem::path& file);
// A texture named by a material: `name` relative to the current engine's content root.
std::shared_ptr<const TextureData> LoadContent(const std::string& name);
void ClearCache();
}  // namespace Textures

}  // namespace engine
