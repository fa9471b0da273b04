// Seeded random numbers (one stream for the game; --seed fixes it).
#pragma once

#include <cstdint>

#include "engine/core/math.h"

namespace engine::Random {
void InitState(uint64_t seed);
int Range(int minInclusive, int maxExclusive);      // uniform over [min, max); min when the range is empty
float Range(float minInclusive, float maxInclusive);  // uniform over [min, max]
float value();                                       // uniform over [0, 1]
Vec3 insideUnitSphere();
Vec2 insideUnitCircle();
}  // namespace engine::Random
