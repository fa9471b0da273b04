// Seeded random numbers (one stream for the game; --seed fixes it).
#pragma once

#include <cstdint>
#include <random>

#include "engine/core/math.h"

namespace engine::Random {
void InitState(uint64_t seed);
int Range(int minInclusive, int maxExclusive);        // uniform over [min, max); min when the range is empty
float Range(float minInclusive, float maxInclusive);  // uniform over [min, max]
float value();                                        // uniform over [0, 1]
Vec3 insideUnitSphere();
Vec2 insideUnitCircle();
// The seed given to the last InitState (the built-in one before any).
uint64_t InitialSeed();

// A stream of its own for work that runs when something outside finishes (a download), so its draws
// never shift the game's stream between a ride and its replay.
class Stream {
 public:
  explicit Stream(uint64_t seed) : gen_(seed) {}
  int Range(int minInclusive, int maxExclusive);  // as Random::Range

 private:
  std::mt19937_64 gen_;
};
}  // namespace engine::Random
