/*
 * Registers the two audio components by calling StaticType on each.
 */
#include "engine/audio/audio_types.h"

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"

namespace engine {
void RegisterAudioTypes() {
  AudioSource::StaticType();
  AudioListener::StaticType();
}
}  // namespace engine
