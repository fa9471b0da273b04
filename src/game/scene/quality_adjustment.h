// QualityAdjustment: on the first run, picks quality level 1-4 from the device's memory
// (each threshold, in megabytes, belongs to its own level). Later runs leave it alone.
#pragma once

#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace game {

class QualityAdjustment : public engine::Component {
  LS_COMPONENT(QualityAdjustment)
 public:
  int lowQualityValue = 2048;
  int mediumQualityValue = 4096;
  int highQualityValue = 8192;

  // The level for `memoryMB` under the thresholds.
  int LevelFor(int memoryMB) const;

  void Start() override;
  static void Describe(engine::TypeBuilder<QualityAdjustment>& b);
};

}  // namespace game
