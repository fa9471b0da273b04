#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_listener.h"

namespace engine {

AudioMixer& AudioMixer::Global() {
  static AudioMixer* mixer = new AudioMixer();  // never destroyed: the callback may outlive statics
  return *mixer;
}

void AudioMixer::SetActive(bool active) {
  std::lock_guard lock(mutex_);
  active_ = active;
  pending_.clear();
  pending_.push_back({Command::StopAll, 0, nullptr, 0, 0, false});
  pending_.reserve(256);
}

void AudioMixer::Push(Command c) {
  if (!active_) return;
  std::lock_guard lock(mutex_);
  pending_.push_back(std::move(c));
}

void AudioMixer::Play(std::uint32_t voice, ClipRef clip, float volume, float pitch, bool loop) {
  if (clip) Push({Command::Play, voice, std::move(clip), volume, pitch, loop});
}
void AudioMixer::Set(std::uint32_t voice, float volume, float pitch, bool loop) {
  Push({Command::Set, voice, nullptr, volume, pitch, loop});
}
void AudioMixer::Stop(std::uint32_t voice) { Push({Command::Stop, voice, nullptr, 0, 0, false}); }
void AudioMixer::StopAll() { Push({Command::StopAll, 0, nullptr, 0, 0, false}); }

void AudioMixer::Apply(Command& c) {
  switch (c.kind) {
    case Command::Play:
      if (voices_.size() >= kMaxVoices) return;  // the game side logs when it runs out
      voices_.push_back({c.voice, std::move(c.clip), 0.0, c.volume, c.pitch, c.loop});
      return;
    case Command::Set:
      for (Voice& v : voices_)
        if (v.id == c.voice) v.volume = c.volume, v.pitch = c.pitch, v.loop = c.loop;
      return;
    case Command::Stop:
      std::erase_if(voices_, [&](const Voice& v) { return v.id == c.voice; });
      return;
    case Command::StopAll:
      voices_.clear();
      return;
  }
}

void AudioMixer::Mix(float* out, int frames) {
  if (voices_.capacity() < kMaxVoices) voices_.reserve(kMaxVoices);
  if (mutex_.try_lock()) {
    taken_.swap(pending_);
    mutex_.unlock();
    for (Command& c : taken_) Apply(c);
    taken_.clear();
  }
  std::fill(out, out + size_t(frames) * AudioClip::kChannels, 0.f);
  const float master = AudioListener::volume() * AudioListener::playerLevel();
  for (Voice& v : voices_) {
    const std::vector<float>& s = v.clip->samples();
    const double n = double(v.clip->frames());
    const double step = std::max(0.f, v.pitch);
    const float gain = v.volume * master;
    for (int f = 0; f < frames && v.position < n; ++f) {
      const size_t i = size_t(v.position);
      const size_t j = i + 1 < size_t(n) ? i + 1 : (v.loop ? 0 : i);
      const float t = float(v.position - double(i));
      out[2 * f] += (s[2 * i] + (s[2 * j] - s[2 * i]) * t) * gain;
      out[2 * f + 1] += (s[2 * i + 1] + (s[2 * j + 1] - s[2 * i + 1]) * t) * gain;
      v.position += step;
      if (v.loop && v.position >= n) v.position = std::fmod(v.position, n);
    }
  }
  std::erase_if(voices_, [](const Voice& v) { return v.position >= double(v.clip->frames()); });
  for (int i = 0; i < frames * AudioClip::kChannels; ++i) out[i] = std::clamp(out[i], -1.f, 1.f);
  voiceCount_ = voices_.size();
}

}  // namespace engine
