/*
 * Holds a fixed table of four settings and the process-wide level that picks one. SetQualityLevel
 * clamps before storing, which keeps the unchecked index in current() inside the table.
 */
#include "engine/render/quality_settings.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"

namespace engine::QualitySettings {
namespace {
// Values follow QualityLevel's field order: distance scale, shadows, particle density, map size,
// shadow distance, taps.
const QualityLevel kLevels[4] = {
    {0.5f, false, 0.25f, 0, 0, 0},        // 1: small devices
    {0.7f, false, 0.5f, 0, 0, 0},         // 2
    {0.85f, true, 0.75f, 1024, 80.f, 1},  // 3: one tap, already a 2x2 blend
    {1.0f, true, 1.0f, 2048, 100.f, 1},   // 4: full distance and effects
};
int gLevel = kHighest;
}  // namespace

int GetQualityLevel() { return gLevel; }

void SetQualityLevel(int level) {
  int clamped = std::clamp(level, kLowest, kHighest);
  if (clamped != level)
    Log::Warning("QualitySettings: level " + std::to_string(level) + " is outside 1..4; using " +
                 std::to_string(clamped));
  gLevel = clamped;
}

const QualityLevel& current() { return kLevels[gLevel - 1]; }
const QualityLevel& level(int l) { return kLevels[std::clamp(l, kLowest, kHighest) - 1]; }
}  // namespace engine::QualitySettings
