/*
 * Turns a key and its arguments into the caption on screen. Set, Awake and ApplyAll all lead to
 * Apply, which looks the text up and passes it to Write.
 */
#include "game/texts/localized_text.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "game/texts/texts.h"

namespace game {

LS_DEFINE_COMPONENT(LocalizedText)

void LocalizedText::Set(std::string newKey, std::vector<std::string> newArgs) {
  key = std::move(newKey);
  args = std::move(newArgs);
  // Apply skips an empty key, so the old caption has to be cleared here.
  if (key.empty()) Write({});
  Apply();
}

void LocalizedText::Apply() {
  if (!key.empty()) Write(texts::Get(key, args));
}

void LocalizedText::Write(std::string text) {
  // A sink takes the place of the Text; with neither, the text is dropped.
  if (sink)
    sink(text);
  else if (auto* t = gameObject()->GetComponent<engine::Text>())
    t->text = std::move(text);
}

void LocalizedText::ApplyAll(engine::Engine& engine) {
  for (LocalizedText* l : engine.FindObjectsOfType<LocalizedText>(/*includeInactive=*/true)) l->Apply();
}

LocalizedText* Localize(engine::Text* text, std::string key, std::vector<std::string> args) {
  if (!text) return nullptr;
  auto* l = text->gameObject()->GetComponent<LocalizedText>();
  if (!l) l = text->gameObject()->AddComponent<LocalizedText>();
  l->Set(std::move(key), std::move(args));
  return l;
}

}  // namespace game
