/*
 * Draws random numbers from one shared generator, which InitState restarts for a repeatable
 * sequence; a Stream draws integers from its own, leaving the shared sequence untouched.
 */
#include "engine/core/random.h"

#include <cmath>
#include <random>

namespace engine::Random {
namespace {
constexpr uint64_t kBuiltInSeed = 0x5eed;
uint64_t seed_ = kBuiltInSeed;
std::mt19937_64& Gen() {
  static std::mt19937_64 g(kBuiltInSeed);
  return g;
}
int RangeOf(std::mt19937_64& gen, int lo, int hi) {
  if (hi <= lo) return lo;
  // The distribution includes both ends, hence hi - 1: Range(0, 3) gives 0, 1 or 2.
  std::uniform_int_distribution<int> d(lo, hi - 1);
  return d(gen);
}
}  // namespace
void InitState(uint64_t seed) {
  seed_ = seed;
  Gen().seed(seed);
}
uint64_t InitialSeed() { return seed_; }
int Range(int lo, int hi) { return RangeOf(Gen(), lo, hi); }
int Stream::Range(int lo, int hi) { return RangeOf(gen_, lo, hi); }
float Range(float lo, float hi) {
  if (hi < lo) std::swap(lo, hi);
  // 53 random bits mapped onto the closed interval.
  double u = static_cast<double>(Gen()() >> 11) / static_cast<double>((1ull << 53) - 1);
  // The span is taken in double because hi - lo can overflow a float.
  return static_cast<float>(lo + (static_cast<double>(hi) - lo) * u);
}
float value() { return Range(0.f, 1.f); }
Vec3 insideUnitSphere() {
  // Redraws points from the enclosing cube until one falls inside the sphere, about half of them,
  // which keeps the spread even.
  for (;;) {
    Vec3 p{Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f)};
    if (glm::dot(p, p) <= 1.f) return p;
  }
}
Vec2 insideUnitCircle() {
  for (;;) {
    Vec2 p{Range(-1.f, 1.f), Range(-1.f, 1.f)};
    if (glm::dot(p, p) <= 1.f) return p;
  }
}
}  // namespace engine::Random
