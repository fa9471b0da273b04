#include "engine/audio/audio_listener.h"

#include <atomic>
#include <cmath>

namespace engine {
LS_DEFINE_COMPONENT(AudioListener)

namespace {
std::atomic<float> gVolume{1};  // read by the audio callback
}

float AudioListener::volume() { return gVolume.load(std::memory_order_relaxed); }

void AudioListener::SetVolume(float v) {
  gVolume.store(std::isnan(v) ? 0.f : Mathf::Clamp01(v), std::memory_order_relaxed);
}

}  // namespace engine
