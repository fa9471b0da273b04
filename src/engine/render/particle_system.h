// ParticleSystem: sparks, smoke, fire, explosions. Simulated on the CPU in Update
// (so it runs headless too) and drawn as camera-facing soft quads when there is a
// window. Emission follows `rateOverTime` (particles per second) and bursts, thinned
// by the quality level's particle density.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"

namespace engine {

enum class ParticleSimulationSpace { Local, World };
enum class ParticleShape { Cone, Sphere, Point };

struct ParticleBurst {
  float time = 0;  // seconds into each cycle
  int count = 10;
  static void Describe(RecordBuilder<ParticleBurst>& b) {
    b.field("time", &ParticleBurst::time).field("count", &ParticleBurst::count);
  }
};

struct Particle {
  Vec3 position{0};  // world or object space, after simulationSpace
  Vec3 velocity{0};
  Color color;
  float size = 1;
  float age = 0;
  float lifetime = 1;
};

class ParticleSystem : public Component {
  LS_COMPONENT(ParticleSystem)
 public:
  // --- main settings ---
  float duration = 5;  // seconds of one emission cycle
  bool looping = true;
  bool playOnAwake = true;
  float startLifetime = 5;
  float startSpeed = 5;
  float startSize = 1;
  Color startColor{1, 1, 1, 1};
  float gravityModifier = 0;  // times the world gravity (9.81 down)
  int maxParticles = 1000;
  ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
  // Over the particle's life: size ends at startSize * endSizeScale; fadeOut takes alpha to 0.
  float endSizeScale = 1;
  bool fadeOut = false;
  // --- emission ---
  float rateOverTime = 10;
  std::vector<ParticleBurst> bursts;
  // --- shape: cone around the object's +Z, sphere, or point (straight along +Z) ---
  ParticleShape shape = ParticleShape::Cone;
  float shapeAngle = 25;  // cone half-angle, degrees
  float shapeRadius = 1;
  bool additive = false;    // additive blending (fire, sparks) instead of alpha blending
  uint32_t randomSeed = 0;  // 0: a seed of its own

  // Play / Stop / Clear act on this system and, with withChildren, on every system below it.
  void Play(bool withChildren);
  void Play() { Play(true); }
  // Stops emitting; live particles finish their lives.
  void Stop(bool withChildren);
  void Stop() { Stop(true); }
  void Clear(bool withChildren);  // removes every live particle
  void Clear() { Clear(true); }
  // Emits `count` particles now, whether playing or not.
  void Emit(int count);
  // Advances the system by `dt` seconds (Update does this with Time::deltaTime()).
  void Simulate(float dt);

  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return emitting_; }
  bool isStopped() const { return !playing_ && particles_.empty(); }
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  int particleCount() const { return int(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  float time() const { return cycleTime_; }  // seconds into the current cycle

  // Every live (active, enabled) system of the process.
  static const std::vector<ParticleSystem*>& AllLive();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  ~ParticleSystem() override;

  static void Describe(TypeBuilder<ParticleSystem>& b);

 private:
  void PlaySelf();
  void EmitOne();
  float Random01();

  std::vector<Particle> particles_;
  bool playing_ = false;
  bool emitting_ = false;
  float cycleTime_ = 0;
  float emitAccumulator_ = 0;
  uint32_t rng_ = 0;
  bool listed_ = false;
};

}  // namespace engine

LS_ENUM(engine::ParticleSimulationSpace, "Local", "World")
LS_ENUM(engine::ParticleShape, "Cone", "Sphere", "Point")
