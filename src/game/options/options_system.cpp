#include "game/options/options_system.h"

#include "engine/render/quality_settings.h"
#include "engine/store/prefs.h"
#include "engine/ui/canvas.h"
#include "game/options/option_values.h"
#include "game/options/options_panel.h"
#include "game/texts/localized_text.h"

namespace game::options {

OptionsSystem::OptionsSystem(engine::Engine& engine) : engine_(engine) {
  const bool windowChosen =
      engine::Prefs::HasKey(OptionKeys::Fullscreen) || engine::Prefs::HasKey(OptionKeys::Resolution);
  Apply(Load(), &engine_, windowChosen);
}

void OptionsSystem::FrameStart() {
  // A quality the player chose stands, also against the first run's automatic choice.
  const int quality = Current().quality;
  if (engine::QualitySettings::GetQualityLevel() != quality && engine::Prefs::HasKey(OptionKeys::Quality))
    engine::QualitySettings::SetQualityLevel(quality);
  // A larger UI scale is a smaller design resolution: the canvas scales everything up.
  const float scale = Current().uiScale;
  const bool changed = scale != applied_;
  applied_ = scale;
  for (engine::Canvas* c : engine::Canvas::live()) {
    // The options screen keeps its size, so a scale that is too large can always be undone.
    if (c->gameObject()->GetComponent<OptionsPanel>()) continue;
    // Adverts keep the size their network gives them.
    if (!c->safeArea) continue;
    auto [it, added] = designed_.try_emplace(c->serial(), c->referenceResolution);
    if (added || changed) c->referenceResolution = it->second / scale;
  }
}

void OptionsSystem::SceneLoaded(int) {
  // Hidden panels read right from the start too (the console and tests read them).
  LocalizedText::ApplyAll(engine_);
  for (auto it = designed_.begin(); it != designed_.end();) {
    bool live = false;
    for (engine::Canvas* c : engine::Canvas::live()) live = live || c->serial() == it->first;
    it = live ? std::next(it) : designed_.erase(it);
  }
}

}  // namespace game::options
