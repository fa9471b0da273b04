/*
 * Connects SDL's audio output to the global mixer: SDL calls Callback, which has Mix fill the
 * buffer. The constructor registers the component types even when no device is wanted or one fails
 * to open. EndFrame prunes the voices and moves music loading along.
 */
#include "engine/audio/audio_system.h"

#include <SDL2/SDL.h>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_types.h"
#include "engine/audio/audio_voices.h"
#include "engine/audio/music.h"
#include "engine/core/log.h"

namespace engine {
namespace {
void Callback(void*, Uint8* stream, int bytes) {
  // SDL gives the size in bytes; a stereo float frame takes 8, so 4096 bytes are 512 frames.
  AudioMixer::Global().Mix(reinterpret_cast<float*>(stream),
                           bytes / int(sizeof(float) * AudioClip::kChannels));
}
}  // namespace

AudioSystem::AudioSystem(bool openDevice) {
  RegisterAudioTypes();
  if (!openDevice) return;
  if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning(std::string("Audio: no sound (") + SDL_GetError() + "); playing silently");
    return;
  }
  SDL_AudioSpec want{};
  want.freq = AudioClip::kRate;
  want.format = AUDIO_F32SYS;
  want.channels = AudioClip::kChannels;
  want.samples = 512;  // about 12 ms: short enough for clicks to feel immediate
  want.callback = Callback;
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);  // SDL converts if the device differs
  if (device_ == 0) {
    Log::Warning(std::string("Audio: cannot open a sound device (") + SDL_GetError() + "); playing silently");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  // SDL opens devices paused, so the mixer is active, with its queue reset, before the first
  // callback runs.
  AudioMixer::Global().SetActive(true);
  SDL_PauseAudioDevice(device_, 0);
  Log::Info(std::string("Audio: ") + SDL_GetCurrentAudioDriver() + " device open");
}

AudioSystem::~AudioSystem() {
  // Comes before the device check because music state exists without a device too; it waits for a
  // decode still running.
  Music::Reset();
  if (!device_) return;
  SDL_CloseAudioDevice(device_);  // waits for the callback to finish
  AudioMixer::Global().SetActive(false);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioSystem::EndFrame() {
  AudioVoices::Prune();
  Music::Update();
}

}  // namespace engine
