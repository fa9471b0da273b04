// Particles simulate on the CPU every frame, with or without a window.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/render/particle_system.h"
#include "engine/render/quality_settings.h"

namespace {
using namespace engine;

// Fixture for particle counts and motion on a fresh Engine with no render system added, so frames
// alone drive the simulation. Tests configure what Make returns, advance it with Seconds and then
// read its counts or particles.
class Particles : public ::testing::Test {
 protected:
  ParticleSystem* Make(const char* name = "fx", GameObject* parent = nullptr) {
    auto* ps = engine.CreateObject(name, parent)->AddComponent<ParticleSystem>();
    ps->startLifetime = 100;  // nothing dies unless a test wants it to
    return ps;
  }
  // Runs whole 60 Hz frames, rounding to the nearest count: 0.25 s gives int(15.5) = 15 frames.
  // Without the added half, a product landing just under a whole number would lose a frame.
  void Seconds(float s) {
    for (int i = 0, n = int(s * 60 + 0.5f); i < n; ++i) engine.Frame(1.f / 60);
  }
  Engine engine;
};

TEST_F(Particles, RateOverTimeEmitsThatManyPerSecond) {
  auto* ps = Make();
  ps->rateOverTime = 10;
  Seconds(1);
  EXPECT_EQ(ps->particleCount(), 10);
  Seconds(2);
  EXPECT_EQ(ps->particleCount(), 30);
  EXPECT_TRUE(ps->isPlaying());
}

TEST_F(Particles, BurstsFireEachCycleAndMaxParticlesCaps) {
  auto* ps = Make();
  ps->rateOverTime = 0;
  ps->duration = 1;
  ps->bursts = {{0, 5}, {0.5f, 2}};
  engine.Frame(1.f / 60);
  EXPECT_EQ(ps->particleCount(), 5);
  // With the frame above this makes 61 frames, just past the one-second cycle, so the count is 5 +
  // 2 + 5 = 12.
  Seconds(1);  // the rest of cycle one (+2) and the start of cycle two (+5)
  EXPECT_EQ(ps->particleCount(), 12);
  ps->maxParticles = 14;
  // Three more cycles would add about 21 particles, but the cap leaves room for only 2 beyond the
  // 12 alive.
  Seconds(3);
  EXPECT_EQ(ps->particleCount(), 14);
}

TEST_F(Particles, OneShotEndsWhenItsParticlesDie) {
  auto* ps = Make();
  ps->looping = false;
  ps->duration = 0.5f;
  ps->startLifetime = 0.25f;
  ps->rateOverTime = 20;
  // Emission lasts these 30 frames; particles born near the end live up to 0.25 s longer, so the
  // system still plays without emitting.
  Seconds(0.5f);
  EXPECT_GT(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isEmitting());
  Seconds(0.5f);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_TRUE(ps->isStopped());
  ps->Play();  // plays again from the start
  Seconds(0.25f);
  EXPECT_GT(ps->particleCount(), 0);
}

TEST_F(Particles, StopAndClearWithAndWithoutChildren) {
  auto* parent = Make("parent");
  auto* child = Make("child", parent->gameObject());
  parent->Stop(false);
  EXPECT_FALSE(parent->isPlaying());
  EXPECT_TRUE(child->isPlaying());
  parent->Stop();  // children included
  EXPECT_FALSE(child->isPlaying());
  Seconds(1);
  EXPECT_EQ(parent->particleCount() + child->particleCount(), 0);
  parent->Play();
  EXPECT_TRUE(child->isPlaying());
  Seconds(1);
  EXPECT_EQ(child->particleCount(), 10);
  parent->Stop();  // stopping keeps live particles...
  EXPECT_EQ(child->particleCount(), 10);
  Seconds(1);
  EXPECT_EQ(child->particleCount(), 10);
  parent->Clear();  // ...clearing removes them
  EXPECT_EQ(child->particleCount(), 0);
}

TEST_F(Particles, PlayOnAwakeOffWaitsForPlay) {
  auto* g = engine.CreateObject("fx");
  // Inactive before the component is added, so playOnAwake is already false when the object is
  // activated.
  g->SetActive(false);
  auto* ps = g->AddComponent<ParticleSystem>();
  ps->playOnAwake = false;
  g->SetActive(true);
  Seconds(1);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(Particles, GravityAndWorldSpace) {
  auto* ps = Make();
  ps->simulationSpace = ParticleSimulationSpace::World;
  ps->shape = ParticleShape::Point;
  // With no start speed and a point shape, gravity alone moves the particle and x stays at 3.
  ps->startSpeed = 0;
  ps->rateOverTime = 0;
  ps->gravityModifier = 1;
  ps->gameObject()->SetPosition({3, 10, 0});
  ps->Emit(1);
  Seconds(1);
  ASSERT_EQ(ps->particleCount(), 1);
  const Particle& p = ps->particles()[0];
  EXPECT_NEAR(p.position.x, 3, 1e-4);
  // Velocity changes before position, so 60 steps fall 9.81 * (60 * 61 / 2) / 3600 = 4.99 m
  // against the exact 4.905, within the tolerance.
  EXPECT_NEAR(p.position.y, 10 - 0.5f * 9.81f, 0.15f);  // semi-implicit steps land close
  EXPECT_NEAR(p.velocity.y, -9.81f, 1e-3);
}

TEST_F(Particles, TimeScaleZeroFreezesAndQualityThins) {
  auto* ps = Make();
  ps->rateOverTime = 20;
  Time::SetTimeScale(0);
  Seconds(1);
  EXPECT_EQ(ps->particleCount(), 0);
  Time::SetTimeScale(1);
  QualitySettings::SetQualityLevel(2);  // half density
  Seconds(1);
  // The level is set statically, not on this fixture's engine, so it is put back for later tests.
  QualitySettings::SetQualityLevel(4);
  EXPECT_EQ(ps->particleCount(), 10);
}

TEST_F(Particles, OperationsByName) {
  auto* ps = Make();
  const TypeInfo& t = ParticleSystem::StaticType();
  Value result;
  std::string error;
  ASSERT_TRUE(t.Call(ps, "Stop", Value(), result, error)) << error;
  EXPECT_FALSE(ps->isPlaying());
  // Emit works on a stopped system, and its particles count at once, with no frame run in between.
  ASSERT_TRUE(t.Call(ps, "Emit", Value(3), result, error)) << error;
  EXPECT_EQ(ps->particleCount(), 3);
  ASSERT_TRUE(t.Call(ps, "Clear", Value(), result, error)) << error;
  EXPECT_EQ(ps->particleCount(), 0);
}

}  // namespace
