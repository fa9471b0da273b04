/*
 * Chooses a quality level from the memory size once, and records in Prefs that it has done so.
 */
#include "game/scene/quality_adjustment.h"

#include "engine/render/quality_settings.h"
#include "engine/render/system_info.h"
#include "engine/store/prefs.h"
#include "game/progress/keys.h"

namespace game {

using namespace engine;

LS_DEFINE_COMPONENT(QualityAdjustment)

void QualityAdjustment::Describe(TypeBuilder<QualityAdjustment>& b) {
  b.field("lowQualityValue", &QualityAdjustment::lowQualityValue)
      .field("mediumQualityValue", &QualityAdjustment::mediumQualityValue)
      .field("highQualityValue", &QualityAdjustment::highQualityValue);
}

// The limits are inclusive and must rise in order. With the defaults, 2048 gives 1, 4096 gives 2,
// 6000 gives 3 and 8193 gives 4.
int QualityAdjustment::LevelFor(int m) const {
  if (m <= lowQualityValue) return 1;
  if (m <= mediumQualityValue) return 2;
  if (m <= highQualityValue) return 3;
  return 4;
}

void QualityAdjustment::Start() {
  if (Prefs::GetInt(Keys::Start, Keys::StartDefault) == 1) return;
  QualitySettings::SetQualityLevel(LevelFor(SystemInfo::systemMemorySize()));
  // Without this mark, each start would replace a level chosen since.
  Prefs::SetInt(Keys::Start, 1);
}

}  // namespace game
