/*
 * Keeps one table of 32 layer names and translates between names, indexes and bit masks. Every
 * lookup reads the table through Names(), which fills it on first use, so a rename by SetName
 * shows in later lookups while masks already built keep their bits.
 */
#include "engine/core/layers.h"

#include <array>

namespace engine::Layers {
namespace {
// The engine's built-in layers, then the ones this game's scenes use.
std::array<std::string, Count>& Names() {
  static std::array<std::string, Count> names = [] {
    std::array<std::string, Count> n{};
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    n[8] = "Player";
    n[9] = "Road";
    n[10] = "Traffic";
    n[11] = "Props";
    n[12] = "Buildings";
    n[13] = "Trigger";
    return n;
  }();
  return names;
}
}  // namespace
int NameToLayer(std::string_view name) {
  // The lowest index wins when names repeat. Unnamed slots are skipped, so an empty name gives -1.
  for (int i = 0; i < Count; ++i)
    if (!Names()[i].empty() && Names()[i] == name) return i;
  return -1;
}
const std::string& LayerToName(int layer) {
  static const std::string none;
  return layer >= 0 && layer < Count ? Names()[layer] : none;
}
void SetName(int layer, std::string name) {
  if (layer >= 0 && layer < Count) Names()[layer] = std::move(name);
}
}  // namespace engine::Layers

namespace engine {
LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  LayerMask m{0};
  // "UI" and "Player" set bits 5 and 8, giving 0x120.
  for (auto n : names)
    if (int l = Layers::NameToLayer(n); l >= 0) m.value |= 1u << l;
  return m;
}
}  // namespace engine
