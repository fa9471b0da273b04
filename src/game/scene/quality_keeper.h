// Keeps the chosen quality level in the store as soon as it changes, so the next run starts with it.
#pragma once

#include "engine/core/engine.h"
#include "engine/render/quality_settings.h"
#include "engine/store/prefs.h"

namespace game {

class QualityKeeper : public engine::System {
 public:
  void EndFrame() override {
    int level = engine::QualitySettings::GetQualityLevel();
    if (level == saved_) return;
    saved_ = level;
    engine::Prefs::SetInt("QualityLevel", level);
  }

 private:
  int saved_ = engine::QualitySettings::GetQualityLevel();
};

}  // namespace game
