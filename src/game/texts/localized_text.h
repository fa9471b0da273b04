// LocalizedText: sets the Text on its object from the game's texts by key (with arguments for
// texts built at run time, "{0}" and on), and sets it again when the language changes, so every
// caption, shown or hidden, follows the language option.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/registry.h"
#include "engine/ui/text.h"

namespace engine {
class Engine;
}  // namespace engine

namespace game {

class LocalizedText : public engine::Component {
  LS_COMPONENT(LocalizedText)
 public:
  std::string key;  // empty: the Text is left as it is
  std::vector<std::string> args;
  // Where the text goes instead of the Text (a typing animation, say); run-time only.
  std::function<void(const std::string&)> sink;

  void Set(std::string newKey, std::vector<std::string> newArgs = {});
  void Apply();
  // Sets again every text built from a key (after a language change).
  static void ApplyAll(engine::Engine& engine);

  void Awake() override { Apply(); }
  static void Describe(engine::TypeBuilder<LocalizedText>& b) {
    b.field("key", &LocalizedText::key).field("args", &LocalizedText::args);
  }

 private:
  void Write(std::string text);
};

// Shows the text of `key` on `text` and keeps it in step with the language; an empty key clears
// the text. Returns the label's LocalizedText (added when missing), or nullptr without a label.
LocalizedText* Localize(engine::Text* text, std::string key, std::vector<std::string> args = {});
inline LocalizedText* Localize(const engine::Ref<engine::Text>& text, std::string key,
                               std::vector<std::string> args = {}) {
  return Localize(text.get(), std::move(key), std::move(args));
}

}  // namespace game
