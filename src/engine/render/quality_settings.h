// Quality levels 1 (lowest) to 4 (highest). Each level scales how far cameras draw,
// switches shadows (a flag the renderer and game may read) and thins particle
// emission. The level is process-wide; the app decides whether to persist it.
#pragma once

namespace engine {

struct QualityLevel {
  float renderDistanceScale = 1;  // multiplies camera far and per-layer cull distances
  bool shadows = true;
  float particleDensity = 1;   // multiplies particle emission (rate and bursts)
  int shadowMapSize = 2048;    // texels along each side of the sun's shadow map
  float shadowDistance = 100;  // half the side of the shadowed box around the camera, metres
  int shadowTaps = 4;          // filtered shadow-map taps per pixel: 4 (soft edges) or 1
};

namespace QualitySettings {
inline constexpr int kLowest = 1;
inline constexpr int kHighest = 4;
int GetQualityLevel();  // 1..4, 4 at start
// Levels outside 1..4 are clamped with a warning in the log.
void SetQualityLevel(int level);
const QualityLevel& current();
const QualityLevel& level(int level);  // the settings of one level (clamped)
}  // namespace QualitySettings

}  // namespace engine
