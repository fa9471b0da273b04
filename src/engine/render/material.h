// Materials and the textures they name. A Material is a value: renderers own their
// copies, and the renderer batches objects whose materials look alike (same texture) into
// one draw, with the colour per object.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/core/pixel_image.h"
#include "engine/core/registry.h"

namespace engine {

struct Material {
  std::string name = "Default-Material";
  Color color{1, 1, 1, 1};
  std::string texture;  // PNG file relative to the content root; "" for none
  // Pixels from code (a downloaded image, a generated pattern); wins over `texture`.
  std::shared_ptr<const PixelImage> mainTexture;

  // The engine's text form of a material: its name, then its type in parentheses.
  std::string ToString() const { return name + " (Material)"; }
  bool transparent() const { return color.a < 0.999f; }

  static void Describe(RecordBuilder<Material>& b) {
    b.field("name", &Material::name).field("color", &Material::color).field("texture", &Material::texture);
  }
};

namespace Textures {
// Decodes a PNG (or JPEG) file to RGBA8, cached by path; nullptr and one log line on failure.
std::shared_ptr<const PixelImage> Load(const std::filesystem::path& file);
// A texture named by a material: `name` relative to the current engine's content root.
std::shared_ptr<const PixelImage> LoadContent(const std::string& name);
void ClearCache();
}  // namespace Textures

}  // namespace engine
