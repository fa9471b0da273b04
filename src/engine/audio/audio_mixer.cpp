/*
 * Turns commands queued by the game into mixed stereo frames. The calls that play, stop or change
 * sound go through Push into pending_; Mix swaps that list into taken_, applies it in order, sums
 * the voices, adds the music and limits the result. voices_, songs_ and the running gains have no
 * lock and belong to the thread that calls Mix, so the game must reach them through commands. The
 * music level and the counts cross between threads as atomics.
 */
#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_listener.h"

namespace engine {

AudioMixer& AudioMixer::Global() {
  static AudioMixer* mixer = new AudioMixer();  // never destroyed: the callback may outlive statics
  return *mixer;
}

// Replaces whatever was queued instead of adding to it, so commands meant for an earlier device
// never play. The next Mix then starts from no voices, no song and a duck level of 1.
void AudioMixer::SetActive(bool active) {
  std::lock_guard lock(mutex_);
  active_ = active;
  pending_.clear();
  pending_.push_back({Command::StopAll, 0, nullptr, 0, 0, false});
  pending_.push_back({Command::Music, 0, nullptr, 0, 0, false});  // a device closed or opened: silence
  pending_.push_back({Command::Duck, 0, nullptr, 1, 0, false});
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
void AudioMixer::PlayMusic(MusicRef track, float fadeSeconds) {
  Push({Command::Music, 0, nullptr, std::isfinite(fadeSeconds) ? std::max(0.f, fadeSeconds) : 0.f, 0, false,
        std::move(track)});
}
void AudioMixer::SetMusicLevel(float level) {
  musicLevel_.store(std::isfinite(level) ? std::clamp(level, 0.f, 1.f) : 0.f, std::memory_order_relaxed);
}
void AudioMixer::DuckMusic(float level, float seconds) {
  // A level that is not finite falls back to 1, not ducked, whereas SetMusicLevel falls back to 0.
  Push({Command::Duck, 0, nullptr, std::isfinite(level) ? std::clamp(level, 0.f, 1.f) : 1.f,
        std::isfinite(seconds) ? std::max(0.f, seconds) : 0.f, false});
}

void AudioMixer::Apply(Command& c) {
  switch (c.kind) {
    case Command::Play:
      // The cap also keeps push_back within the capacity Mix reserved, so adding a voice does not
      // allocate in the callback.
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
    case Command::Music:
      StartSong(std::move(c.track), c.volume);
      return;
    case Command::Duck: {
      duckTarget_ = c.volume;
      const float frames = c.pitch * float(AudioClip::kRate);
      // The step has no sign; MixMusic picks the direction. From 1 to 0.3 over 0.4 s is 0.7 /
      // 17640 per frame, and a step of 1 covers the whole range in one frame.
      duckStep_ = frames >= 1 ? std::fabs(duckTarget_ - duck_) / frames : 1.f;
      return;
    }
  }
}

void AudioMixer::StartSong(MusicRef track, float fadeSeconds) {
  // Only a newest song that is rising or steady counts as already playing. One that is fading out
  // gets a second entry, which starts from the beginning.
  if (track && !songs_.empty() && songs_.back().track == track && songs_.back().step >= 0) return;
  const float frames = fadeSeconds * float(AudioClip::kRate);
  if (frames < 1) {
    songs_.clear();
  } else {
    // Each song going out falls in proportion to its gain, so all reach 0 as the new one reaches 1
    // and the sum of the gains never rises above where it was.
    std::erase_if(songs_, [](const Song& s) { return s.gain == 0; });
    // Songs at gain 0 had to go first: their step would be -0, which MixMusic's test for step < 0
    // never matches, so they would stay for good. With gains 0.6 and 0.4 over 1000 frames the
    // steps are -0.0006 and -0.0004, against +0.001 for the new song.
    for (Song& s : songs_) s.step = -s.gain / frames;
  }
  // With no track the fades set above simply run out to silence. An empty track is refused because
  // MixMusic reads its first sample without a check.
  if (!track || track->frames() == 0) return;
  if (songs_.size() >= kMaxSongs) {
    auto quietest = std::min_element(songs_.begin(), songs_.end(),
                                     [](const Song& a, const Song& b) { return a.gain < b.gain; });
    songs_.erase(quietest);
  }
  songs_.push_back({std::move(track), 0.0, frames < 1 ? 1.f : 0.f, frames < 1 ? 0.f : 1.f / frames});
}

void AudioMixer::MixMusic(float* out, int frames) {
  const float target = AudioListener::volume() * musicLevel_.load(std::memory_order_relaxed);
  // About 10 ms to follow a change of volume: quick, and no step for the ear to hear as a click.
  constexpr float kFollow = 1.f / (0.01f * float(AudioClip::kRate));
  for (int f = 0; f < frames; ++f) {
    // Each frame closes 1/441 of the gap, so about 37% of a change is left after 441 frames. The
    // snap on the next line is what lets the gain reach exactly 0 for the mute test.
    musicGain_ += (target - musicGain_) * kFollow;
    if (std::fabs(target - musicGain_) < 1e-4f) musicGain_ = target;  // -80 dB: a step nobody hears
    if (musicGain_ == 0) return;  // muted: the song and its fades hold their place
    if (duck_ < duckTarget_)
      duck_ = std::min(duckTarget_, duck_ + duckStep_);
    else if (duck_ > duckTarget_)
      duck_ = std::max(duckTarget_, duck_ - duckStep_);
    const float gain = musicGain_ * duck_ * (1.f / 32768.f);
    for (Song& s : songs_) {
      const std::vector<std::int16_t>& pcm = s.track->samples();
      const size_t n = s.track->frames();
      const size_t i = size_t(s.position);
      // At position 10.25, i is 10, j is 11 and t is 0.25: three quarters of sample 10 and one
      // quarter of sample 11.
      const size_t j = i + 1 < n ? i + 1 : 0;  // the loop's last sample runs into its first
      const float t = float(s.position - double(i));
      const float g = gain * s.gain;
      if (s.track->channels() == 1) {
        // The subtraction is done in int, so the gap between two 16-bit extremes does not
        // overflow.
        const float v = (float(pcm[i]) + float(pcm[j] - pcm[i]) * t) * g;
        out[2 * f] += v;
        out[2 * f + 1] += v;
      } else {
        out[2 * f] += (float(pcm[2 * i]) + float(pcm[2 * j] - pcm[2 * i]) * t) * g;
        out[2 * f + 1] += (float(pcm[2 * i + 1]) + float(pcm[2 * j + 1] - pcm[2 * i + 1]) * t) * g;
      }
      // A 22050 Hz track moves on half a frame for each output frame.
      s.position += double(s.track->rate()) / double(AudioClip::kRate);
      if (s.position >= double(n)) s.position -= double(n);
      s.gain = std::clamp(s.gain + s.step, 0.f, 1.f);
      if (s.gain == 1.f && s.step > 0) s.step = 0;
    }
    // A song just starting also has gain 0, but its step is positive, so it stays.
    std::erase_if(songs_, [](const Song& s) { return s.gain == 0 && s.step < 0; });
  }
}

void AudioMixer::Mix(float* out, int frames) {
  // Reserved before any command is applied, so that Apply and StartSong can add entries without
  // allocating.
  if (voices_.capacity() < kMaxVoices) voices_.reserve(kMaxVoices);
  if (songs_.capacity() < kMaxSongs + 1) songs_.reserve(kMaxSongs + 1);
  if (mutex_.try_lock()) {
    // The lock covers only the swap; commands are applied after it is released. Clearing taken_
    // keeps its storage, which the next swap gives back to the game side.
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
    // A negative pitch becomes 0, since a position below 0 could not be turned into an index.
    const double step = std::max(0.f, v.pitch);
    const float gain = v.volume * master;
    for (int f = 0; f < frames && v.position < n; ++f) {
      const size_t i = size_t(v.position);
      // At the last frame a looped voice blends into its first sample, while any other repeats the
      // last one.
      const size_t j = i + 1 < size_t(n) ? i + 1 : (v.loop ? 0 : i);
      const float t = float(v.position - double(i));
      out[2 * f] += (s[2 * i] + (s[2 * j] - s[2 * i]) * t) * gain;
      out[2 * f + 1] += (s[2 * i + 1] + (s[2 * j + 1] - s[2 * i + 1]) * t) * gain;
      v.position += step;
      // One step may pass the end by more than a whole short clip, so this takes the remainder
      // instead of subtracting once.
      if (v.loop && v.position >= n) v.position = std::fmod(v.position, n);
    }
  }
  // Looped voices were wrapped to below the end and stay. An empty clip goes at once, looped or
  // not.
  std::erase_if(voices_, [](const Voice& v) { return v.position >= double(v.clip->frames()); });
  MixMusic(out, frames);
  musicCount_ = songs_.size();
  Limit(out, frames);
  voiceCount_ = voices_.size();
}

// limiterGain_ carries over between buffers, so recovery runs smoothly across calls. Both channels
// share one gain, which keeps the stereo balance.
void AudioMixer::Limit(float* out, int frames) {
  constexpr float kCeiling = 0.97f;  // just under full scale, so the device's conversion never clips
  constexpr float kRelease = 1.f / (0.1f * float(AudioClip::kRate));
  for (int f = 0; f < frames; ++f) {
    float& left = out[2 * f];
    float& right = out[2 * f + 1];
    const float peak = std::max(std::fabs(left), std::fabs(right));
    limiterGain_ += (1 - limiterGain_) * kRelease;
    if (limiterGain_ > 1 - 1e-5f) limiterGain_ = 1;  // back to untouched, not forever just under
    // A peak of 1.94 at gain 1 sets the gain to 0.5, and that same frame comes out at 0.97.
    if (peak * limiterGain_ > kCeiling) limiterGain_ = kCeiling / peak;
    left *= limiterGain_;
    right *= limiterGain_;
  }
}

}  // namespace engine
