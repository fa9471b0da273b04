// TextAnimation: types a text into the label on its object, a few characters at a time (the
// mission offer's description). SetText keeps the whole text; Play reveals it from the start.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace kit {

class TextAnimation : public engine::Component {
  LS_COMPONENT(TextAnimation)
 public:
  float charactersPerSecond = 40;

  void SetText(std::string text);
  void Play();  // from the first character, at once
  const std::string& fullText() const { return full_; }
  bool playing() const { return playing_; }

  void Update() override;
  static void Describe(engine::TypeBuilder<TextAnimation>& b);

 private:
  void Show(size_t characters);
  std::string full_;
  float shown_ = 0;
  bool playing_ = false;
};

}  // namespace kit
