/*
 * Awake looks the key up once and leaves an object without a Text alone.
 */
#include "game/options/localized_text.h"

#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "game/texts/texts.h"

namespace game {

LS_DEFINE_COMPONENT(LocalizedText)

void LocalizedText::Awake() {
  if (auto* t = gameObject()->GetComponent<engine::Text>()) t->text = texts::Get(key);
}

}  // namespace game
