// Scenes by name, for code that names a scene instead of its build index.
#include "engine/core/engine_impl.h"

namespace engine {

int Engine::SceneBuildIndex(std::string_view name) const {
  if (name.empty()) return -1;
  for (const auto& [index, scene] : impl_->scenes)
    if (scene.name == name) return index;
  return -1;
}

}  // namespace engine
