/*
 * Reveals a stored string in the object's label by showing a prefix that grows with frame time;
 * SetText only stores the string, so the label changes once Play runs and Update follows.
 */
#include "kit/text_animation.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/text.h"

namespace kit {

using namespace engine;

LS_DEFINE_COMPONENT(TextAnimation)

void TextAnimation::Describe(TypeBuilder<TextAnimation>& b) {
  b.field("charactersPerSecond", &TextAnimation::charactersPerSecond)
      .property("fullText", [](const TextAnimation& t) { return t.fullText(); })
      .property("playing", [](const TextAnimation& t) { return t.playing(); })
      .op("SetText", &TextAnimation::SetText)
      .op("Play", &TextAnimation::Play);
}

void TextAnimation::SetText(std::string text) { full_ = std::move(text); }

void TextAnimation::Play() {
  shown_ = 0;
  playing_ = true;
  Show(0);
}

void TextAnimation::Update() {
  if (!playing_) return;
  // Counts bytes, not letters, and keeps the fraction between frames: at 40 per second, a 0.01 s
  // frame adds 0.4.
  shown_ += Time::deltaTime() * charactersPerSecond;
  size_t n = static_cast<size_t>(shown_);
  if (n >= full_.size()) {
    n = full_.size();
    playing_ = false;
  }
  // Never cut a UTF-8 sequence in half.
  while (n < full_.size() && (static_cast<unsigned char>(full_[n]) & 0xC0) == 0x80) ++n;
  Show(n);
}

void TextAnimation::Show(size_t characters) {
  if (auto* t = GetComponent<Text>()) t->text = full_.substr(0, characters);
}

}  // namespace kit
