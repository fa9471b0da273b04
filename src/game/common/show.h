// Switching scene objects and writing labels and fill images held by weak references, where a
// missing one is simply skipped.
#pragma once

#include <string>
#include <vector>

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
// Switches on the first `n` of `objects` (a row of stars, say).
inline void ShowFirst(const std::vector<engine::Ref<engine::GameObject>>& objects, int n) {
  for (int i = 0; i < n && i < static_cast<int>(objects.size()); ++i)
    Show(objects[static_cast<size_t>(i)], true);
}
inline void SetText(const engine::Ref<engine::Text>& t, const std::string& s) {
  if (engine::Text* x = t.get()) x->text = s;
}
inline void SetFill(const engine::Ref<engine::Image>& i, float f) {
  if (engine::Image* x = i.get()) x->SetFillAmount(f);
}

}  // namespace game
