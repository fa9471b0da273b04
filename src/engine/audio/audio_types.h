// Registers the audio component types by name for scene files (AudioSystem's
// constructor calls it).
#pragma once

namespace engine {
void RegisterAudioTypes();
}
