// Switching scene objects held by weak references, where a missing one is simply skipped.
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace game {

inline void Show(const engine::Ref<engine::GameObject>& g, bool on) {
  if (engine::GameObject* o = g.get()) o->SetActive(on);
}
inline bool Showing(const engine::Ref<engine::GameObject>& g) {
  engine::GameObject* o = g.get();
  return o && o->activeSelf();
}

}  // namespace game
