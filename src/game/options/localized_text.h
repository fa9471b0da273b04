// LocalizedText: sets the Text on its object from the game's texts by key when it starts, so
// a panel's captions come from content/texts/.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace game {

class LocalizedText : public engine::Component {
  LS_COMPONENT(LocalizedText)
 public:
  std::string key;
  void Awake() override;
  static void Describe(engine::TypeBuilder<LocalizedText>& b) { b.field("key", &LocalizedText::key); }
};

}  // namespace game
