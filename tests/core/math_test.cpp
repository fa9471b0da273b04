/*
 * Checks angle helpers, rounding, rotations and the random generator against worked values. Angles
 * are in degrees, and results in floating point are compared within small tolerances.
 */
#include <gtest/gtest.h>

#include "engine/core/math.h"
#include "engine/core/random.h"

using namespace engine;

namespace {

TEST(Math, AngleHelpers) {
  struct Case {
    float a, b, t, lerp;
  };
  // LerpAngle goes the short way round and does not wrap its result. From 350 to 10 the difference
  // is +20, so halfway is 360, not 0; from 0 to 270 it is -90, so t = 1 ends at -90.
  const Case cases[] = {
      {350, 10, 0.5f, 360}, {10, 350, 0.5f, 0}, {0, 90, 0.5f, 45}, {-170, 170, 0.5f, -180}, {0, 270, 1, -90},
  };
  for (const Case& c : cases) EXPECT_NEAR(Mathf::LerpAngle(c.a, c.b, c.t), c.lerp, 1e-4) << c.a << "->" << c.b;
  EXPECT_NEAR(Mathf::DeltaAngle(350, 10), 20, 1e-4);
  EXPECT_NEAR(Mathf::MoveTowards(0, 10, 3), 3, 1e-6);
  // A full step would reach 12, so the result stops at the target.
  EXPECT_NEAR(Mathf::MoveTowards(9, 10, 3), 10, 1e-6);
  EXPECT_NEAR(Mathf::MoveTowards(0, -10, 3), -3, 1e-6);
}

TEST(Math, RoundHalfToEven) {
  const std::pair<float, int> cases[] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {-0.5f, 0}, {-1.5f, -2}, {2.6f, 3}, {-2.4f, -2}};
  for (auto [v, r] : cases) EXPECT_EQ(Mathf::RoundToInt(v), r) << v;
}

TEST(Math, EulerRoundTripAndAxes) {
  const Vec3 cases[] = {{0, 0, 0}, {10, 20, 30}, {0, 270, 0}, {45, 0, 350}, {300, 120, 15}};
  for (Vec3 e : cases) {
    Quat q = Quaternion::Euler(e);
    // One rotation can be written as different Euler angles, so the rebuilt rotation is compared,
    // not the three numbers.
    Quat back = Quaternion::Euler(Quaternion::EulerAngles(q));
    EXPECT_LT(Quaternion::Angle(q, back), 0.01f) << e.x << "," << e.y << "," << e.z;
  }
  // Yaw of 90 degrees turns forward (+Z) to +X.
  Vec3 f = Quaternion::Euler(0, 90, 0) * Vector3::forward;
  EXPECT_NEAR(f.x, 1, 1e-5);
  // Pitch of 90 degrees turns forward down.
  Vec3 d = Quaternion::Euler(90, 0, 0) * Vector3::forward;
  EXPECT_NEAR(d.y, -1, 1e-5);
}

TEST(Math, FromToAndLookRotation) {
  // The second pair is opposite, where the cross product is zero and gives no axis to turn about;
  // the last pair is equal and needs no turn.
  const std::pair<Vec3, Vec3> cases[] = {
      {{0, 1, 0}, {1, 0, 0}}, {{0, 0, 1}, {0, 0, -1}}, {{1, 2, 3}, {-3, 1, 0}}, {{0, 1, 0}, {0, 1, 0}}};
  for (auto [a, b] : cases) {
    Vec3 r = Quaternion::FromToRotation(a, b) * glm::normalize(a);
    EXPECT_LT(glm::length(r - glm::normalize(b)), 1e-4f);
  }
  Quat q = Quaternion::LookRotation({1, 0, 0});
  EXPECT_NEAR((q * Vector3::forward).x, 1, 1e-5);
  EXPECT_NEAR((q * Vector3::up).y, 1, 1e-5);
}

TEST(Math, RandomRangesAndSeed) {
  Random::InitState(7);
  int first = Random::Range(0, 1000);
  bool sawMin = false;
  for (int i = 0; i < 2000; ++i) {
    // The int range leaves out its upper bound, so only 3, 4 and 5 may appear, while the float
    // range below may include it.
    int v = Random::Range(3, 6);
    EXPECT_GE(v, 3);
    EXPECT_LT(v, 6);
    sawMin |= v == 3;
    float f = Random::Range(-1.f, 1.f);
    EXPECT_GE(f, -1.f);
    EXPECT_LE(f, 1.f);
  }
  EXPECT_TRUE(sawMin);
  EXPECT_EQ(Random::Range(5, 5), 5);
  // The same seed must give the same first number again, however many were drawn in between.
  Random::InitState(7);
  EXPECT_EQ(Random::Range(0, 1000), first);
}

}  // namespace
