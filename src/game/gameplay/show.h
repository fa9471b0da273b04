// Switching scene objects and writing labels and fill images held by weak references, where a
// missing one is simply skipped.
#pragma once

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace game {

inline void Show(const engine::Ref<engine::GameObject>& g, bool on) {
  if (engine::GameObject* o = g.get()) o->SetActive(on);
}
inline bool Showing(const engine::Ref<engine::GameObject>& g) {
  engine::GameObject* o = g.get();
  return o && o->activeSelf();
}
inline void SetText(const engine::Ref<engine::Text>& t, const std::string& s) {
  if (engine::Text* x = t.get()) x->text = s;
}
inline void SetFill(const engine::Ref<engine::Image>& i, float f) {
  if (engine::Image* x = i.get()) x->SetFillAmount(f);
}

}  // namespace game
