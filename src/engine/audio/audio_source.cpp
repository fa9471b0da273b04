/*
 * Passes a component's requests on to AudioVoices under its own handle. voice_ remembers the main
 * clip alone; one-shots are started and not tracked here, so only Stop, which works by owner, ends
 * them. LateUpdate sends changed settings for the main voice.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_voices.h"

namespace engine {
LS_DEFINE_COMPONENT(AudioSource)

void AudioSource::Play() {
  // Stops by voice, not by owner, so one-shots still sounding carry on.
  if (voice_) AudioVoices::Stop(voice_);
  voice_ = AudioVoices::Start(handle(), clip, EffectiveVolume(), pitch, loop);
  sentVolume_ = EffectiveVolume();
  sentPitch_ = pitch;
  sentLoop_ = loop;
}

void AudioSource::Stop() {
  AudioVoices::StopOwner(handle());
  voice_ = 0;
}

void AudioSource::PlayOneShot(const ClipRef& oneShot, float volumeScale) {
  AudioVoices::Start(handle(), oneShot, EffectiveVolume() * volumeScale, pitch, false);
}

void AudioSource::PlayOneShotPath(const std::string& path) { PlayOneShot(AudioClips::Get(path)); }

bool AudioSource::isPlaying() const { return AudioVoices::OwnerPlaying(handle()); }

float AudioSource::time() const { return voice_ ? float(AudioVoices::Position(voice_)) : 0.f; }

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::LateUpdate() {
  if (!voice_) return;
  // Compares with what was sent last, so muting counts as a volume change to 0. voice_ may name a
  // finished sound, which Update ignores once it is pruned.
  if (EffectiveVolume() != sentVolume_ || pitch != sentPitch_ || loop != sentLoop_) {
    sentVolume_ = EffectiveVolume();
    sentPitch_ = pitch;
    sentLoop_ = loop;
    AudioVoices::Update(voice_, sentVolume_, sentPitch_, sentLoop_);
  }
}

}  // namespace engine
