/*
 * Holds two process-wide levels as relaxed atomics, so one thread can set them while the audio
 * callback reads them without a lock; the setters turn NaN into 0 and clamp before storing, so
 * readers need no check.
 */
#include "engine/audio/audio_listener.h"

#include <atomic>
#include <cmath>

namespace engine {
LS_DEFINE_COMPONENT(AudioListener)

namespace {
std::atomic<float> gVolume{1};  // read by the audio callback
std::atomic<float> gPlayerLevel{1};
}  // namespace

float AudioListener::volume() { return gVolume.load(std::memory_order_relaxed); }

void AudioListener::SetVolume(float v) {
  gVolume.store(std::isnan(v) ? 0.f : Mathf::Clamp01(v), std::memory_order_relaxed);
}

float AudioListener::playerLevel() { return gPlayerLevel.load(std::memory_order_relaxed); }

void AudioListener::SetPlayerLevel(float v) {
  gPlayerLevel.store(std::isnan(v) ? 0.f : Mathf::Clamp01(v), std::memory_order_relaxed);
}

}  // namespace engine
