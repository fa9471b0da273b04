// Time as the game reads it. Scaled time (time, deltaTime, delayed calls,
// WaitForSeconds) stops at time scale 0; real time keeps running.
#pragma once

namespace engine {

inline constexpr float kMaxTimeScale = 100;      // faster-than-life time is clamped to this
inline constexpr int kMaxFixedStepsPerFrame = 100;  // physics never holds a frame for longer
inline constexpr int kMaxRepeatsPerFrame = 100;     // calls of one repeating delayed call in a frame

struct TimeState {
  double time = 0;                  // scaled seconds since start, at the start of this frame
  double fixedTime = 0;             // scaled seconds of the physics clock
  double unscaledTime = 0;          // real seconds of the frame clock
  double realtimeSinceStartup = 0;  // real seconds, unclamped
  float deltaTime = 0;              // scaled seconds of this frame
  float unscaledDeltaTime = 0;      // real seconds of this frame (clamped)
  float timeScale = 1;
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.f / 3;  // a long hitch counts as at most this much frame time
  long long frameCount = 0;
  bool inFixedStep = false;
};

namespace Time {
// Inside FixedUpdate these read the physics clock and step, as a game expects.
float deltaTime();
double time();
float unscaledDeltaTime();
double unscaledTime();
double realtimeSinceStartup();
float fixedDeltaTime();
float timeScale();
void SetTimeScale(float scale);  // clamped to 0..kMaxTimeScale; NaN is taken as 0
long long frameCount();
}  // namespace Time

}  // namespace engine
