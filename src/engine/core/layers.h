// The 32 object layers and their names, and layer masks built from names.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

namespace Layers {
inline constexpr int Count = 32;
int NameToLayer(std::string_view name);  // -1 when unknown
const std::string& LayerToName(int layer);  // "" when unnamed
void SetName(int layer, std::string name);  // content can name the free layers
}  // namespace Layers

struct LayerMask {
  uint32_t value = 0xffffffffu;
  bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }
  static LayerMask GetMask(std::initializer_list<std::string_view> names);  // unknown names are skipped
  static LayerMask Everything() { return {0xffffffffu}; }
  static LayerMask Nothing() { return {0}; }
  static LayerMask Of(int layer) { return {layer >= 0 && layer < 32 ? 1u << layer : 0u}; }
};

}  // namespace engine
