/*
 * Runs particles on the CPU. Awake seeds the random stream, OnEnable lists the system in Live()
 * and may start it, and Update passes the frame time to Simulate, which ages and moves existing
 * particles before it emits, so a new particle first moves on the next step. Play, Stop and Clear
 * reach children through ForSystems. When a non-looping cycle ends, playing_ outlasts emitting_
 * until the last particle dies.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/quality_settings.h"

namespace engine {
LS_DEFINE_COMPONENT(ParticleSystem)

namespace {
std::vector<ParticleSystem*>& Live() {
  static std::vector<ParticleSystem*> systems;
  return systems;
}
constexpr Vec3 kGravity{0, -9.81f, 0};
// Floating sums of rate * dt land a hair below whole numbers; do not lose that particle.
constexpr float kEmitEpsilon = 1e-4f;
}  // namespace

const std::vector<ParticleSystem*>& ParticleSystem::AllLive() { return Live(); }

// Zero marks an unseeded stream, which Emit and Simulate test for, and xorshift could never leave
// it, so a zero result becomes 1. A nonzero randomSeed repeats the same sequence; otherwise each
// seeding steps the shared nextSeed.
void ParticleSystem::Awake() {
  static uint32_t nextSeed = 0x9e3779b9u;
  rng_ = randomSeed ? randomSeed : (nextSeed += 0x6d2b79f5u);
  if (rng_ == 0) rng_ = 1;
}

void ParticleSystem::OnEnable() {
  if (!listed_) Live().push_back(this);
  listed_ = true;
  if (playOnAwake && !playing_) PlaySelf();
}

void ParticleSystem::OnDisable() {
  auto& systems = Live();
  systems.erase(std::remove(systems.begin(), systems.end(), this), systems.end());
  listed_ = false;
}

ParticleSystem::~ParticleSystem() {
  if (listed_) OnDisable();
}

void ParticleSystem::Update() { Simulate(Time::deltaTime()); }

template <class F>
static void ForSystems(ParticleSystem& self, bool withChildren, F&& f) {
  if (!withChildren || !self.gameObject()) {
    f(self);
    return;
  }
  for (ParticleSystem* ps : self.gameObject()->GetComponentsInChildren<ParticleSystem>(true)) f(*ps);
}

// Does nothing while already emitting. A one-shot system whose cycle is over but whose particles
// still live has playing_ set and emitting_ clear, so it starts a new cycle and keeps those
// particles.
void ParticleSystem::PlaySelf() {
  if (playing_ && emitting_) return;
  playing_ = emitting_ = true;
  cycleTime_ = 0;
  emitAccumulator_ = 0;
}

void ParticleSystem::Play(bool withChildren) {
  ForSystems(*this, withChildren, [](ParticleSystem& ps) { ps.PlaySelf(); });
}

void ParticleSystem::Stop(bool withChildren) {
  ForSystems(*this, withChildren, [](ParticleSystem& ps) { ps.playing_ = ps.emitting_ = false; });
}

void ParticleSystem::Clear(bool withChildren) {
  ForSystems(*this, withChildren, [](ParticleSystem& ps) { ps.particles_.clear(); });
}

float ParticleSystem::Random01() {
  // xorshift32: cheap, and separate from the game's seeded random stream.
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // The top 24 bits fit a float exactly, so the result is at least 0 and stays below 1.
  return float(rng_ >> 8) * (1.f / 16777216.f);
}

void ParticleSystem::Emit(int count) {
  if (rng_ == 0) Awake();
  for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
  // Particles over the limit are dropped, not postponed: Simulate still takes them off its
  // accumulator.
  if (int(particles_.size()) >= std::max(maxParticles, 0)) return;
  Vec3 dir{0, 0, 1}, pos{0};
  switch (shape) {
    case ParticleShape::Cone: {
      const float theta = Mathf::Deg2Rad * std::clamp(shapeAngle, 0.f, 90.f) * std::sqrt(Random01());
      const float phi = 6.2831853f * Random01();
      dir = {std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)};
      // The square root spreads points evenly over the disc: a draw of 0.25 gives half the radius,
      // the circle that holds a quarter of the area.
      const float r = shapeRadius * std::sqrt(Random01());
      const float a = 6.2831853f * Random01();
      pos = {r * std::cos(a), r * std::sin(a), 0};
      break;
    }
    case ParticleShape::Sphere: {
      // An even z with an even angle around it spreads directions evenly over the sphere.
      const float z = Random01() * 2 - 1;
      const float a = 6.2831853f * Random01();
      const float s = std::sqrt(std::max(0.f, 1 - z * z));
      dir = {s * std::cos(a), s * std::sin(a), z};
      pos = dir * (shapeRadius * Random01());
      break;
    }
    case ParticleShape::Point:
      break;
  }
  Particle p;
  p.color = startColor;
  p.size = startSize;
  p.lifetime = std::max(startLifetime, 1e-3f);
  p.velocity = dir * startSpeed;
  p.position = pos;
  if (simulationSpace == ParticleSimulationSpace::World && gameObject()) {
    const Quat q = gameObject()->rotation();
    p.position = gameObject()->position() + q * pos;
    p.velocity = q * p.velocity;
  }
  particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0) return;
  if (rng_ == 0) Awake();
  Vec3 g = kGravity * gravityModifier;
  // Local particles move in object space, so world gravity is turned by the inverse rotation to
  // keep pointing down in the world.
  if (simulationSpace == ParticleSimulationSpace::Local && gameObject())
    g = glm::conjugate(gameObject()->rotation()) * g;
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The last particle fills the gap, so order is not kept; i stays put because the moved one
      // has not been aged yet.
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    p.velocity += g * dt;
    p.position += p.velocity * dt;
    const float t = p.age / p.lifetime;
    p.size = startSize * Mathf::LerpUnclamped(1.f, endSizeScale, t);
    if (fadeOut) p.color.a = startColor.a * (1 - t);
    ++i;
  }

  if (emitting_) {
    const float density = QualitySettings::current().particleDensity;
    const float cycle = std::max(duration, 1e-3f);
    float from = cycleTime_;
    float remaining = dt;
    // Splits dt at cycle ends. With a looping cycle of 5, from at 4.9 and dt 0.3, the steps are
    // 0.1 and then 0.2 from time 0, so bursts on both sides of the wrap fire.
    while (remaining > 0 && emitting_) {
      const float step = std::min(remaining, cycle - from);
      const float to = from + step;
      for (const ParticleBurst& b : bursts) {
        // The half-open range fires a burst on a step boundary once; the closing step also takes
        // one set exactly at the cycle's end.
        const bool due = b.time >= from && (b.time < to || (to >= cycle && b.time <= cycle));
        // At density 0.25 a burst of 10 rounds from 2.5 to 3, and a burst of 1 still gives 1.
        if (due && b.count > 0) Emit(std::max(1, int(std::lround(b.count * density))));
      }
      // Fractions carry over: rate 10 at density 0.5 with steps of 0.1 adds 0.5 each time, a
      // particle every second step.
      emitAccumulator_ += std::max(rateOverTime, 0.f) * density * step;
      while (emitAccumulator_ >= 1 - kEmitEpsilon) {
        EmitOne();
        emitAccumulator_ -= 1;
      }
      if (emitAccumulator_ < 0) emitAccumulator_ = 0;
      remaining -= step;
      from = to;
      if (from >= cycle) {
        if (looping) {
          from = 0;
        } else {
          emitting_ = false;
          from = cycle;
        }
      }
    }
    cycleTime_ = from;
  }
  if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::Describe(TypeBuilder<ParticleSystem>& b) {
  using T = ParticleSystem;
  // The casts pick the overloads without arguments, which act on children too.
  b.field("duration", &T::duration)
      .field("looping", &T::looping)
      .field("playOnAwake", &T::playOnAwake)
      .field("startLifetime", &T::startLifetime)
      .field("startSpeed", &T::startSpeed)
      .field("startSize", &T::startSize)
      .field("startColor", &T::startColor)
      .field("gravityModifier", &T::gravityModifier)
      .field("maxParticles", &T::maxParticles)
      .field("simulationSpace", &T::simulationSpace)
      .field("endSizeScale", &T::endSizeScale)
      .field("fadeOut", &T::fadeOut)
      .field("rateOverTime", &T::rateOverTime)
      .field("bursts", &T::bursts)
      .field("shape", &T::shape)
      .field("shapeAngle", &T::shapeAngle)
      .field("shapeRadius", &T::shapeRadius)
      .field("additive", &T::additive)
      .field("randomSeed", &T::randomSeed)
      .property("isPlaying", [](const T& p) { return p.isPlaying(); })
      .property("particleCount", [](const T& p) { return p.particleCount(); })
      .op("Play", static_cast<void (T::*)()>(&T::Play))
      .op("Stop", static_cast<void (T::*)()>(&T::Stop))
      .op("Clear", static_cast<void (T::*)()>(&T::Clear))
      .op("Emit", &T::Emit);
}

}  // namespace engine
