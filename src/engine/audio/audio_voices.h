// The game side's book of playing sounds. Each Play or PlayOneShot opens a
// voice here and in the mixer; whether it still plays is worked out from the
// frame clock (real time, as sound does not slow down with the time scale), so
// a headless run with no device reports the same isPlaying as one with sound.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/audio/audio_clip.h"
#include "engine/core/object.h"

namespace engine::AudioVoices {

// Opens a voice for `owner` (an AudioSource); 0 when there is no clip or too many voices play.
std::uint32_t Start(Handle owner, ClipRef clip, float volume, float pitch, bool loop);
void Stop(std::uint32_t voice);
void StopOwner(Handle owner);  // every voice of the owner
// New volume, pitch or loop for a playing voice (pitch changes keep the position).
void Update(std::uint32_t voice, float volume, float pitch, bool loop);
bool Playing(std::uint32_t voice);
bool OwnerPlaying(Handle owner);
double Position(std::uint32_t voice);  // seconds into the clip (0 when not playing)
// Forgets finished voices and those whose owner is gone; returns how many remain.
size_t Prune();
void Reset();  // stops everything (tests)

}  // namespace engine::AudioVoices
